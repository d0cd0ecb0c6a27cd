#pragma once
// The client test harness: generates each selected language's package into
// the target directory, lays the test strategies over it and, as the mode
// asks, builds it, builds its docker images and plays the test game with it.
// The first error ends the whole run.
#include <algorithm>
#include <array>
#include <concepts>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <pakko/json_value.hpp>
#include <kimbly/logger.hpp>

#include "tarnwick/client_gen/error.hpp"
#include "tarnwick/client_gen/gen_options.hpp"
#include "tarnwick/client_gen/package.hpp"
#include "tarnwick/client_gen/process.hpp"
#include "tarnwick/client_gen/target_folder/reads_above.hpp"
#include "tarnwick/client_gen/target_folder/target.hpp"
#include "tarnwick/client_gen/target_folder/target_plan.hpp"
#include "tarnwick/client_gen/target_folder/target_trust.hpp"
#include "tarnwick/client_gen/test_mode.hpp"
#include "tarnwick/client_gen/wording.hpp"

namespace tarnwick::client_gen {

inline constexpr std::uint16_t TEST_PORT = 31005;
inline constexpr std::string_view TEST_TOKEN = "HORNBEAM_QUAIL";

// Language name to (relative path to file text).
using StrategyFiles = std::map<std::string, std::map<std::string, std::string>>;
// Plays the test game with a client command; throws on failure.
using TestGame = std::function<void(const Command& client, const std::optional<std::string>& host_from_docker)>;

// A client package. A language whose package is only generated (never
// built or run) sets GENERATED_ONLY; one whose tools read what the folders
// above its package hold sets READS_ABOVE (reads_above.hpp).
template <class L>
concept ClientGen = requires(const ClientGenOptions& options, typename L::GenOptions gen_options) {
    { L::NAME } -> std::convertible_to<std::string_view>;
    L::gen(options, gen_options);
    L::build_local(options);
    { L::run_local(options) } -> std::same_as<Command>;
};

template <class L>
constexpr bool generated_only() {
    if constexpr (requires { L::GENERATED_ONLY; }) {
        return L::GENERATED_ONLY;
    } else {
        return false;
    }
}

// Throws Error naming the known languages unless each name of the filter is
// one of them.
void check_language_names(const std::set<std::string>& filter, std::span<const std::string_view> known);

// Throws Error unless each language the options are given for is one that
// is generated: any known one without a filter, else one the filter names.
// Options for another would otherwise be dropped unseen.
void check_gen_options_languages(const GenOptionsByLanguage& by_language, std::span<const std::string_view> known,
                                 const std::optional<std::set<std::string>>& filter);

// The package folder of one language in the opened target folder, made
// when missing.
kimbly::platform::WritingFolder package_folder(const kimbly::platform::WritingFolder& target,
                                               std::string_view language,
                                               const std::optional<std::set<std::string>>& filter);

// Writes each file over the package's own; the folders they go into are
// the package's, never made here.
void write_strategy_files(const kimbly::platform::WritingFolder& package,
                          const std::map<std::string, std::string>& files);

// Builds the language image and the image of its untouched package.
void build_docker(const kimbly::platform::Folder& package, std::string_view language);

// The client command of the mode run-docker: a container with a name of its
// own, removed once the command's run ends, however it ends.
Command docker_client(const kimbly::platform::Folder& package, const std::optional<std::string>& host_from_docker);

// What a language's test does after generating its package.
enum class Step { Build, BuildDocker, TestGame, TestGameInDocker };

// Runs `body`, one step of the language's test; its failure ends the run
// with an Error that names the language and the step before what failed.
void in_step(Step step, std::string_view language, const std::function<void()>& body);

// Options that do not fit the language's type are a mistake of the user's
// command line: an Error naming the language, which ends the run like any
// other refusal.
template <class T>
T parse_gen_options(std::string_view language, const GenOptionsByLanguage& by_language) {
    auto entry = by_language.find(std::string(language));
    if (entry == by_language.end()) return T{};
    try {
        return GenOptionsTraits<T>::from_json(entry->second);
    } catch (const pakko::json::Error& error) {
        throw Error("Failed to parse gen options of " + std::string(language) + ": " + error.what());
    }
}

// Logs a warning naming each key of the object form `value` that is not
// one of `fields`.
void warn_unknown_fields(std::string_view language, const pakko::json::Value& value,
                         std::span<const std::string_view> fields);

// parse_gen_options, warning once of each field the options' reader skips.
template <class T>
void check_gen_options(std::string_view language, const GenOptionsByLanguage& by_language) {
    parse_gen_options<T>(language, by_language);
    if (auto entry = by_language.find(std::string(language)); entry != by_language.end()) {
        warn_unknown_fields(language, entry->second, GenOptionsTraits<T>::fields());
    }
}

struct HarnessInputs {
    const ClientGenOptions& options;
    const StrategyFiles& strategies;
    const std::optional<std::set<std::string>>& filter;
    const GenOptionsByLanguage& gen_options;
    const TestOptions& test_options;
    const TestGame& test_game;
};

// Generates one language's package, with the test strategies over its
// own, and gives the options it was generated with. In a rehearsal (see
// WritingFolder::rehearsal) nothing is written and nothing is said.
template <ClientGen L>
ClientGenOptions generate(const HarnessInputs& in) {
    ClientGenOptions options = in.options;
    options.folder = package_folder(in.options.folder, L::NAME, in.filter);
    options.target_dir = options.folder.path();
    auto gen_options = parse_gen_options<typename L::GenOptions>(L::NAME, in.gen_options);
    if (!options.folder.rehearsing()) {
        // The debug form's line feeds are its own; a text value in it comes
        // escaped.
        kimbly::logger::log_lines(kimbly::logger::Level::Info, LOG_TARGET,
                                  kimbly::ShownLines::own_lines(fmt::format(
                                      "Generating {} with options {}", L::NAME,
                                      GenOptionsTraits<typename L::GenOptions>::debug_form(gen_options))));
    }
    L::gen(options, gen_options);
    if (auto files = in.strategies.find(std::string(L::NAME)); files != in.strategies.end()) {
        write_strategy_files(options.folder, files->second);
    }
    return options;
}

// Throws Error unless what the language's own tools would read, in the
// package and above it, is the user's to vouch for.
template <ClientGen L>
void check_for_local_tools(const kimbly::platform::Folder& package) {
    check_package_tree(package);
    if constexpr (reads_above<L>().has_value()) check_reads_above(package, *reads_above<L>());
}

// One language's step of the harness.
template <ClientGen L>
void test(const HarnessInputs& in) {
    const ClientGenOptions options = generate<L>(in);
    if constexpr (!generated_only<L>()) {
        const TestMode mode = in.test_options.mode;
        // Each step runs in the folder judged just before it: its children
        // enter the opened folder, never a path another user could swap.
        if (mode == TestMode::Build || mode == TestMode::Run) {
            check_for_local_tools<L>(options.folder.handle());
            kimbly::logger::info(LOG_TARGET, "Building...");
            in_step(Step::Build, L::NAME, [&] { L::build_local(options); });
        }
        if (mode == TestMode::BuildDocker || mode == TestMode::RunDocker) {
            check_package_tree(options.folder.handle());
            in_step(Step::BuildDocker, L::NAME, [&] { build_docker(options.folder.handle(), L::NAME); });
        }
        if (mode == TestMode::Run || mode == TestMode::RunDocker) {
            const bool local = mode == TestMode::Run;
            local ? check_for_local_tools<L>(options.folder.handle()) : check_package_tree(options.folder.handle());
            kimbly::logger::info(LOG_TARGET, "Running...");
            in_step(local ? Step::TestGame : Step::TestGameInDocker, L::NAME, [&] {
                const Command client = local ? L::run_local(options)
                                                   .arg("127.0.0.1")
                                                   .arg(std::to_string(TEST_PORT))
                                                   .arg(std::string(TEST_TOKEN))
                                             : docker_client(options.folder.handle(), in.test_options.host_from_docker);
                in.test_game(client, in.test_options.host_from_docker);
            });
        }
    }
    kimbly::logger::info(LOG_TARGET, "Success");
}

// Checks the language names, the options' languages, the target and the
// options of every selected language, so that a mistake removes nothing;
// then prepares the target directory (emptied when asked), holding its lock
// until the last language is done, and runs each selected language in the
// order of Languages.
template <ClientGen... Languages>
void test_all(const HarnessInputs& in) {
    static constexpr std::array<std::string_view, sizeof...(Languages)> NAMES{Languages::NAME...};
    if (in.filter) check_language_names(*in.filter, NAMES);
    check_gen_options_languages(in.gen_options, NAMES, in.filter);
    kimbly::platform::FolderEmptying found = check_target(in.options.target_dir);
    auto selected = [&](std::string_view name) { return !in.filter || in.filter->contains(std::string(name)); };
    ((selected(Languages::NAME) ? check_gen_options<typename Languages::GenOptions>(Languages::NAME, in.gen_options)
                                : void()),
     ...);
    const TestMode mode = in.test_options.mode;
    TargetUse use{.clean = in.test_options.clean, .builds = mode != TestMode::Gen};
    // Every selected language whose local tools read above its package has
    // what they read there judged before anything is removed; languages
    // sharing tools are judged once.
    if (mode == TestMode::Build || mode == TestMode::Run) {
        const auto add = [&](const std::optional<ReadsAbove>& reads) {
            const auto same = [&](const ReadsAbove& known) { return known.what == reads->what; };
            if (reads && std::none_of(use.reads_above.begin(), use.reads_above.end(), same)) {
                use.reads_above.push_back(*reads);
            }
        };
        ((selected(Languages::NAME) ? add(reads_above<Languages>()) : void()), ...);
    }
    // What every selected language would write into `rehearsal`, a
    // rehearsal folder, judged but written nowhere.
    const auto rehearse = [&](const kimbly::platform::WritingFolder& rehearsal) {
        ClientGenOptions into = in.options;
        into.folder = rehearsal;
        const HarnessInputs rehearsing{into, in.strategies, in.filter, in.gen_options, in.test_options, in.test_game};
        ((selected(Languages::NAME) ? (void)generate<Languages>(rehearsing) : void()), ...);
    };
    // What generating into a folder as it is would write there, for a
    // refusal to tell what a run it advises would lose.
    use.written = [&](const kimbly::platform::WritingFolder& target) {
        auto rewrites = std::make_shared<kimbly::platform::Rewrites>();
        rehearse(target.rehearsal(rewrites));
        return *rewrites;
    };
    // Packages go into the folder the checks judged, which no other run
    // writes into until this one is done with it.
    ClientGenOptions options = in.options;
    const HeldTarget held(std::move(found), options.target_dir, use);
    options.folder = held.folder();
    if (!in.test_options.clean) {
        // Files kept from before may refuse what is written over them (a
        // teammate's file the user may not write): found now, nothing is
        // written at all.
        rehearse(options.folder.rehearsal());
    }
    const HarnessInputs normalised{options, in.strategies, in.filter, in.gen_options, in.test_options, in.test_game};
    ((selected(Languages::NAME) ? test<Languages>(normalised) : void()), ...);
}

}  // namespace tarnwick::client_gen
