// The packages run by an interpreter (JavaScript, Python, Ruby), generated
// and played against the test game by the program itself, as a user would
// run them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "client_gen/test_files.hpp"
#include "client_run.hpp"

namespace {

namespace fs = std::filesystem;

using test_files::read_file;
using client_run::run_program;

// Searching resumes after the end of each match, so matches never overlap: count("aaaa", "aa") is
// 2, not 3.
std::size_t count(const std::string& text, const std::string& piece) {
    std::size_t result = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++result;
    return result;
}

// Skipped while the test game's port is taken, since every client plays on it.
TEST(ScriptClients, PlayTheTestGameToSuccessAndFailWhenTheGameHangsUpEarly) {
    if (const auto taken = client_run::test_game_port_taken()) GTEST_SKIP() << *taken;
    const auto work = client_run::work_dir("script");
    const fs::path& dir = work.path();
    const fs::path log = dir / "log.txt";
    // Generates all three interpreted clients into dir/client and runs them against the test game.
    // Python's compiler option is given as JSON.
    const bool succeeded = run_program(
        {VELMORA_EXE, "--client-gen", (dir / "client").string(), "--client-gen-language", "Python",
         "--client-gen-language", "JavaScript", "--client-gen-language", "Ruby", "--client-gen-test-mode", "run",
         "--client-gen-options", R"({"Python": {"compiler": "CPython"}})"},
        log);
    const std::string output = read_file(log);
    EXPECT_TRUE(succeeded) << output;
    // Each language's generation line, with its options as the program prints them.
    for (const char* line :
         {"Generating JavaScript with options ()",
          "Generating Python with options GenOptions {\n    compiler: CPython,\n    pakko: (),\n}",
          "Generating Ruby with options ()"}) {
        EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
    }
    // Three languages: each client prints its running time and "Success" once.
    EXPECT_EQ(count(output, "Client running time: "), 3u) << output;
    EXPECT_EQ(count(output, "Success"), 3u) << output;

    // Each client ends with a failure status when the game closes before
    // Finish, and says that the stream ended.
    const std::string closed_game =
        (fs::path(VELMORA_SOURCE_DIR) / "velmora/tests/client_gen/toolchain/programs/closed_game.js").string();
    // language names the client's folder under dir/client, program the interpreter, main the
    // script it starts, and message the text its failure must contain.
    struct Client {
        std::string language, program, main, message;
    };
    const std::vector<Client> clients{
        {"JavaScript", "node", "index.js", "Error while reading data: Connection closed"},
        {"Python", "python3", "main.py", "Unexpected EOF"},
        {"Ruby", "ruby", "main.rb", "Unexpected EOF"},
    };
    for (const auto& client : clients) {
        const fs::path client_log = dir / (client.language + "_closed.txt");
        // The result is that of node running closed_game.js, which is given the client's folder,
        // interpreter and script.
        EXPECT_TRUE(run_program(
            {"node", closed_game, (dir / "client" / client.language).string(), client.program, client.main},
            client_log))
            << client.language << ": " << read_file(client_log);
        // JavaScript says the connection closed; Python and Ruby say "Unexpected EOF".
        EXPECT_NE(read_file(client_log).find(client.message), std::string::npos)
            << client.language << ": " << read_file(client_log);
    }
}

}  // namespace
