#pragma once
// File dialogs of the user: choosing a file to save into or to open. The
// dialogs themselves come from a replaceable backend, so tests run without a
// display.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "kimbly/dialogs/backend.hpp"
#include "kimbly/platform/files/files_in_use.hpp"
#include "pakko/io.hpp"

namespace kimbly {

// Writes a file's content into the sink; failures are thrown as pakko::IoError.
using ContentWriter = std::function<void(pakko::Writer&)>;

// Asks for a file name with the save dialog and runs `write` over a buffered
// writer of 8192 bytes into a FileReplacement of that file, which replaces
// the old file only once the new one is whole. Cancelling writes nothing and
// does not call `write`. A failure of the file is thrown as Error, which
// names the chosen path; `write`'s own errors are thrown as they are. Either
// way the old file is left as it was, and a full disk never passes for a
// saved file. Given `in_use`, a file of that list is refused before
// anything is written beside it or over it, and judged again before it is
// replaced, should one have come to the chosen name meanwhile.
void save_file(std::string_view title, std::string_view default_name, const ContentWriter& write,
               const platform::FilesInUse* in_use = nullptr);

// Asks for an existing file with the open dialog; none when cancelled.
std::optional<std::filesystem::path> select_file(std::string_view title);

namespace dialogs {

// Makes `backend` the one the dialogs use and returns the previous one;
// nullptr brings back the default, which runs a dialog program.
std::shared_ptr<Backend> set_backend(std::shared_ptr<Backend> backend);

}  // namespace dialogs
}  // namespace kimbly
