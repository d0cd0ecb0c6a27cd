// The build and start scripts of every language's package, from the one
// shared text.
#include <gtest/gtest.h>
#include <test_support/golden.hpp>

#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "tarnwick/client_gen/scripts.hpp"

namespace {

using namespace tarnwick::client_gen;

// strategy_file is the name of a lone file submitted in /src, strategy_path where compile_script
// copies it inside the project, and build_lines the commands run after that.
struct CompileCase {
    std::string package;
    std::string strategy_file;
    std::string strategy_path;
    std::span<const std::string_view> build_lines;
};

// Golden files are read from the source tree through the VELMORA_SOURCE_DIR macro, which the build
// must define.
const std::filesystem::path GOLDEN = std::filesystem::path(VELMORA_SOURCE_DIR) / "tarnwick/tests/golden/scripts";

// Each package's scripts as it ships them, one golden file each.
TEST(Scripts, ScriptsOfEveryPackageAsGolden) {
    namespace lines = build_lines;
    // Java, Kotlin and Scala keep the strategy under src/main/<language>, D under source/ and Rust
    // under src/; several packages share one set of build lines, such as C# and F# with DOTNET.
    const CompileCase compile_cases[] = {
        {"Cpp", "MyStrategy.cpp", "MyStrategy.cpp", lines::CPP},
        {"CSharp", "MyStrategy.cs", "MyStrategy.cs", lines::DOTNET},
        {"FSharp", "MyStrategy.fs", "MyStrategy.fs", lines::DOTNET},
        {"Dlang", "my_strategy.d", "source/my_strategy.d", lines::DLANG},
        {"Go", "my_strategy.go", "my_strategy.go", lines::GO},
        {"Java-Vanilla", "MyStrategy.java", "src/main/java/MyStrategy.java", lines::MAVEN_JAR},
        {"Java-GraalVM", "MyStrategy.java", "src/main/java/MyStrategy.java", lines::MAVEN_NATIVE},
        {"Kotlin-Vanilla", "MyStrategy.kt", "src/main/kotlin/MyStrategy.kt", lines::MAVEN_JAR},
        {"Kotlin-GraalVM", "MyStrategy.kt", "src/main/kotlin/MyStrategy.kt", lines::MAVEN_NATIVE},
        {"Scala", "MyStrategy.scala", "src/main/scala/MyStrategy.scala", lines::MAVEN_JAR},
        {"Rust", "my_strategy.rs", "src/my_strategy.rs", lines::RUST},
        {"JavaScript", "my-strategy.js", "my-strategy.js", lines::JAVASCRIPT},
        {"Ruby", "my_strategy.rb", "my_strategy.rb", lines::RUBY},
        {"Python-CPython", "my_strategy.py", "my_strategy.py", lines::CPYTHON},
        {"Python-PyPy", "my_strategy.py", "my_strategy.py", lines::PYPY},
    };
    // By the packages that start so.
    const std::pair<std::string, std::string_view> run_cases[] = {
        {"native", "./project_name"},  // C++, D, Go, Rust
        {"dotnet", "dotnet ./project_name.dll"},  // C#, F#
        {"jar", "java -Xmx250m -jar ./project_name-jar-with-dependencies.jar"},  // Java, Kotlin, Scala
        {"graalvm", "./project_name-native-with-dependencies"},  // Java and Kotlin on GraalVM
        {"node", "node ./index.js"},
        {"jruby", "jruby ./main.rb"},
        {"python", "python ./main.py"},
        {"pypy", "pypy3 ./main.py"},
    };
    // Keys are paths below GOLDEN such as "compile/Rust.sh" or "run/jar.sh"; the map keeps one
    // entry for each.
    std::map<std::string, std::string> files;
    for (const auto& c : compile_cases) {
        files["compile/" + c.package + ".sh"] = compile_script(c.strategy_file, c.strategy_path, c.build_lines);
    }
    for (const auto& [name, start] : run_cases) files["run/" + name + ".sh"] = run_script(start);
    test_support::expect_golden_files(files, GOLDEN);
}

TEST(Scripts, TextOfTheCompileAndStartScripts) {
    const std::string_view lines[] = {"make", "cp app /output/"};
    // With "base" as its first argument the script copies nothing; otherwise one entry in /src
    // replaces only the strategy file, and more than one replaces the whole project. The build
    // lines follow a blank line, joined by line feeds with none at the end.
    EXPECT_EQ(compile_script("s.c", "src/s.c", lines),
              "set -ex\n"
              "\n"
              "if [ \"$1\" != \"base\" ]; then\n"
              "    if [[ `ls -1 /src/ | wc -l` -eq 1 ]]; then\n"
              "        cp -f /src/s.c src/s.c\n"
              "    else\n"
              "        rm -rf ./*\n"
              "        cp -rf /src/* ./\n"
              "    fi\n"
              "fi\n"
              "\n"
              "make\n"
              "cp app /output/");
    // The start script moves to /output and appends "$@" to the start command.
    EXPECT_EQ(run_script("./app"), "set -ex\n\ncd /output\n./app \"$@\"");
}

}  // namespace
