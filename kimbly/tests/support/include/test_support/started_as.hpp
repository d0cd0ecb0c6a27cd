#pragma once
// A command as a test expects it to start: what it runs and where, in words
// a failed expectation shows plainly.
#include <string>

#include <kimbly/platform/processes/child.hpp>

namespace test_support {

// The program and its arguments, separated by spaces, then " in " and the
// path where the working folder lies now (for one that is held), whatever
// path it was opened by: "client 127.0.0.1 31005 in /tmp/out/Alpha".
std::string started_as(const kimbly::platform::Command& command);

}  // namespace test_support
