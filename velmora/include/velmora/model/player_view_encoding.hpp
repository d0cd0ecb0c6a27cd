#pragma once
// A player's view written straight from the game state: byte for byte what
// writing the built view gives, without first copying every entity it sees.
#include <span>
#include <type_traits>
#include <vector>

#include <pakko/binary.hpp>
#include <pakko/describe.hpp>

#include "velmora/model/model.hpp"
#include "velmora/model/player_view.hpp"
#include "velmora/model/seen_entities.hpp"

namespace velmora::model {

// The fields go in the view's own order; the entity list and the table of
// entity properties, which the view leaves empty, are written from the
// state: the entities from the player's picks, whose count is known before
// the first, so the writer checks room once for the whole list.
template <class W>
void write_player_view(W& writer, const Model& model, usize player_index) {
    const Player& player = viewer_with_index(model, player_index);
    const PlayerView view = player_view_header(model, player);
    pakko::for_each_field<PlayerView>([&](const auto& field) {
        using Value = typename std::remove_cvref_t<decltype(field)>::value_type;
        if constexpr (std::is_same_v<Value, EntityPropertiesTable>) {
            pakko::write(writer, model.entity_properties.value);
        } else if constexpr (std::is_same_v<Value, std::vector<Entity>>) {
            const usize map_size = model.map_size;
            const std::span<const SeenEntity> picks = seen_entities(model, player);
            with_frame(player.index, [&](auto viewer) {
                writer.template write_bounded_list<Entity>(
                    picks, [&](const SeenEntity& seen) { return entity_in_frame(seen, viewer, map_size); });
            });
        } else {
            pakko::write(writer, field.get(view));
        }
    });
}

}  // namespace velmora::model
