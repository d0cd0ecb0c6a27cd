// The Java, Kotlin and Scala client packages as generated for the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <tarnwick/client_gen/jvm_packages.hpp>
#include <tarnwick/client_gen/templates.hpp>
#include <test_support/started_as.hpp>

#include "client_gen/test_files.hpp"
#include "velmora/game.hpp"

namespace {

namespace fs = std::filesystem;
namespace cg = tarnwick::client_gen;
using cg::maven::Compiler;
using test_files::read_file;

// Each test names its packages through options, which places every package in its own subfolder of
// the fixture's dir_, so the packages generated within one test are kept apart.
class JvmPackageTest : public test_files::PackageDirTest {
protected:

    cg::ClientGenOptions options(const std::string& name) const { return test_files::package_options(dir_ / name); }

};

TEST_F(JvmPackageTest, FixedFilesEndAsShipped) {
    struct Case {
        const char* path;
        std::size_t bytes;  // 0 where the text is ours and its size only informative
        bool crlf;
        bool final_line_break;
    };
    // A crlf entry needs a '\r' before every '\n', while an entry without crlf may hold no '\r' at
    // all; final_line_break is exact both ways, so kotlin/MyStrategy.kt must end in '\n' and
    // java/MyStrategy.java must not.
    const Case cases[] = {
        {"java/MyStrategy.java", 382, false, false},    {"java/DebugInterface.java", 988, true, false},
        {"java/Runner.java", 0, false, false},          {"java/Dockerfile-Vanilla", 87, false, false},
        {"java/Dockerfile-GraalVM", 569, false, false}, {"java/pom-Vanilla.xml", 0, false, false},
        {"java/pom-GraalVM.xml", 0, false, false},      {"kotlin/MyStrategy.kt", 343, false, true},
        {"kotlin/DebugInterface.kt", 0, true, true},    {"kotlin/Runner.kt", 0, false, true},
        {"kotlin/pom-Vanilla.xml", 0, false, false},    {"kotlin/pom-GraalVM.xml", 0, false, false},
        {"scala/MyStrategy.scala", 294, false, false},  {"scala/DebugInterface.scala", 0, true, false},
        {"scala/Runner.scala", 0, false, true},         {"scala/pom.xml", 0, false, false},
    };
    for (const auto& c : cases) {
        const auto text = cg::client_template(c.path);
        // A bytes value of 0 turns off only the size check; the line-ending checks below still run
        // for that template.
        if (c.bytes != 0) {
            EXPECT_EQ(text.size(), c.bytes) << c.path;
        }
        EXPECT_EQ(text.ends_with('\n'), c.final_line_break) << c.path;
        // Both endings are rejected, so no template may end in a blank line, whatever its line
        // breaks.
        EXPECT_FALSE(text.ends_with("\n\n") || text.ends_with("\r\n\r\n")) << c.path;
        EXPECT_EQ(text.find('\r') != std::string_view::npos, c.crlf) << c.path;
        if (c.crlf) {
            // ASSERT_EQ returns from the whole test at the first bare '\n', so any cases after a
            // failing template go unchecked in that run.
            for (auto at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) {
                ASSERT_EQ(text[at - 1], '\r') << c.path << " at " << at;
            }
        }
    }
}

TEST_F(JvmPackageTest, JavaPackageOfEachCompiler) {
    const auto vanilla = options("vanilla");
    const auto graalvm = options("graalvm");
    // An empty option set builds the same package as Vanilla; the run.sh and compile.sh checks
    // below expect the Vanilla jar for it.
    cg::JavaClient<velmora::Game>::gen(vanilla, {});
    cg::JavaClient<velmora::Game>::gen(graalvm, {Compiler::GraalVM, {}});
    // The compiler changes only the build files: each source must exist and be identical byte for
    // byte in both packages.
    for (const char* file : {"src/main/java/util/StreamUtil.java", "src/main/java/model/ServerMessage.java",
                             "src/main/java/model/Vec2Float.java", "src/main/java/MyStrategy.java",
                             "src/main/java/DebugInterface.java", "src/main/java/Runner.java"}) {
        EXPECT_TRUE(fs::exists(vanilla.target_dir / file)) << file;
        EXPECT_EQ(read_file(vanilla.target_dir / file), read_file(graalvm.target_dir / file)) << file;
    }
    // DebugInterface.java is the template copied as it is, so its CRLF line breaks survive
    // generation.
    EXPECT_EQ(read_file(vanilla.target_dir / "src/main/java/DebugInterface.java"),
              cg::client_template("java/DebugInterface.java"));

    const std::string pom = read_file(vanilla.target_dir / "pom.xml");
    for (const char* part :
         {"<groupId>com.tarnwick.velmora.devkit</groupId>", "<artifactId>velmora</artifactId>",
          "<finalName>velmora</finalName>", "<release>15</release>", "<mainClass>Runner</mainClass>"}) {
        EXPECT_NE(pom.find(part), std::string::npos) << part;
    }
    const std::string native_pom = read_file(graalvm.target_dir / "pom.xml");
    // find returns npos, the largest size_t, for a missing part, so this fails when the
    // native-image plugin is absent as well as when it comes after the compiler plugin.
    EXPECT_LT(native_pom.find("native-image-maven-plugin"), native_pom.find("maven-compiler-plugin"));
    EXPECT_NE(native_pom.find("<imageName>velmora-native-with-dependencies</imageName>"), std::string::npos);
    // The GraalVM pom targets release 11, while the Vanilla pom above targets 15.
    EXPECT_NE(native_pom.find("<release>11</release>"), std::string::npos);

    // mvn stops at the package's own .mvn folder: no JVM options from above.
    for (const auto& package : {vanilla, graalvm}) {
        const fs::path marker = package.target_dir / ".mvn/jvm.config";
        EXPECT_TRUE(fs::is_regular_file(marker)) << marker;
        // The file must exist and be empty; a missing file fails is_regular_file first.
        EXPECT_EQ(read_file(marker), "") << marker;
    }
    EXPECT_EQ(read_file(vanilla.target_dir / "Dockerfile"), cg::client_template("java/Dockerfile-Vanilla"));
    EXPECT_EQ(read_file(graalvm.target_dir / "Dockerfile"), cg::client_template("java/Dockerfile-GraalVM"));
    // run.sh is compared whole, so it must have no final line break, and "$@" passes the
    // container's arguments on to the program.
    EXPECT_EQ(read_file(vanilla.target_dir / "run.sh"),
              "set -ex\n\ncd /output\njava -Xmx250m -jar ./velmora-jar-with-dependencies.jar \"$@\"");
    EXPECT_EQ(read_file(graalvm.target_dir / "run.sh"),
              "set -ex\n\ncd /output\n./velmora-native-with-dependencies \"$@\"");
    const std::string compile = read_file(vanilla.target_dir / "compile.sh");
    EXPECT_NE(compile.find("cp -f /src/MyStrategy.java src/main/java/MyStrategy.java\n"), std::string::npos);
    // The script must end with the build and the copy of the compiler's artifact into /output,
    // with no trailing newline.
    EXPECT_TRUE(compile.ends_with("\nmvn package --batch-mode\ncp target/velmora-jar-with-dependencies.jar /output/"));
    EXPECT_TRUE(read_file(graalvm.target_dir / "compile.sh")
                    .ends_with("\nmvn package --batch-mode\ncp target/velmora-native-with-dependencies /output/"));
}

TEST_F(JvmPackageTest, KotlinPackageSharesJavasRootScripts) {
    for (const auto compiler : {Compiler::Vanilla, Compiler::GraalVM}) {
        // The enum value indexes COMPILER_NAMES, and the name keeps the folders of the two passes
        // of the loop apart.
        const auto name = std::string(cg::maven::COMPILER_NAMES[static_cast<std::size_t>(compiler)]);
        const auto java = options("java" + name);
        const auto kotlin = options("kotlin" + name);
        cg::JavaClient<velmora::Game>::gen(java, {compiler, {}});
        cg::KotlinClient<velmora::Game>::gen(kotlin, {compiler, {}});
        // Kotlin builds through the same Maven setup as Java, so these root files must match the
        // Java package of the same compiler exactly.
        for (const char* file : {"Dockerfile", "run.sh", ".mvn/jvm.config"}) {
            EXPECT_TRUE(fs::exists(kotlin.target_dir / file)) << name << " " << file;
            EXPECT_EQ(read_file(java.target_dir / file), read_file(kotlin.target_dir / file)) << name << " " << file;
        }
        const std::string pom = read_file(kotlin.target_dir / "pom.xml");
        // With Vanilla the native plugin is absent, find gives npos, and npos < position is false,
        // which matches compiler == GraalVM being false; with GraalVM the plugin must come before
        // kotlin-maven-plugin for the result to be true.
        EXPECT_EQ(pom.find("native-image-maven-plugin") < pom.find("kotlin-maven-plugin"),
                  compiler == Compiler::GraalVM)
            << name;
        EXPECT_NE(pom.find("<sourceDirectory>${project.basedir}/src/main/kotlin</sourceDirectory>"), std::string::npos);
        const std::string compile = read_file(kotlin.target_dir / "compile.sh");
        EXPECT_NE(compile.find("cp -f /src/MyStrategy.kt src/main/kotlin/MyStrategy.kt\n"), std::string::npos);
        const std::string java_compile = read_file(java.target_dir / "compile.sh");
        // Only the tails from the last "\nmvn" are compared, so the build and copy steps must
        // match Java's while the copy lines for the sources above them differ.
        EXPECT_EQ(compile.substr(compile.rfind("\nmvn")), java_compile.substr(java_compile.rfind("\nmvn"))) << name;
        EXPECT_TRUE(fs::exists(kotlin.target_dir / "src/main/kotlin/model/Vec2Float.kt"));
        EXPECT_EQ(read_file(kotlin.target_dir / "src/main/kotlin/DebugInterface.kt"),
                  cg::client_template("kotlin/DebugInterface.kt"));
    }
}

TEST_F(JvmPackageTest, ScalaPackageIsAPlainJvmProject) {
    const auto java = options("java");
    const auto scala = options("scala");
    cg::JavaClient<velmora::Game>::gen(java, {});
    // Scala takes the default compiler only, so its root files are compared with a default Java
    // package.
    cg::ScalaClient<velmora::Game>::gen(scala, {});
    for (const char* file : {"Dockerfile", "run.sh", ".mvn/jvm.config"}) {
        EXPECT_TRUE(fs::exists(scala.target_dir / file)) << file;
        EXPECT_EQ(read_file(java.target_dir / file), read_file(scala.target_dir / file)) << file;
    }
    const std::string compile = read_file(scala.target_dir / "compile.sh");
    EXPECT_NE(compile.find("cp -f /src/MyStrategy.scala src/main/scala/MyStrategy.scala\n"), std::string::npos);
    EXPECT_TRUE(compile.ends_with("\nmvn package --batch-mode\ncp target/velmora-jar-with-dependencies.jar /output/"));
    const std::string pom = read_file(scala.target_dir / "pom.xml");
    for (const char* part : {"<groupId>com.tarnwick.velmora.devkit</groupId>", "<finalName>velmora</finalName>",
                             "<scala.version>2.13.4</scala.version>", "<mainClass>Runner</mainClass>"}) {
        EXPECT_NE(pom.find(part), std::string::npos) << part;
    }
    // The sources sit under src/main/scala with the same util and model layout as the Java
    // package.
    for (const char* file : {"util/StreamUtil.scala", "model/Vec2Float.scala", "model/ServerMessage.scala",
                             "MyStrategy.scala", "DebugInterface.scala", "Runner.scala"}) {
        EXPECT_TRUE(fs::exists(scala.target_dir / "src/main/scala" / file)) << file;
    }
    // started_as renders the started process as its command, then " in ", then its working folder;
    // the canonical path is expected, with links resolved.
    EXPECT_EQ(test_support::started_as(cg::ScalaClient<velmora::Game>::run_local(scala)),
              "java -jar target/velmora-jar-with-dependencies.jar in " + fs::canonical(scala.target_dir).string());
}

// The local build and run ignore the compiler: a native-image project
// assembles the same jar.
TEST_F(JvmPackageTest, LocalRunStartsTheAssembledJar) {
    // fs::canonical requires the folder to exist. Nothing is generated into it here, so both
    // clients must give this command without a build of the package first.
    const std::string expected =
        "java -jar target/velmora-jar-with-dependencies.jar in " + fs::canonical(options("package").target_dir).string();
    EXPECT_EQ(test_support::started_as(cg::JavaClient<velmora::Game>::run_local(options("package"))), expected);
    // Kotlin runs the same assembled jar as Java, so both share one expected string.
    EXPECT_EQ(test_support::started_as(cg::KotlinClient<velmora::Game>::run_local(options("package"))), expected);
}

}  // namespace
