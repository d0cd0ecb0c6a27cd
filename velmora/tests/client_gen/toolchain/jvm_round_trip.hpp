#pragma once
// Round trips of the JVM languages' generated models. Their compilers and
// virtual machines are slow to start, so the round-trip program is compiled
// into the client package's own jar, with the model that the package holds,
// and one run re-encodes every sample and reads the hostile inputs.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client_gen/fixtures/fixtures.hpp"
#include "process.hpp"
#include "round_trip.hpp"

namespace velmora::client_gen::testing {

// Runs `program` (the command before the (root, input, output) triples) on
// every sample and hostile input, its files in `dir`. A message that fails
// leaves its error text in OUTPUT.error.
inline void expect_jvm_round_trip(std::vector<std::string> program, const std::filesystem::path& dir) {
    auto add = [&](const std::string& root, const std::string& name) {
        for (const auto& each : {root, (dir / (name + ".bin")).string(), (dir / (name + ".out")).string()}) {
            program.push_back(each);
        }
    };
    auto samples = fixtures::write_samples(dir);
    for (const auto& sample : samples) add(sample.root, sample.name);
    // The heap's bound (-Xmx of the run command) stops a reader that makes
    // room for a length it was sent.
    auto hostile = broken_inputs("Unexpected EOF", "Unexpected EOF");
    hostile.push_back({"unknown message tag", "ServerMessage", ints({3}), "Unexpected tag value"});
    hostile.push_back({"unknown enumeration value", "ClientMessage", ints({0, 0, 1, 0, 2}), "Unexpected tag value"});
    hostile.push_back({"cut-off state", "DebugState", debug_state_start(), "Unexpected EOF"});
    hostile.push_back({"negative map count", "ClientMessage", ints({1, -2147483647 - 1}), "Negative length or count"});
    for (std::size_t i = 0; i < hostile.size(); ++i) {
        write_bytes(dir / ("hostile" + std::to_string(i) + ".bin"), hostile[i].bytes);
        add(hostile[i].root, "hostile" + std::to_string(i));
    }
    auto ran = run_process(program, dir / "run.log");
    ASSERT_EQ(ran.status, 0) << ran.output;
    for (const auto& sample : samples) {
        EXPECT_EQ(read_file(dir / (sample.name + ".out")),
                  std::string(reinterpret_cast<const char*>(sample.bytes.data()), sample.bytes.size()))
            << sample.name << ": " << read_file(dir / (sample.name + ".out.error"));
    }
    for (std::size_t i = 0; i < hostile.size(); ++i) {
        EXPECT_EQ(read_file(dir / ("hostile" + std::to_string(i) + ".out.error")), hostile[i].error)
            << hostile[i].name << ": " << ran.output;
    }
}

}  // namespace velmora::client_gen::testing
