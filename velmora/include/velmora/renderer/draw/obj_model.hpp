#pragma once
// Models of the viewer's OBJ files: their meshes turned from the file's axes
// (y up) into the game's (z up), scaled together into the unit box, in
// vertex buffers by name; and what the ship and building records take out
// of them.
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <ovra/context.hpp>
#include <ovra/index_buffer.hpp>
#include <ovra/vertex_buffer.hpp>
#include <vindle/obj.hpp>

namespace velmora::renderer {

// A triangle list as its distinct vertices and its corners' indices into
// them.
struct IndexedMesh {
    std::vector<vindle::obj::Vertex> vertices;
    std::vector<std::uint32_t> corners;
};

// `triangles` with every vertex equal in all its bytes to an earlier one
// (position, texture coordinate and normal alike) kept once, where it first
// appears. Each distinct vertex is then shaded once per instance instead of
// once per corner; the corners, and so the triangles and their order, are
// those of the list.
IndexedMesh index_vertices(std::span<const vindle::obj::Vertex> triangles);

// A mesh in GL buffers, drawn through its corners.
struct MeshBuffer {
    ovra::VertexBuffer<vindle::obj::Vertex> vertices;
    ovra::IndexBuffer corners;

    // The triangle list, indexed, in static buffers.
    static MeshBuffer new_static(const ovra::OvraHandle& context, std::span<const vindle::obj::Vertex> triangles);
    // The triangle list back, corner by corner.
    std::vector<vindle::obj::Vertex> triangles() const;
};

// The text's meshes ready to draw: a file point (x, y, z) becomes (z, x, y)
// and a texture coordinate (u, v) becomes (u, 1 − v); then all meshes are
// unitized together and get flat normals. A malformed statement throws
// vindle::obj::ParseError.
vindle::obj::Meshes prepare_obj(std::string_view text);

struct Obj {
    std::map<std::string, MeshBuffer> meshes;

    // prepare_obj's meshes in static vertex buffers.
    static Obj load(const ovra::OvraHandle& context, std::string_view text);
};

// The meshes whose names don't contain "light" (case-sensitive), ordered
// by name byte by byte (as std::map orders std::string); the others are
// dropped.
template <class Mesh>
std::vector<std::pair<std::string, Mesh>> building_parts(std::map<std::string, Mesh> meshes) {
    std::vector<std::pair<std::string, Mesh>> parts;
    for (auto& [name, mesh] : meshes) {
        if (name.find("light") == std::string::npos) parts.emplace_back(name, std::move(mesh));
    }
    return parts;
}

}  // namespace velmora::renderer
