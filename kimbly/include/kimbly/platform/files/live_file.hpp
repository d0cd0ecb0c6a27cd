#pragma once
// A file written in place as the program goes: what was written so far is
// worth keeping even when the program stops midway, so it is not replaced
// whole as a saved file is (FileReplacement).
#include <cstddef>
#include <memory>

#include "kimbly/platform/files/file_writer.hpp"
#include "kimbly/platform/files/files_in_use.hpp"
#include "kimbly/platform/files/judged_save.hpp"

namespace kimbly::platform {

// Creates the file of `target` (reach_save), or truncates it, in the
// folder reached then. After a check (check_save) the file the check opened
// or made is what is emptied and written, whatever took its name since; a
// file removed since then, or whose folder was, is refused. One of the
// program's own descriptors (/dev/stdout, /dev/fd/N) is written through a
// copy of the descriptor, whatever it is open on: a socket cannot be opened
// by name, and a file opened since may have taken its number's name. A
// device or a pipe is opened by its name, unless a check opened it, and a
// pipe no program reads from is refused rather than waited on; one with a
// reader is written as a pipe: the writer waits for its reader. Another
// user's file (as every save refuses it, for anybody but the superuser),
// and, given `in_use`, a file of that list other than `own` (judged once
// the file is open, before anything in it is lost) are refused. Throws
// Error naming the path; the writer's own failures name it too.
std::unique_ptr<FileWriter> create_live_file(const SaveTarget& target, std::size_t buffer_size,
                                             const FilesInUse* in_use = nullptr,
                                             const FilesInUse::Entry* own = nullptr);

}  // namespace kimbly::platform
