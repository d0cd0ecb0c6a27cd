// Commands from one line of text, and how a tool's run is judged.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include <pakko/io.hpp>
#include <test_support/panic_message.hpp>
#include <test_support/scratch_folder.hpp>

#include "tarnwick/client_gen/error.hpp"
#include "tarnwick/client_gen/process.hpp"
#include "test_support/folders.hpp"

namespace {

namespace fs = std::filesystem;
using namespace tarnwick::client_gen;

std::string error_of(const Command& command) {
    try {
        run(command);
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

TEST(Command, SplitsAtRunsOfWhiteSpace) {
    struct Case {
        std::string line;
        std::vector<std::string> words;  // the program, then its arguments
    };
    const Case cases[] = {
        {"./velmora", {"./velmora"}},
        {"docker build -t tarnwick-test -", {"docker", "build", "-t", "tarnwick-test", "-"}},
        {"  node   index.js  ", {"node", "index.js"}},
        {"a\tb\nc\r\vd", {"a", "b", "c", "d"}},
        // No-break and ideographic spaces are white space too; other
        // non-ASCII text stays inside its word.
        {"a\u00a0b\u3000c d\u00e9f", {"a", "b", "c", "d\u00e9f"}},
        // Bytes that only look like the start of a no-break space: the lead
        // byte of U+00A0 before an ASCII space stays in its word, and the
        // space splits.
        {"a\xc2 b", {"a\xc2", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const Command split = command(c.line);
        std::vector<std::string> words{split.program};
        words.insert(words.end(), split.args.begin(), split.args.end());
        EXPECT_EQ(words, c.words);
    }
    EXPECT_EQ(test_support::panic_message([] { command(" \t "); }), "a command needs at least one word");
}

TEST(Command, RunJudgesTheExitStatus) {
    EXPECT_EQ(error_of(command("true")), "");
    EXPECT_EQ(error_of(Command{"sh", {"-c", "exit 2"}}), "Process exited with exit code: 2");
    EXPECT_EQ(error_of(Command{"sh", {"-c", "kill -9 $$"}}), "Process exited with signal: 9");
    EXPECT_THROW(run(command("no-such-program-of-velmora")), pakko::IoError);
}

// A program that cannot start is named as it was to run; only a
// program looked up on PATH gets the hint, whatever the language's tool.
TEST(Command, AStartFailureNamesTheProgram) {
    const test_support::ScratchFolder scratch("client_gen_start_");
    const fs::path dir = scratch.path();
    const kimbly::platform::Folder folder = test_support::open_folder(dir);
    const std::string missing = "No such file or directory (os error 2)";
    struct Case {
        Command command;
        std::string error;
    };
    const Case cases[] = {
        {command("no-such-tool-of-velmora build"),
         "Failed to start `no-such-tool-of-velmora`: " + missing + ". Is `no-such-tool-of-velmora` installed and on PATH?"},
        {Command{"python3-of-velmora", {"main.py"}, folder},
         "Failed to start `python3-of-velmora`: " + missing + ". Is `python3-of-velmora` installed and on PATH?"},
        {Command{"./velmora", {}, folder}, "Failed to start `" + (dir / "velmora").string() + "`: " + missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command.program);
        try {
            run(c.command);
            ADD_FAILURE() << "started";
        } catch (const pakko::IoError& error) {
            EXPECT_EQ(error.what(), c.error);
            EXPECT_EQ(error.kind(), pakko::ErrorKind::NotFound);
        }
    }
}

}  // namespace
