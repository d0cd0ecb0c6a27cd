#pragma once
// The layer's one error: the operation that failed, the path it was given
// and the system's error number, so that a caller can tell what happened
// without reading the message, and never has to name the file again.
#include <filesystem>
#include <string>
#include <string_view>

#include "pakko/io.hpp"

namespace kimbly::platform {

// Its message is whole in the encoding's error too, so that a copy of it as
// a pakko::IoError still tells everything.
class Error : public pakko::IoError {
public:
    // A failed system call: `operation` names the call's job ("open",
    // "rename"), `path` the file it was given (empty for none), and
    // `error_number` the errno it left.
    Error(std::string_view operation, std::filesystem::path path, int error_number);
    // The same, with the layer's words for what the error means there in
    // place of the system's text, which they should include.
    Error(std::string_view operation, std::filesystem::path path, int error_number, std::string cause);
    // A refusal of the layer's own, which no system call made.
    Error(std::string_view operation, std::filesystem::path path, pakko::ErrorKind kind, std::string cause);
    // A failed step of a longer job on a file that has opened already (a
    // save's rename, sync or close), whose message names the step, as in
    // `rename "/x/results.json": Is a directory (os error 21)`: a path alone
    // reads as a file that could not be opened.
    static Error step(std::string_view operation, std::filesystem::path path, int error_number);

    // The caller's words for what failed ("Cannot write", "Could not connect
    // to …"), which then open the message in place of the quoted path.
    Error&& worded(std::string_view words) &&;
    // Words after the cause that tell the user what to look at ("Is `x`
    // installed and on PATH?"); the operation and number stay.
    Error&& hinted(std::string_view hint) &&;
    // `error` of the file `path`, as the user named it: an error of this
    // layer keeps its operation, number and words, any other becomes a
    // refusal.
    static Error of_file(const std::filesystem::path& path, const pakko::IoError& error);

    const std::string& operation() const noexcept { return operation_; }
    // The caller's words, when worded(); empty otherwise.
    const std::string& words() const noexcept { return words_; }
    const std::filesystem::path& path() const noexcept { return path_; }
    // errno, or 0 for a refusal of the layer's own.
    int error_number() const noexcept { return error_number_; }
    // The system's text ("No such file or directory (os error 2)") or the
    // refusal's, without the path.
    const std::string& cause() const noexcept { return cause_; }

private:
    void word(std::string_view words);

    std::string words_;
    bool names_step_ = false;
    std::string operation_;
    std::filesystem::path path_;
    int error_number_ = 0;
    std::string cause_;
};

// `path` as a message shows it after words of its own: as it is, unless a
// control character in it (a line feed) could pass for more of the
// message, and then quoted with its characters escaped.
std::string shown_path(const std::filesystem::path& path);

// An error with no path: `words` (when given) open its message, as in
// "Could not connect to 127.0.0.1:31001: Connection refused (os error 111)".
Error os_error(int error_number, std::string_view words = {});

}  // namespace kimbly::platform
