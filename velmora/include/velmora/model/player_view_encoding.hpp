#pragma once
// A player's view written straight from the game state: byte for byte what
// writing the built view gives, without first copying every entity it sees.
#include <array>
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
// state. The writer checks room once for the whole list of entities: with
// fog, that of the player's picks, whose count is known before the first;
// without it, that of every entity, each written if the player sees it.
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
            if (!model.fog_of_war) {
                // Seen or not is known from each entity alone: no list of
                // picks is made to be walked again.
                const std::array<usize, ENTITY_TYPE_COUNT> sizes = square_sizes(model);
                const auto size_of = [&](const Entity& entity) {
                    return sizes.at(static_cast<std::size_t>(entity.entity_type));
                };
                with_frame(player.index, [&](auto viewer) {
                    writer.template write_bounded_list_where<Entity>(
                        model.entities.iter(),
                        [&](const Entity& entity) {
                            return seen_without_fog(entity, size_of(entity), player.id, map_size);
                        },
                        [&](const Entity& entity) {
                            return entity_in_frame(entity, size_of(entity), viewer, map_size);
                        });
                });
                return;
            }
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
