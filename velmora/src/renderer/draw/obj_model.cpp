/*
 * Turns OBJ text into meshes ready for the game. prepare_obj parses the text, moves every vertex
 * from the file's axes into the game's, flips texture rows, unitizes the whole set and rebuilds
 * normals. Obj::load then uploads each named mesh as a static buffer, and bounds_of measures the
 * box around a mesh's vertices.
 */
#include "velmora/renderer/draw/obj_model.hpp"

#include <algorithm>
#include <ranges>

namespace velmora::renderer {

space::obj::MeshBounds bounds_of(std::span<const vindle::obj::Vertex> vertices) {
    // An empty span gives a default-constructed box.
    if (vertices.empty()) return {};
    // Seeding both corners from the first vertex means no infinities are needed; the loop then
    // compares that vertex with itself once.
    space::obj::MeshBounds bounds{vertices.front().a_v, vertices.front().a_v};
    for (const vindle::obj::Vertex& vertex : vertices) {
        const kimbly::Vec3 v = vertex.a_v;
        // Compared rather than through fmin and fmax, which are calls into
        // libm: the fleet's meshes are measured at every draw.
        bounds.low = {std::min(bounds.low.x, v.x), std::min(bounds.low.y, v.y), std::min(bounds.low.z, v.z)};
        bounds.high = {std::max(bounds.high.x, v.x), std::max(bounds.high.y, v.y), std::max(bounds.high.z, v.z)};
    }
    return bounds;
}

vindle::obj::Meshes prepare_obj(std::string_view text) {
    auto meshes = vindle::obj::parse(text);
    // Reorders the axes so that file (x, y, z) becomes game (z, x, y), e.g. (1, 2, 3) becomes (3,
    // 1, 2); normals get the same swap so they stay matched to the positions.
    auto to_game = [](kimbly::Vec3 v) { return kimbly::Vec3{v.z, v.x, v.y}; };
    for (auto& mesh : meshes | std::views::values) {
        for (auto& vertex : mesh) {
            vertex.a_v = to_game(vertex.a_v);
            vertex.a_vn = to_game(vertex.a_vn);
            // Flips V so that v = 0.25 becomes 0.75 and v = 1 becomes 0.
            vertex.a_vt.y = 1.0f - vertex.a_vt.y;
        }
    }
    // Runs after the axis swap, on the whole set of meshes rather than one mesh at a time.
    vindle::obj::unitize(meshes | std::views::values);
    // Normals are rebuilt from the final positions, after both the swap and unitize.
    for (auto& mesh : meshes | std::views::values) vindle::obj::recalculate_normals(mesh);
    return meshes;
}

Obj Obj::load(const ovra::OvraHandle& context, std::string_view text) {
    Obj obj;
    for (auto& [name, mesh] : prepare_obj(text)) {
        // Each mesh is moved into its buffer, since the prepared map is a temporary.
        obj.meshes.emplace(name, MeshBuffer::new_static(context, std::move(mesh)));
    }
    return obj;
}

}  // namespace velmora::renderer
