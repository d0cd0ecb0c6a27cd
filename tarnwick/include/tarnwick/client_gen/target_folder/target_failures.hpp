#pragma once
// How a file error met while judging, emptying or making the target of
// client generation is told: as a failure on the target the user named,
// with what the user can do where the facts tell it.
#include <filesystem>
#include <string>
#include <string_view>

#include <kimbly/platform/core/error.hpp>
#include <pakko/io.hpp>

namespace tarnwick::client_gen {

// A file error of a step that looks at or removes files of the target,
// told as `what` of the target ("Cannot look at").
pakko::IoError failed_on_the_target(const std::string& what, const std::filesystem::path& target,
                                    const kimbly::platform::Error& error);

// Runs such a step.
template <class Step>
auto naming_the_target(const std::string& what, const std::filesystem::path& target, Step step) {
    try {
        return step();
    } catch (const kimbly::platform::Error& error) {
        throw failed_on_the_target(what, target, error);
    }
}

// `error` of the target, told as `words` ("Cannot create the folder"), its
// operation and number kept.
kimbly::platform::Error of_the_target(const std::filesystem::path& target, const kimbly::platform::Error& error,
                                      std::string_view words);

}  // namespace tarnwick::client_gen
