#include "tarnwick/client_gen/target_folder/target_failures.hpp"

#include "tarnwick/client_gen/target_folder/link_advice.hpp"
#include "tarnwick/client_gen/wording.hpp"

namespace tarnwick::client_gen {

namespace platform = kimbly::platform;

pakko::IoError failed_on_the_target(const std::string& what, const std::filesystem::path& target,
                                    const platform::Error& error) {
    return pakko::IoError(error.kind(), what + " " + quoted(target) + ": " + with_way_out(error).what());
}

platform::Error of_the_target(const std::filesystem::path& target, const platform::Error& error,
                              std::string_view words) {
    return platform::Error::of_file(target, with_way_out(error)).worded_quoting(words);
}

}  // namespace tarnwick::client_gen
