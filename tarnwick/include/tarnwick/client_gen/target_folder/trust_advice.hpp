#pragma once
// The words of a refusal to build a package that others could change: the
// entry, who could change it, and what the reader can do about it.
#include <filesystem>
#include <string>
#include <vector>

#include <kimbly/platform/access/changers.hpp>

#include "tarnwick/client_gen/target_folder/trust.hpp"

namespace tarnwick::client_gen {

// "A, B and C": how a refusal lists what it names.
std::string joined_with_and(const std::vector<std::string>& names);

// "\"/shared\", owned by root (uid 0), is writable by everyone; run
// `chmod o-w '/shared'`": the commands that would mend it when the reader
// may run them (or whom to ask), else what to do instead.
std::string distrust_text(const Distrust& distrust);

// What keeps the user out of a folder, as far as its facts tell, and what
// lets them in.
struct KeptOut {
    std::string what;    // "its mode 0700", or "its ACL", whose bits are not the whole answer
    std::string remedy;  // "run `chmod u+rwx 'path'`", or "ask its owner, bob (uid 1002), to let you in or to remove it"
};
// What the run would do with such a folder, which decides what its owner
// may be asked: one the emptying would take anyway may go; the target the
// user named is the user's to have regenerated, never removed; one above
// the target stays, and its owner is asked only to let the user in.
enum class Fate { Emptied, TheTarget, Stays };
// For the folder `folder`, shown as `path`: the user's own is theirs to
// open up; another's, its owner's.
KeptOut kept_out(const kimbly::platform::EntryFacts& folder, const std::filesystem::path& path, Fate fate);

}  // namespace tarnwick::client_gen
