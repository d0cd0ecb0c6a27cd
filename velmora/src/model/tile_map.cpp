/*
 * Fills a tile map by placing each entity over the square its type's size gives. The square comes
 * either from a model's size and entities, or from a given size, entity span and property table.
 */
#include "velmora/model/tile_map.hpp"

#include "velmora/model/model.hpp"

namespace velmora::model {

void TileMap::refill(const Model& model) {
    // The grid is cleared to the model's size before any placement, so a refilled map keeps
    // nothing from its last fill.
    clear(model.map_size);
    const PropertiesByType properties(model.entity_properties.value);
    for (const auto& entity : model.entities.iter()) place(entity, properties.at(entity.entity_type).size);
}

TileMap TileMap::get(const Model& model) {
    TileMap map;
    map.refill(model);
    return map;
}

TileMap TileMap::get_with(usize map_size, std::span<const Entity> entities, const EntityPropertiesTable& properties) {
    TileMap map(map_size);
    const PropertiesByType by_type(properties);
    for (const auto& entity : entities) map.place(entity, by_type.at(entity.entity_type).size);
    return map;
}

}  // namespace velmora::model
