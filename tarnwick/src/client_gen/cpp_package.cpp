/*
 * Generates the C++ client package from the schema roots: the model code plus fixed files taken
 * from the cpp/ templates, namely the Dockerfile, the compile and run scripts, the CMake project
 * and the sources. It also builds the package in place with CMake.
 */
#include "tarnwick/client_gen/cpp_package.hpp"

#include <pakko/names.hpp>
#include <pakko_gen/cpp/generator.hpp>

#include "tarnwick/client_gen/scripts.hpp"
#include "tarnwick/client_gen/templates.hpp"

namespace tarnwick::client_gen::cpp_package {

namespace {

std::vector<FixedFile> fixed_files() {
    std::vector<FixedFile> files{
        {"Dockerfile", std::string(client_template("cpp/Dockerfile"))},
        {"compile.sh", compile_script("MyStrategy.cpp", "MyStrategy.cpp", build_lines::CPP)},
        {"run.sh", run_script("./project_name")},
    };
    // Each of these templates is read from cpp/ and written under the same name at the package
    // root.
    for (const char* name : {"CMakeLists.txt", "TcpStream.hpp", "TcpStream.cpp", "DebugInterface.hpp",
                             "DebugInterface.cpp", "MyStrategy.hpp", "MyStrategy.cpp", "main.cpp"}) {
        files.push_back({name, std::string(client_template(std::string("cpp/") + name))});
    }
    return files;
}

}  // namespace

void gen(const ClientGenOptions& options, const std::vector<pakko::SchemaPtr>& roots) {
    // The "." places the generated model at the package root beside the fixed files.
    gen_package<pakko_gen::cpp::Generator>(options, options.name, {}, roots, ".", fixed_files());
}

void build_local(const ClientGenOptions& options) {
    Command configure{"cmake",
                      {"-DCMAKE_CXX_STANDARD=17", "-DCMAKE_BUILD_TYPE=RELEASE", "-DCMAKE_VERBOSE_MAKEFILE=ON", "."},
                      options.folder.handle()};
    // Configuring must finish before building. Release is given both ways because single-config
    // CMake generators read CMAKE_BUILD_TYPE while multi-config ones read --config.
    run(configure);
    run(Command{"cmake", {"--build", ".", "--config", "Release"}, options.folder.handle()});
}

}  // namespace tarnwick::client_gen::cpp_package
