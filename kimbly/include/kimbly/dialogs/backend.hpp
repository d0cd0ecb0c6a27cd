#pragma once
// What shows the file dialogs: a dialog program by default, a double in
// tests, which then run without a display.
#include <filesystem>
#include <optional>
#include <string_view>

namespace kimbly::dialogs {

class Backend {
public:
    virtual ~Backend() = default;
    // The chosen path, or none when the user cancelled.
    virtual std::optional<std::filesystem::path> save_file(std::string_view title,
                                                           std::string_view default_name) = 0;
    virtual std::optional<std::filesystem::path> open_file(std::string_view title) = 0;
};

}  // namespace kimbly::dialogs
