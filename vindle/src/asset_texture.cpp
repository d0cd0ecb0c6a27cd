#include <climits>
#include <memory>
#include <string>

#include <kimbly/platform/core/error.hpp>
#include <kimbly/platform/files/files.hpp>
#include <stb_image.h>

#include "asset_job.hpp"

namespace vindle::asset {

namespace {

// Waits for the decoded image, then makes the texture inside the poll, on
// the main thread that owns the GL context.
class TextureFuture final : public AssetFuture<ovra::Texture2d> {
public:
    TextureFuture(ovra::OvraHandle context, AssetFutureBox<ovra::Image> image)
        : context_(std::move(context)), image_(std::move(image)) {}

    std::optional<AssetResult<ovra::Texture2d>> poll() override {
        auto image = image_->poll();
        if (!image) return std::nullopt;
        if (!image->ok()) return AssetResult<ovra::Texture2d>(image->error());
        return AssetResult<ovra::Texture2d>(ovra::Texture2d::from_image(context_, std::move(image->value())));
    }

private:
    ovra::OvraHandle context_;
    AssetFutureBox<ovra::Image> image_;
};

}  // namespace

AssetResult<ovra::Image> decode_image(const std::string& path) {
    std::string bytes;
    try {
        bytes = kimbly::platform::read_file(kimbly::platform::place_of(path, kimbly::platform::PlaceFor::Reading));
    } catch (const kimbly::platform::Error& error) {
        // The error names the file as the asset's own message does.
        return AssetError(path, {error.cause()});
    }
    constexpr const char* UNDECODABLE = "the image could not be decoded";
    // The decoder counts bytes in an int: no image it can decode is larger.
    if (bytes.size() > INT_MAX) return AssetError(path, {UNDECODABLE});
    int width = 0;
    int height = 0;
    int channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &width,
                              &height, &channels, 4),
        &stbi_image_free);
    if (!pixels) {
        const char* reason = stbi_failure_reason();
        return AssetError(path, {reason ? reason : UNDECODABLE});
    }
    auto size = kimbly::Vec2Usize{static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height)};
    return ovra::Image{size, std::vector<std::uint8_t>(pixels.get(), pixels.get() + size.x * size.y * 4)};
}

AssetFutureBox<ovra::Texture2d> LoadAsset<ovra::Texture2d>::load(AssetContext& context, std::string path) {
    auto ovra = context.ovra();
    return std::make_unique<TextureFuture>(std::move(ovra),
                                           spawn_load<ovra::Image>(context.thread_pool(), std::move(path), &decode_image));
}

}  // namespace vindle::asset
