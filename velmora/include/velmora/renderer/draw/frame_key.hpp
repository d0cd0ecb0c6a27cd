#pragma once
// What a view's picture was drawn from, summed up: the bytes of every
// instance list the view hands the GPU, the textures and meshes it binds,
// the camera's matrices and the framebuffer size. Equal keys mean an equal
// picture (see FrameCache).
#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include <kimbly/vec2.hpp>

#include "velmora/camera.hpp"

namespace velmora::renderer {

class FrameKey {
public:
    // The records' bytes and their number, so that neighbouring lists cannot
    // trade records unnoticed. Records must have no padding, as every
    // instance record of the views has (their sizes are tested).
    template <class T>
    FrameKey& add_records(std::span<const T> records) {
        static_assert(std::is_trivially_copyable_v<T>);
        add_value(records.size());
        append(std::as_bytes(records));
        return *this;
    }
    // One value without padding, such as a size or the address of a texture.
    template <class T>
    FrameKey& add_value(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        append(std::as_bytes(std::span<const T, 1>(&value, 1)));
        return *this;
    }
    // The camera's matrices at `framebuffer_size`, and that size.
    FrameKey& add_camera(const camera::Camera& camera, kimbly::Vec2Usize framebuffer_size);

    bool operator==(const FrameKey&) const = default;

private:
    // Out of line: inlined into a caller, GCC 12 at -O2 mistakes the copy
    // for an overflow of an empty vector.
    void append(std::span<const std::byte> bytes);

    std::vector<std::byte> bytes_;
};

// How a value goes into a key: a list by its records, a text by its
// characters, one plain value (a size, a flag, the address of an asset) by
// its bytes. A type of another kind gives its own overload, found beside
// the type or here.
template <class T>
void add_to_key(FrameKey& key, const std::vector<T>& records) {
    key.add_records(std::span(records));
}
inline void add_to_key(FrameKey& key, std::string_view text) { key.add_records(std::span(text)); }
template <class T>
    requires std::is_trivially_copyable_v<T>
void add_to_key(FrameKey& key, const T& value) {
    key.add_value(value);
}

}  // namespace velmora::renderer
