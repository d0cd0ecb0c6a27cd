#pragma once
// Generated file sets for tests: the files of a generator over given roots,
// a file's text among them, and the order in which the generators meet the
// schemas.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <pakko/schema.hpp>

#include "pakko_gen/gen_result.hpp"
#include "pakko_gen/generator.hpp"

namespace pakko_gen::testing {

// The files of generator G over `roots`, for the project `name` 0.1.0.
template <Generator G>
GenResult generate(const std::vector<pakko::SchemaPtr>& roots, std::string_view name = "velmora",
                   typename G::Options options = {}) {
    GeneratorImpl<G> impl(name, "0.1.0", std::move(options));
    for (const auto& root : roots) impl.add(*root);
    return std::move(impl).result();
}

// The content of the file at `path`; empty when there is none.
inline std::string file_text(const GenResult& result, const std::string& path) {
    for (const auto& file : result.files) {
        if (file.path == path) return file.content;
    }
    return {};
}

// Records the full name of every schema handed to it, one per line of its only file.
class Recorder {
public:
    using Options = EmptyOptions;
    Recorder(std::string_view, std::string_view, Options) {}
    void add_only(const pakko::Schema& schema) { log_ += schema.full_name() + "\n"; }
    GenResult result() && {
        GenResult result;
        result.add("order", log_);
        return result;
    }

private:
    std::string log_;
};

// The full names of the schemas in the order a generator meets them.
inline std::vector<std::string> schema_order(const std::vector<pakko::SchemaPtr>& roots) {
    const auto text = generate<Recorder>(roots).files.at(0).content;
    std::vector<std::string> names;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        names.push_back(text.substr(start, end - start));
    }
    return names;
}

}  // namespace pakko_gen::testing
