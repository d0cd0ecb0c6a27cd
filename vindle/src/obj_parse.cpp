/*
 * Parses text made of v, vn, vt, f, o and g statements into named meshes of triangle corners.
 * parse cuts the text into lines and passes each one, numbered from 1, to Parser::line. Vertex
 * statements add to three shared lists. Face statements look up each corner in those lists and
 * append triangles to the mesh in progress. An o or g statement files that mesh under its name and
 * starts a new one, and finish files the last one. Any malformed statement throws ParseError,
 * which carries the number of the line being read.
 */
#include <charconv>
#include <cstdint>
#include <optional>
#include <system_error>

#include <fmt/format.h>

#include "vindle/obj.hpp"
#include <kimbly/shown_text.hpp>

namespace vindle::obj {

namespace {

// Newline is left out because parse has already cut the text into lines.
constexpr std::string_view WHITESPACE = " \t\v\f\r";

// Splits on runs of WHITESPACE, so "  1\t 2 " gives "1" and "2". Empty or blank text gives no
// tokens.
std::vector<std::string_view> split_whitespace(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t at = 0;
    while ((at = text.find_first_not_of(WHITESPACE, at)) != std::string_view::npos) {
        // For the last token find_first_of returns npos, and the min clamps that to the text's end
        // so the substr length comes out right.
        std::size_t end = std::min(text.find_first_of(WHITESPACE, at), text.size());
        tokens.push_back(text.substr(at, end - at));
        at = end;
    }
    return tokens;
}

// A whole token as a number, an optional leading '+' allowed.
template <class N>
std::optional<N> number(std::string_view token) {
    // std::from_chars does not accept a leading '+', so it is stripped first.
    if (token.starts_with('+')) token.remove_prefix(1);
    N value{};
    auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    // A token that parses only partly, such as "1.5x", fails because end must reach the token's
    // end. An empty token and an out-of-range value also fail, because from_chars reports an error
    // for them.
    if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
    return value;
}

class Parser {
public:
    // Lines shorter than two characters are skipped, and so is any statement not matched below,
    // such as a comment. line_ is set first so that any error raised for this line reports its
    // number.
    void line(std::size_t number, std::string_view text) {
        line_ = number;
        if (text.size() < 2) return;
        std::string_view rest = text.substr(2);
        if (text.starts_with("v ")) {
            // Only the first three numbers are read. Any further tokens on the line are ignored.
            auto p = floats<3>(rest, "v");
            positions_.push_back({p[0], p[1], p[2]});
        } else if (text.starts_with("vn ")) {
            auto n = floats<3>(text.substr(3), "vn");
            normals_.push_back({n[0], n[1], n[2]});
        } else if (text.starts_with("vt ")) {
            auto t = floats<2>(text.substr(3), "vt");
            texture_coordinates_.push_back({t[0], t[1]});
        } else if (text.starts_with("f ")) {
            face(rest);
        } else if (text.starts_with("o ") || text.starts_with("g ")) {
            // The name is the rest of the line exactly as written, including any trailing spaces.
            start_mesh(std::string(rest));
        }
    }

    Meshes finish() {
        // The implied last line stores the mesh in progress; the one it
        // begins is empty and dropped.
        start_mesh("_");
        return std::move(meshes_);
    }

private:
    // Reports the number from the most recent line() call.
    [[noreturn]] void fail(const std::string& reason) const { throw ParseError(line_, reason); }

    // Requires at least N tokens, and each of the first N must parse whole. For example, "v 1 2"
    // fails with the count message, and "v 1 x 3" fails on x.
    template <std::size_t N>
    std::array<float, N> floats(std::string_view rest, std::string_view statement) const {
        auto tokens = split_whitespace(rest);
        if (tokens.size() < N) fail(fmt::format("{} needs {} numbers", kimbly::quoted_text(statement), N));
        std::array<float, N> values{};
        for (std::size_t i = 0; i < N; ++i) {
            auto value = number<float>(tokens[i]);
            if (!value) fail(fmt::format("{} is not a number", kimbly::quoted_text(tokens[i])));
            values[i] = *value;
        }
        return values;
    }

    // Indices are 1-based and can only reach entries read so far. With four positions, "4" returns
    // list[3], while "0" or "5" fail as outside 1..4. "-1" fails as not an index, because an
    // unsigned parse rejects '-'.
    template <class T>
    const T& element(const std::vector<T>& list, std::string_view part, std::string_view what) const {
        if (part.empty()) fail(fmt::format("a face corner lacks a {} index", what));
        auto index = number<std::uint64_t>(part);
        if (!index) fail(fmt::format("{} is not a {} index", kimbly::quoted_text(part), what));
        if (*index == 0 || *index > list.size()) {
            fail(fmt::format("{} index {} is outside 1..{}", what, *index, list.size()));
        }
        return list[*index - 1];
    }

    // Every corner needs all three indices, as in "3/1/2". "3//2" has an empty texture part and
    // fails, and so does "3" alone. The braced initializer is evaluated left to right, so a bad
    // position is reported before a bad texture coordinate.
    Vertex corner(std::string_view token) const {
        std::array<std::string_view, 3> parts;
        std::size_t count = 0;
        std::size_t at = 0;
        while (count < parts.size()) {
            std::size_t slash = token.find('/', at);
            // When no slash is left, substr with npos takes the rest of the token.
            parts[count++] = token.substr(at, slash == std::string_view::npos ? slash : slash - at);
            if (slash == std::string_view::npos) break;
            at = slash + 1;
        }
        return Vertex{element(positions_, parts[0], "position"),
                      element(texture_coordinates_, count > 1 ? parts[1] : "", "texture coordinate"),
                      element(normals_, count > 2 ? parts[2] : "", "normal")};
    }

    // Builds a fan around the first corner: corners a b c d give the triangles a b c and a c d.
    // Every corner is resolved before any triangle is added, so a failing corner leaves mesh_
    // unchanged. A face with fewer than three corners adds nothing.
    void face(std::string_view rest) {
        std::vector<Vertex> corners;
        for (auto token : split_whitespace(rest)) corners.push_back(corner(token));
        for (std::size_t i = 2; i < corners.size(); ++i) {
            mesh_.push_back(corners[0]);
            mesh_.push_back(corners[i - 1]);
            mesh_.push_back(corners[i]);
        }
    }

    void start_mesh(std::string name) {
        // A group with no faces leaves no entry. A later group with the same name replaces the
        // earlier group's triangles.
        if (!mesh_.empty()) meshes_.insert_or_assign(std::move(name_), std::move(mesh_));
        name_ = std::move(name);
        // Clearing makes the moved-from vector certainly empty for the next group.
        mesh_.clear();
    }

    std::size_t line_ = 0;
    std::vector<kimbly::Vec3> positions_;
    std::vector<kimbly::Vec2F32> texture_coordinates_;
    std::vector<kimbly::Vec3> normals_;
    // Faces that come before any o or g statement are stored under this name.
    std::string name_ = "__unnamed__";
    Mesh mesh_;
    Meshes meshes_;
};

}  // namespace

// The message is prefixed with "line N: ", and the number is also kept separately.
ParseError::ParseError(std::size_t line, const std::string& reason)
    : std::runtime_error(fmt::format("line {}: {}", line, reason)), line_(line) {}

Meshes parse(std::string_view text) {
    Parser parser;
    std::size_t number = 0;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        // Drops the carriage return of a CRLF line ending.
        if (line.ends_with('\r')) line.remove_suffix(1);
        parser.line(++number, line);
        at = end + 1;
    }
    return parser.finish();
}

}  // namespace vindle::obj
