// The packages run by an interpreter (JavaScript, Python, Ruby) as generated
// for the game.
#include <gtest/gtest.h>

#include <filesystem>

#include <tarnwick/client_gen/plain_script_packages.hpp>
#include <tarnwick/client_gen/python_package.hpp>
#include <tarnwick/client_gen/templates.hpp>
#include <test_support/started_as.hpp>

#include "client_gen/test_files.hpp"
#include "velmora/client_gen/run.hpp"
#include "velmora/game.hpp"

namespace {

namespace fs = std::filesystem;
namespace cg = tarnwick::client_gen;
using velmora::Game;

// Each language gets its own folder under dir_, so packages generated in one test do not overwrite
// each other.
class ScriptPackagesTest : public test_files::PackageDirTest {
protected:

    cg::ClientGenOptions options(const char* language) const { return test_files::package_options(dir_ / language); }

};

TEST_F(ScriptPackagesTest, GenWritesTheModelAtTheTopAndTheStoredFilesUnchanged) {
    struct Case {
        const char* folder;
        std::vector<const char*> model_files;
        std::vector<const char*> stored_files;
    };
    cg::JavaScriptClient<Game>::gen(options("javascript"), {});
    cg::RubyClient<Game>::gen(options("ruby"), {});
    // Only Python gets an options value: PyPy as the compiler, which is why its Dockerfile is
    // compared with the pypy template further down.
    cg::PythonClient<Game>::gen(options("python"), {cg::python_package::Compiler::PyPy, {}});
    // The files in model_files are only checked to exist, while each stored file must equal, byte
    // for byte, the template kept under the same folder and name.
    const Case cases[] = {
        {"javascript",
         {"stream-wrapper.js", "model/index.js", "model/server-message.js", "model/debug-state.js"},
         {"index.js", "debug-interface.js", "my-strategy.js", "package.json", "Dockerfile"}},
        {"ruby",
         {"stream_wrapper.rb", "model.rb", "model/server_message.rb", "model/debug_state.rb"},
         {"main.rb", "debug_interface.rb", "my_strategy.rb", "Dockerfile"}},
        {"python",
         {"stream_wrapper.py", "model/__init__.py", "model/server_message.py", "model/debug_state.py"},
         {"main.py", "debug_interface.py", "my_strategy.py"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        for (const char* file : c.model_files) EXPECT_TRUE(fs::exists(dir_ / c.folder / file)) << file;
        for (const char* file : c.stored_files) {
            // The template key joins the folder and the file, as in "ruby/main.rb", so each case's
            // folder must match its template folder.
            EXPECT_EQ(test_files::read_file(dir_ / c.folder / file),
                      cg::client_template(std::string(c.folder) + "/" + file))
                << file;
        }
    }
    // With PyPy chosen, the Python Dockerfile is the "python/Dockerfile.pypy" template, so it is
    // kept out of the stored_files list.
    EXPECT_EQ(test_files::read_file(dir_ / "python" / "Dockerfile"), cg::client_template("python/Dockerfile.pypy"));
    // Ruby's run.sh is fixed text with no trailing newline and starts jruby, while run_local below
    // starts plain ruby.
    EXPECT_EQ(test_files::read_file(dir_ / "ruby" / "run.sh"), "set -ex\n\ncd /output\njruby ./main.rb \"$@\"");
}

TEST_F(ScriptPackagesTest, RunLocalStartsTheInterpreterInThePackage) {
    // Builds the suffix " in " plus the canonical target folder, which is appended to each
    // expected command.
    const auto in = [&](const char* language) {
        return " in " + std::filesystem::canonical(options(language).target_dir).string();
    };
    // The short folder names differ from the generation test's folders, since nothing is generated
    // here and only the command is compared.
    EXPECT_EQ(test_support::started_as(cg::JavaScriptClient<Game>::run_local(options("js"))), "node index.js" + in("js"));
    EXPECT_EQ(test_support::started_as(cg::PythonClient<Game>::run_local(options("py"))), "python3 main.py" + in("py"));
    EXPECT_EQ(test_support::started_as(cg::RubyClient<Game>::run_local(options("rb"))), "ruby main.rb" + in("rb"));
}

TEST_F(ScriptPackagesTest, EachTestStrategyReplacesTheStrategyTemplate) {
    // Maps each language name to the set of file names its test strategy replaces.
    const auto files = velmora::client_gen::test_strategy_files();
    const std::pair<const char*, const char*> cases[] = {
        {"JavaScript", "my-strategy.js"}, {"Python", "my_strategy.py"}, {"Ruby", "my_strategy.rb"}};
    for (const auto& [language, file] : cases) {
        // The ASSERT ends the test before at() would throw for a missing language.
        ASSERT_TRUE(files.contains(language)) << language;
        // Exactly one file per language: the strategy template named in the case.
        EXPECT_EQ(files.at(language).size(), 1u) << language;
        EXPECT_TRUE(files.at(language).contains(file)) << language;
    }
}

}  // namespace
