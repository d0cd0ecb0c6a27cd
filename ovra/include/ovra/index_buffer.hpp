#pragma once
// The corners of a draw's primitives as indices into its per-vertex
// records, so that a vertex shared by several primitives is stored, and on
// a software renderer shaded, once instead of once for every corner. Fixed
// when made: meshes are indexed once, when they are loaded.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ovra/vertex_buffer.hpp"

namespace ovra {

class IndexBuffer {
public:
    // The indices, uploaded at once into a GL element array buffer.
    IndexBuffer(OvraHandle context, std::vector<std::uint32_t> indices);

    const std::vector<std::uint32_t>& indices() const { return indices_; }
    std::size_t count() const { return indices_.size(); }
    // How many records a draw must have for every index to name one: the
    // largest index plus one, or 0 for no indices.
    std::size_t records_needed() const { return records_needed_; }
    const RawBuffer& raw_buffer() const { return raw_; }

private:
    std::vector<std::uint32_t> indices_;
    std::size_t records_needed_ = 0;
    RawBuffer raw_;
};

}  // namespace ovra
