/*
 * Keeps the language types as one template pack: the name table, the visitor and the test run all
 * expand that same pack, so each one sees the languages in the same order. Adding a language to
 * Clients adds it to all three at once.
 */
#pragma once
// The game's client packages: the one list that client generation runs and
// that the tests of every language's package walk.
#include <array>
#include <string_view>

#include <tarnwick/client_gen/cpp_package.hpp>
#include <tarnwick/client_gen/csharp_package.hpp>
#include <tarnwick/client_gen/dlang_package.hpp>
#include <tarnwick/client_gen/fsharp_package.hpp>
#include <tarnwick/client_gen/go_package.hpp>
#include <tarnwick/client_gen/harness.hpp>
#include <tarnwick/client_gen/jvm_packages.hpp>
#include <tarnwick/client_gen/markdown_package.hpp>
#include <tarnwick/client_gen/plain_script_packages.hpp>
#include <tarnwick/client_gen/python_package.hpp>
#include <tarnwick/client_gen/rust_package.hpp>

#include "velmora/game.hpp"

namespace velmora::client_gen {

// Each language type must meet the ClientGen concept; its position in the pack sets its index in
// NAMES and its turn in for_each.
template <tarnwick::client_gen::ClientGen... Languages>
struct ClientList {
    // One entry per language, taken from each type's static NAME. Clients has 13 languages, so
    // this holds 13 names, with NAMES[0] from CppClient and NAMES[12] from MarkdownClient.
    static constexpr std::array<std::string_view, sizeof...(Languages)> NAMES{Languages::NAME...};

    // Calls `visit.template operator()<L>()` for each language L in order.
    template <class Visit>
    static void for_each(Visit&& visit) {
        (visit.template operator()<Languages>(), ...);
    }

    // Passes the whole pack to the framework's test_all with one set of inputs.
    static void test_all(const tarnwick::client_gen::HarnessInputs& inputs) {
        tarnwick::client_gen::test_all<Languages...>(inputs);
    }
};

// In the order the harness runs them.
using Clients = ClientList<tarnwick::client_gen::CppClient<Game>,
                           tarnwick::client_gen::CSharpClient<Game>,
                           tarnwick::client_gen::DlangClient<Game>,
                           tarnwick::client_gen::FSharpClient<Game>,
                           tarnwick::client_gen::GoClient<Game>,
                           tarnwick::client_gen::JavaClient<Game>,
                           tarnwick::client_gen::JavaScriptClient<Game>,
                           tarnwick::client_gen::KotlinClient<Game>,
                           tarnwick::client_gen::PythonClient<Game>,
                           tarnwick::client_gen::RubyClient<Game>,
                           tarnwick::client_gen::RustClient<Game>,
                           tarnwick::client_gen::ScalaClient<Game>,
                           tarnwick::client_gen::MarkdownClient<Game>>;

}  // namespace velmora::client_gen
