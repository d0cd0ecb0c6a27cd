#include "velmora/model/debug_fit.hpp"

#include <string>
#include <variant>
#include <vector>

namespace velmora::model {

std::size_t utf8_prefix_length(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) return text.size();
    std::size_t length = max_bytes;
    // Continuation bytes are 10xxxxxx; the cut goes before the character they belong to.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    return length;
}

namespace {

// A new string: resizing would keep the whole received buffer behind the cut.
void cut_text(std::string& text) {
    const std::size_t length = utf8_prefix_length(text, MAX_TEXT_BYTES);
    if (length < text.size()) text = std::string(text, 0, length);
}

// What a heap block of `bytes` costs beside them: glibc's header and the
// rounding to its 16-byte steps.
constexpr std::uint64_t ALLOCATION_OVERHEAD = 16;

std::uint64_t heap_bytes(const std::string& text) {
    // A short string lives inside the record.
    if (text.capacity() <= std::string().capacity()) return 0;
    return text.capacity() + 1 + ALLOCATION_OVERHEAD;
}

template <class T>
std::uint64_t heap_bytes(const std::vector<T>& list) {
    if (list.capacity() == 0) return 0;
    return list.capacity() * sizeof(T) + ALLOCATION_OVERHEAD;
}

}  // namespace

void fit_to_screen(DebugData& data) {
    if (auto* log = std::get_if<DebugData::Log>(&data.value)) cut_text(log->text);
    if (auto* placed = std::get_if<DebugData::PlacedText>(&data.value)) cut_text(placed->text);
}

std::uint64_t held_bytes(const DebugData& data) {
    return sizeof(DebugData) + std::visit(
                                   [](const auto& item) -> std::uint64_t {
                                       if constexpr (requires { item.vertices; }) return heap_bytes(item.vertices);
                                       else return heap_bytes(item.text);
                                   },
                                   data.value);
}

}  // namespace velmora::model
