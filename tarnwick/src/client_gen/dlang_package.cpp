/*
 * Generates the D client package for dub: dub.json, the Dockerfile and scripts at the root, the D
 * sources under source/, and the generated model written there too. It builds with dub in release
 * mode, and run_local returns the run command for the caller to start.
 */
#include "tarnwick/client_gen/dlang_package.hpp"

#include <pakko_gen/dlang/generator.hpp>

#include "tarnwick/client_gen/scripts.hpp"
#include "tarnwick/client_gen/templates.hpp"

namespace tarnwick::client_gen::dlang_package {

namespace {

std::vector<FixedFile> fixed_files() {
    std::vector<FixedFile> files{
        {"Dockerfile", std::string(client_template("dlang/Dockerfile"))},
        {"compile.sh", compile_script("my_strategy.d", "source/my_strategy.d", build_lines::DLANG)},
        {"run.sh", run_script("./project_name")},
        {"dub.json", std::string(client_template("dlang/dub.json"))},
    };
    for (const char* name : {"app.d", "debug_interface.d", "my_strategy.d"}) {
        // Templates come from dlang/ but are written under source/, the directory dub compiles by
        // default.
        files.push_back({std::string("source/") + name, std::string(client_template(std::string("dlang/") + name))});
    }
    return files;
}

}  // namespace

void gen(const ClientGenOptions& options, const std::vector<pakko::SchemaPtr>& roots) {
    // "source" puts the generated model beside the hand-written D sources.
    gen_package<pakko_gen::dlang::Generator>(options, options.name, {}, roots, "source", fixed_files());
}

// The package needs no other dub package, so dub fetches nothing.
void build_local(const ClientGenOptions& options) {
    // The build runs inside the package folder, where dub.json is found.
    Command build = command("dub build -b release");
    build.working_dir = options.folder.handle();
    run(build);
}

// dub passes what follows "--" on to the program: host, port and token.
Command run_local(const ClientGenOptions& options) {
    Command result = command("dub run -b release --");
    result.working_dir = options.folder.handle();
    return result;
}

}  // namespace tarnwick::client_gen::dlang_package
