#include "tarnwick/client_gen/go_package.hpp"

#include <cstdlib>

#include <pakko_gen/go/generator.hpp>

#include "tarnwick/client_gen/scripts.hpp"
#include "tarnwick/client_gen/templates.hpp"

namespace tarnwick::client_gen::go_package {

namespace {

std::vector<FixedFile> fixed_files() {
    std::vector<FixedFile> files{
        {"Dockerfile", std::string(client_template("go/Dockerfile"))},
        {"compile.sh", compile_script("my_strategy.go", "my_strategy.go", build_lines::GO)},
        {"run.sh", run_script("./project_name")},
    };
    for (const char* name : {"go.mod", "debug_interface.go", "main.go", "my_strategy.go"}) {
        files.push_back({name, std::string(client_template(std::string("go/") + name))});
    }
    return files;
}

}  // namespace

// The model imports the stream package under the project name as given,
// while go.mod declares its snake_case form: the two agree for the names
// client generation uses.
void gen(const ClientGenOptions& options, const std::vector<pakko::SchemaPtr>& roots) {
    gen_package<pakko_gen::go::Generator>(options, options.name, {}, roots, ".", fixed_files());
}

// The package's go.mod makes it a module of its own; above it, the go tool
// would take a go.work as the workspace the package builds in, and a
// repository's .git as the one to stamp the program with (running git
// there). Both are switched off, after whatever GOFLAGS the user gives.
void build_local(const ClientGenOptions& options) {
    Command build = command("go").arg("build").arg("-o").arg(options.name);
    build.working_dir = options.folder.handle();
    set_variable(build, "GOWORK", "off");
    const char* users_flags = std::getenv("GOFLAGS");
    std::string flags = users_flags != nullptr && *users_flags != '\0' ? std::string(users_flags) + " " : "";
    set_variable(build, "GOFLAGS", flags + "-buildvcs=false");
    run(build);
}

}  // namespace tarnwick::client_gen::go_package
