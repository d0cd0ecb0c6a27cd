// The view encoder, in a unit of its own: the build compiles it without the
// straight-line vectoriser (see velmora/CMakeLists.txt).
#include <tarnwick/player/encode_buffer.hpp>

#include "velmora/game.hpp"
#include "velmora/model/player_view_encoding.hpp"

using Traits = tarnwick::GameTraits<velmora::model::Model>;

// Thousands of small fields: with every step inlined, none costs a call.
[[gnu::flatten]] void Traits::encode_player_view(const Model& model, std::size_t player_index,
                                                 tarnwick::player::EncodeBuffer& out) {
    out.append([&](auto& writer) { velmora::model::write_player_view(writer, model, player_index); });
}
