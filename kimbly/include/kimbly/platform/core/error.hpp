#pragma once
// The layer's one error: the operation that failed, the path it was given
// and the system's error number, so that a caller can tell what happened
// without reading the message, and never has to name the file again.
#include <filesystem>
#include <string>
#include <string_view>

#include "pakko/io.hpp"

namespace kimbly::platform {

// What the layer was doing when it failed: a closed set, so that a caller
// tells errors apart by the job and not by the words a message uses.
enum class Operation {
    None,  // no job of the layer's own: a socket's error, or one it was handed
    Open,
    Read,
    Write,
    Poll,
    LookAt,  // the status of a file, its link not followed
    FollowLink,
    ReadLink,
    MakeFolder,
    Remove,
    Rename,
    CreateTemporary,
    Sync,
    SyncFolder,
    Close,
    ChangeFolder,
    ChangeGroup,
    ChangeMode,
    KeepAttributes,
    Lock,
    Start,
    Wait,
};

// The words a message gives `operation`; empty for None.
std::string_view word_of(Operation operation) noexcept;

// Its message is whole in the encoding's error too, so that a copy of it as
// a pakko::IoError still tells everything: `<operation> "<path>": <cause>`,
// or the caller's words in place of the operation.
class Error : public pakko::IoError {
public:
    // A failed system call: `operation` is the call's job, `path` the file it
    // was given (empty for none), and `error_number` the errno it left.
    Error(Operation operation, std::filesystem::path path, int error_number);
    // The same, with the layer's words for what the error means there in
    // place of the system's text, which they should include.
    Error(Operation operation, std::filesystem::path path, int error_number, std::string cause);
    // A refusal of the layer's own, which no system call made.
    Error(Operation operation, std::filesystem::path path, pakko::ErrorKind kind, std::string cause);

    // The caller's words for what failed ("Cannot write", "Could not connect
    // to …"), which then open the message in place of the operation and the
    // quoted path.
    Error&& worded(std::string_view words) &&;
    // The same, the path then quoted as the operation's form quotes it:
    // for messages that name files among other quoted names.
    Error&& worded_quoting(std::string_view words) &&;
    // Words after the cause that tell the user what to look at ("Is `x`
    // installed and on PATH?"); the operation and number stay.
    Error&& hinted(std::string_view hint) &&;
    // `error` of the file `path`, as the user named it: an error of this
    // layer keeps its operation, number and words, any other becomes a
    // refusal of no operation.
    static Error of_file(const std::filesystem::path& path, const pakko::IoError& error);

    Operation operation() const noexcept { return operation_; }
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
    bool quoting_ = false;  // the path quoted after the caller's words too
    Operation operation_;
    std::filesystem::path path_;
    int error_number_ = 0;
    std::string cause_;
};

// `path` as a message shows it after words of its own: as it is, unless a
// character in it that is shown escaped (a line feed, a bidirectional
// control) could pass for more of the message or reorder it, and then as
// kimbly::quoted_text quotes it.
std::string shown_path(const std::filesystem::path& path);

// An error with no path: `words` (when given) open its message, as in
// "Could not connect to 127.0.0.1:31001: Connection refused (os error 111)".
Error os_error(int error_number, std::string_view words = {});

}  // namespace kimbly::platform
