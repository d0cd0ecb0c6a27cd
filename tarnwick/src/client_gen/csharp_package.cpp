/*
 * Generates the C# client package and holds the dotnet helpers used to build, run and containerise
 * .NET packages. The F# package reuses image_files. gen combines the shared image files, the C#
 * templates and a project file with the options' name.
 */
#include "tarnwick/client_gen/csharp_package.hpp"

#include <pakko/io.hpp>
#include <pakko_gen/csharp/generator.hpp>

#include "tarnwick/client_gen/scripts.hpp"
#include "tarnwick/client_gen/templates.hpp"

namespace tarnwick::client_gen {

namespace dotnet {

void build_local(const ClientGenOptions& options) {
    run(Command{"dotnet", {"build", "-c", "Release"}, options.folder.handle()});
}

Command run_local(const ClientGenOptions& options) {
    return Command{"dotnet", {"run", "-c", "Release"}, options.folder.handle()};
}

// The one strategy file name is passed both as the name and as the path in the package.
std::vector<FixedFile> image_files(std::string_view strategy_file) {
    return {
        {"Dockerfile", std::string(client_template("csharp/Dockerfile"))},
        {"compile.sh", compile_script(strategy_file, strategy_file, build_lines::DOTNET)},
        {"run.sh", run_script("dotnet ./project_name.dll")},
    };
}

}  // namespace dotnet

namespace csharp_package {

void gen(const ClientGenOptions& options, const std::vector<pakko::SchemaPtr>& roots) {
    auto files = dotnet::image_files("MyStrategy.cs");
    // Each template is read from csharp/ and written under the same name.
    for (const char* name : {"Runner.cs", "DebugInterface.cs", "MyStrategy.cs"}) {
        files.push_back({name, std::string(client_template(std::string("csharp/") + name))});
    }
    // The project file keeps the name as given.
    files.push_back({options.name + ".csproj", std::string(client_template("csharp/project.csproj"))});
    // The model is generated at the package root beside the fixed files.
    gen_package<pakko_gen::csharp::Generator>(options, options.name, {}, roots, ".", files);
}

}  // namespace csharp_package

}  // namespace tarnwick::client_gen
