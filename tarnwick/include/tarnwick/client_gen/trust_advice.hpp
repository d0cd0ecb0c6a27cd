#pragma once
// The words of a refusal to build a package that others could change: the
// entry, who could change it, and what the reader can do about it.
#include <string>

#include "tarnwick/client_gen/trust.hpp"

namespace tarnwick::client_gen {

// "\"/shared\", owned by root (uid 0), is writable by everyone; run
// `chmod o-w '/shared'`": the commands that would mend it when the reader
// may run them (or whom to ask), else what to do instead.
std::string distrust_text(const Distrust& distrust);

}  // namespace tarnwick::client_gen
