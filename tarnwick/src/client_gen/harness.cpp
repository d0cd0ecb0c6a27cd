/*
 * Checks the language names and per-language gen options the user gives against the known
 * languages, and supplies the steps a client package goes through: choosing its folder, writing
 * its strategy files, building its docker images and making the command that runs its client in
 * docker. A step's body runs inside in_step, which rewords its failures to name the step and the
 * language. build_docker comes before docker_client, because the client runs the base image that
 * build_docker's second build tags.
 */
#include "tarnwick/client_gen/harness.hpp"

#include <algorithm>

#include <kimbly/platform/files/folder.hpp>
#include <kimbly/platform/this_process/random_bytes.hpp>
#include <kimbly/shown_text.hpp>

namespace tarnwick::client_gen {

namespace {

// The language image is a tag of the same repository as the base image, for example
// "tarnwick-test:rust".
inline constexpr std::string_view IMAGE_PREFIX = "tarnwick-test:";
inline constexpr std::string_view BASE_IMAGE = "tarnwick-test";

// "A, B, C".
template <class Names>
std::string listed(const Names& names) {
    std::string text;
    // The separator goes before every name but the first, so {"java", "rust"} gives "java, rust"
    // and an empty range gives "".
    for (const auto& name : names) text.append(text.empty() ? "" : ", ").append(name);
    return text;
}

bool is_known(std::span<const std::string_view> known, const std::string& name) {
    return std::find(known.begin(), known.end(), name) != known.end();
}

std::string step_words(Step step, std::string_view language) {
    const std::string name(language);
    switch (step) {
        case Step::Build: return "Building the " + name + " package";
        case Step::BuildDocker: return "Building the docker images of the " + name + " package";
        case Step::TestGame: return "The test game of the " + name + " client";
        case Step::TestGameInDocker: return "The test game of the " + name + " client in docker";
    }
    // Reached only for a value outside the four cases, such as an integer cast to Step; the bare
    // language name then stands for the step.
    return name;
}

}  // namespace

// The first unknown name in set order throws, and the message lists every known language.
void check_language_names(const std::set<std::string>& filter, std::span<const std::string_view> known) {
    for (const auto& name : filter) {
        if (!is_known(known, name)) {
            throw Error("Unknown language " + kimbly::quoted_text(name) + "; the known languages are " + listed(known));
        }
    }
}

void check_gen_options_languages(const GenOptionsByLanguage& by_language, std::span<const std::string_view> known,
                                 const std::optional<std::set<std::string>>& filter) {
    for (const auto& [name, options] : by_language) {
        if (!is_known(known, name)) {
            throw Error("Gen options for the unknown language " + kimbly::quoted_text(name) +
                        "; the known languages are " + listed(known));
        }
        // A known language that the filter leaves out may not have options either; with no filter,
        // every known language is generated.
        if (filter && !filter->contains(name)) {
            // The generated languages are listed in the order of `known`, not in the sorted order
            // of the set.
            std::vector<std::string_view> generated;
            for (std::string_view language : known) {
                if (filter->contains(std::string(language))) generated.push_back(language);
            }
            throw Error("Gen options for " + name + ", which is not generated; the languages generated are " +
                        listed(generated));
        }
    }
}

void warn_unknown_fields(std::string_view language, const pakko::json::Value& value,
                         std::span<const std::string_view> fields) {
    // Unknown fields only warn, once per field; the options are still used.
    for (const std::string& field : unknown_fields(value, fields)) {
        kimbly::logger::warn(LOG_TARGET, "Ignoring the unknown field {} in the gen options of {}; its fields are {}",
                             kimbly::quoted_text(field), language, listed(fields));
    }
}

kimbly::platform::WritingFolder package_folder(const kimbly::platform::WritingFolder& target,
                                               std::string_view language,
                                               const std::optional<std::set<std::string>>& filter) {
    // With exactly one language chosen, its package is written straight into the target; otherwise
    // each language gets a subfolder of the target named after it.
    if (filter && filter->size() == 1) return target;
    return advising_package_writes([&] { return target.folder(language); });
}

void write_strategy_files(const kimbly::platform::WritingFolder& package,
                          const std::map<std::string, std::string>& files) {
    for (const auto& [relative, text] : files) {
        // MissingFolders::Fail: a relative path whose folder does not already exist fails instead
        // of making that folder.
        write_package_file(package, relative, text, kimbly::platform::MissingFolders::Fail);
    }
}

void in_step(Step step, std::string_view language, const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& error) {
        // Only exceptions derived from std::exception are reworded, as in "Building the rust
        // package failed: Process exited with …"; any other exception passes through unchanged.
        throw Error(step_words(step, language) + " failed: " + error.what());
    }
}

void build_docker(const kimbly::platform::Folder& package, std::string_view language) {
    const std::string image = std::string(IMAGE_PREFIX) + std::string(language);
    kimbly::logger::info(LOG_TARGET, "Building docker...");
    // The language image is built from the Dockerfile in the package folder, with that folder as
    // the build context.
    run(Command{"docker", {"build", "-t", image, "."}, package});
    kimbly::logger::info(LOG_TARGET, "Compiling base package...");
    Child base = hinting_install(
        [] { return Child(command("docker build -t tarnwick-test -"), {.input = kimbly::platform::stdio::Piped{}}); });
    // The base image starts from the language image and runs compile.sh inside it; closing stdin
    // ends the Dockerfile, so the build can start before wait.
    base.write_stdin_and_close("FROM " + image + "\nRUN mkdir /output && sh compile.sh base");
    // Only this build's status is checked here, because run has already checked the first build's
    // status.
    check_status(base.wait());
}

// "--rm" removes the container when the client ends, unless the docker
// command is ended first: the container then runs on under the daemon.
// Removing it by a name of this run's own, however the run ends, leaves
// nothing behind, and no leftover of another run takes the name.
Command docker_client(const kimbly::platform::Folder& package, const std::optional<std::string>& host_from_docker) {
    // A random hex suffix keeps this run's container name distinct from those of other runs.
    const std::string container = std::string(BASE_IMAGE) + "-" + kimbly::platform::random_hex(8);
    // With the host network, the client reaches the server through host_from_docker, or localhost
    // by default; run.sh gets the host, the port and the token in that order.
    Command client{"docker",
                   {"run", "--rm", "--name", container, "--network", "host", std::string(BASE_IMAGE), "sh", "run.sh",
                    host_from_docker.value_or("localhost"), std::to_string(TEST_PORT), std::string(TEST_TOKEN)},
                   package};
    // --force removes the container even while it is still running.
    client.afterwards = {"docker", "rm", "--force", container};
    return client;
}

}  // namespace tarnwick::client_gen
