/*
 * Builds the fixed-file lists of Maven-built JVM packages and the commands that build and run such
 * a package locally. root_files gives the files at the package's top: Dockerfile, compile.sh,
 * run.sh and an empty .mvn/jvm.config. project_files adds the language's sources and the
 * compiler's pom. The compiler chooses the template names through COMPILER_NAMES, and GraalVM
 * alone gives a native executable instead of a jar.
 */
#include "tarnwick/client_gen/maven.hpp"

#include <pakko/names.hpp>

#include "tarnwick/client_gen/scripts.hpp"
#include "tarnwick/client_gen/templates.hpp"

namespace tarnwick::client_gen::maven {

std::vector<FixedFile> root_files(Compiler compiler, std::string_view strategy_file, std::string_view strategy_path) {
    const bool native = compiler == Compiler::GraalVM;
    // The enum value indexes COMPILER_NAMES, so every Compiler must have an entry there.
    const std::string dockerfile = "java/Dockerfile-" + std::string(COMPILER_NAMES[static_cast<std::size_t>(compiler)]);
    return {
        {"Dockerfile", std::string(client_template(dockerfile))},
        {"compile.sh", compile_script(strategy_file, strategy_path,
                                              native ? build_lines::MAVEN_NATIVE : build_lines::MAVEN_JAR)},
        {"run.sh", run_script(native ? "./project_name-native-with-dependencies"
                                     : "java -Xmx250m -jar ./project_name-jar-with-dependencies.jar")},
        {".mvn/jvm.config", ""},
    };
}

std::vector<FixedFile> project_files(Compiler compiler, std::string_view language, std::string_view source_dir,
                                     std::span<const std::string_view> sources) {
    const std::string folder = std::string(language) + "/";
    const std::string dir = std::string(source_dir) + "/";
    std::vector<FixedFile> files;
    for (auto name : sources) {
        files.push_back({dir + std::string(name), std::string(client_template(folder + std::string(name)))});
    }
    // sources must not be empty: its first entry is taken as the strategy file, for example
    // "src/main/java/MyStrategy.java".
    auto root = root_files(compiler, sources.front(), dir + std::string(sources.front()));
    files.insert(files.end(), root.begin(), root.end());
    // This gives "<language>/pom-<compiler name>.xml", the same compiler name the Dockerfile
    // template uses.
    const auto pom = folder + "pom-" + std::string(COMPILER_NAMES[static_cast<std::size_t>(compiler)]) + ".xml";
    files.push_back({"pom.xml", std::string(client_template(pom))});
    return files;
}

void build_local(const ClientGenOptions& options) {
    Command build = command("mvn package --batch-mode");
    build.working_dir = options.folder.handle();
    run(build);
}

Command run_local(const ClientGenOptions& options) {
    // The jar name matches the one in run.sh once "project_name" there is turned into the
    // snake-case package name.
    return Command{"java",
                   {"-jar", "target/" + pakko::to_snake_case(options.name) + "-jar-with-dependencies.jar"},
                   options.folder.handle()};
}

}  // namespace tarnwick::client_gen::maven
