/*
 * Writes a package's files into its opened folder. In fixed files, the placeholders project_name
 * and ProjectName are replaced with the package name in snake case and camel case. Every write
 * goes through advising_package_writes.
 */
#include "tarnwick/client_gen/package.hpp"

#include <kimbly/panic.hpp>
#include <pakko/names.hpp>

namespace tarnwick::client_gen {

namespace {

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // replaced again: replacing "a" with "aa" in "a" gives "aa".
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace

void write_package_file(const kimbly::platform::WritingFolder& folder, const std::filesystem::path& relative,
                        std::string_view content, kimbly::platform::MissingFolders missing) {
    advising_package_writes([&] { folder.write_file(relative, content, missing); });
}

void write_file(const ClientGenOptions& options, const std::filesystem::path& relative, std::string_view content) {
    // An unopened folder here means the caller broke the call order, so this panics instead of
    // throwing an Error.
    if (!options.folder.valid()) kimbly::panic("the package folder " + options.target_dir.string() + " was not opened");
    write_package_file(options.folder, relative, content);
}

std::string substitute_names(std::string_view text, std::string_view project_name) {
    std::string result = replace_all(std::string(text), "project_name", pakko::to_snake_case(project_name));
    return replace_all(std::move(result), "ProjectName", pakko::to_camel_case(project_name));
}

void write_fixed_files(const ClientGenOptions& options, std::span<const FixedFile> files) {
    for (const auto& file : files) {
        write_file(options, file.path, substitute_names(file.text, options.name));
    }
}

Command built_program(const ClientGenOptions& options) {
    // The "./" prefix makes the program be found in the package folder instead of on PATH.
    Command result = command((std::filesystem::path(".") / options.name).string());
    result.working_dir = options.folder.handle();
    return result;
}

}  // namespace tarnwick::client_gen
