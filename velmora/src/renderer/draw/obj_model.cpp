#include "velmora/renderer/draw/obj_model.hpp"

#include <array>
#include <bit>
#include <ranges>

namespace velmora::renderer {

namespace {

static_assert(sizeof(vindle::obj::Vertex) == 8 * sizeof(float), "a vertex is eight floats without padding");
// A vertex's bytes: equal keys are vertices that shade alike, whatever
// their floats compare as (-0 and 0 stay apart).
using VertexBytes = std::array<std::uint32_t, 8>;

}  // namespace

IndexedMesh index_vertices(std::span<const vindle::obj::Vertex> triangles) {
    IndexedMesh indexed;
    std::map<VertexBytes, std::uint32_t> seen;
    for (const vindle::obj::Vertex& vertex : triangles) {
        const auto [at, added] =
            seen.try_emplace(std::bit_cast<VertexBytes>(vertex), static_cast<std::uint32_t>(indexed.vertices.size()));
        if (added) indexed.vertices.push_back(vertex);
        indexed.corners.push_back(at->second);
    }
    return indexed;
}

MeshBuffer MeshBuffer::new_static(const ovra::OvraHandle& context, std::span<const vindle::obj::Vertex> triangles) {
    IndexedMesh indexed = index_vertices(triangles);
    return {ovra::VertexBuffer<vindle::obj::Vertex>::new_static(context, std::move(indexed.vertices)),
            ovra::IndexBuffer(context, std::move(indexed.corners))};
}

std::vector<vindle::obj::Vertex> MeshBuffer::triangles() const {
    std::vector<vindle::obj::Vertex> list;
    list.reserve(corners.count());
    for (std::uint32_t corner : corners.indices()) list.push_back(vertices.records()[corner]);
    return list;
}

vindle::obj::Meshes prepare_obj(std::string_view text) {
    auto meshes = vindle::obj::parse(text);
    auto to_game = [](kimbly::Vec3 v) { return kimbly::Vec3{v.z, v.x, v.y}; };
    for (auto& mesh : meshes | std::views::values) {
        for (auto& vertex : mesh) {
            vertex.a_v = to_game(vertex.a_v);
            vertex.a_vn = to_game(vertex.a_vn);
            vertex.a_vt.y = 1.0f - vertex.a_vt.y;
        }
    }
    vindle::obj::unitize(meshes | std::views::values);
    for (auto& mesh : meshes | std::views::values) vindle::obj::recalculate_normals(mesh);
    return meshes;
}

Obj Obj::load(const ovra::OvraHandle& context, std::string_view text) {
    Obj obj;
    for (auto& [name, mesh] : prepare_obj(text)) {
        obj.meshes.emplace(name, MeshBuffer::new_static(context, mesh));
    }
    return obj;
}

}  // namespace velmora::renderer
