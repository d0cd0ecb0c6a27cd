/*
 * Uploads a fixed list of 32-bit indices once, as a static element buffer, when the object is
 * built.
 */
#include "ovra/index_buffer.hpp"

#include <algorithm>

#include "ovra/gl_constants.hpp"

namespace ovra {

IndexBuffer::IndexBuffer(OvraHandle context, std::vector<std::uint32_t> indices)
    : indices_(std::move(indices)), raw_(std::move(context), gl::STATIC_DRAW, gl::ELEMENT_ARRAY_BUFFER) {
    // One past the largest index: indices 0, 5, 2 need 6 records; an empty list leaves the
    // default.
    if (!indices_.empty()) records_needed_ = std::size_t{*std::ranges::max_element(indices_)} + 1;
    const std::uint64_t bytes = indices_.size() * sizeof(std::uint32_t);
    raw_.upload(indices_.data(), bytes, bytes);
}

}  // namespace ovra
