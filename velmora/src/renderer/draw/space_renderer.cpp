#include "velmora/renderer/draw/space_renderer.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
#include <utility>

#include <kimbly/panic.hpp>
#include <ovra/draw.hpp>

#include "velmora/renderer/fog.hpp"
#include "velmora/renderer/space/effects.hpp"
#include "velmora/renderer/space/fleet.hpp"
#include "velmora/renderer/space/nebulae.hpp"
#include "velmora/renderer/space/stars.hpp"

namespace velmora::renderer::space {

namespace {

// The cloud model's one object.
constexpr const char* CLOUD_MESH = "Cube_Cube.001";

// How far from its centre, on each axis, a glow sprite is drawn. The glow
// fades out to nothing at the edge of its square, and beyond this reach its
// alpha is a step or two of 255, too faint to change a pixel under the
// halo's 0.3; the glows cover most of the board many times over, so the
// corners left out are a fifth of the view's blending.
constexpr float GLOW_REACH = 0.9f;

// Fills a buffer kept between frames with this frame's records: its GL
// store is reused while it is large enough.
template <class T>
ovra::VertexBuffer<T>& refill(ovra::VertexBuffer<T>& buffer, const std::vector<T>& records) {
    buffer.records_mut() = records;
    return buffer;
}

template <class T>
ovra::VertexBuffer<T> empty_buffer(const ovra::OvraHandle& context) {
    return ovra::VertexBuffer<T>::new_dynamic(context, {});
}

// The shown tick plus the fraction of it played.
double shown_time(const CurrentState& state) { return static_cast<double>(state.game.current_tick) + state.t; }

// The player's texture of a model; none for an index beyond the textures.
const ovra::Texture2d* texture_of(const PlayerTextures& textures, const model::Player& player) {
    return player.index < textures.size() ? &textures[player.index] : nullptr;
}

}  // namespace

// Everything one frame draws after the stars, in drawing order.
struct Renderer::Frame {
    struct Models {
        obj::Mesh* mesh;
        const ovra::Texture2d* texture;
        std::vector<ModelPlacement> placements;
    };
    // Ships (body, then trail) and building parts, by type and player.
    std::vector<Models> fleet;
    std::optional<std::vector<Billboard>> bullets;
    Nebulae nebulae;
    std::optional<std::vector<Billboard>> explosions;
    std::vector<Ring> rings;
    model::SightGrid sight;
};

Renderer::Renderer(std::shared_ptr<vindle::Vindle> engine, Assets assets, kimbly::rng::Rng& stars)
    : engine_(engine),
      assets_(std::move(assets)),
      models_(engine->shader_lib(), engine->ovra()),
      sprites_(engine),
      rings_(engine),
      stars_(ovra::VertexBuffer<sprite::Instance>::new_static(engine->ovra(), star_field(stars))),
      fog_(engine->shader_lib(), engine->ovra()),
      cache_(engine->ovra()),
      glow_layer_(engine),
      bullets_(empty_buffer<Billboard>(engine->ovra())),
      explosions_(empty_buffer<Billboard>(engine->ovra())),
      cores_(empty_buffer<obj::InstanceTransform>(engine->ovra())),
      clouds_(empty_buffer<obj::InstanceTransform>(engine->ovra())),
      health_rings_(empty_buffer<Ring>(engine->ovra())) {}

void Renderer::draw(const DrawArgs& args) {
    const Frame frame = build(args);
    // The glows drift and the buildings bob with the shown time: while it
    // moves, no two pictures are the same.
    cache_.draw(plan(args, frame), args.framebuffer, shown_time(args.state));
}

Renderer::Frame Renderer::build(const DrawArgs& args) {
    const Scene scene{args.state, log_};
    const AliveIndex alive(scene, alive_entities(args.state));
    Frame frame;
    add_spaceships(frame, args, alive, model::EntityType::BuilderUnit, assets_.unit.worker);
    add_spaceships(frame, args, alive, model::EntityType::MeleeUnit, assets_.unit.melee);
    add_spaceships(frame, args, alive, model::EntityType::RangedUnit, assets_.unit.ranged);
    add_building(frame, args, scene, alive, assets_.buildings.base_a, model::EntityType::BuilderBase, true);
    add_building(frame, args, scene, alive, assets_.buildings.base_b, model::EntityType::MeleeBase, false);
    add_building(frame, args, scene, alive, assets_.buildings.base_c, model::EntityType::RangedBase, false);
    add_building(frame, args, scene, alive, assets_.buildings.wall, model::EntityType::Wall, false);
    add_building(frame, args, scene, alive, assets_.buildings.turret, model::EntityType::Turret, false);
    add_building(frame, args, scene, alive, assets_.buildings.home, model::EntityType::House, false);
    if (bullets_shown(args.state.t)) frame.bullets = bullets(scene);
    frame.nebulae = nebulae(args.state.game, shown_time(args.state), noise_, log_);
    if (explosions_shown(args.state.t, args.state.previous.has_value())) frame.explosions = explosions(scene);
    frame.rings = health_rings(scene, alive);
    frame.sight = fog::visible_cells(args.state.game, args.player_filter);
    return frame;
}

FramePlan Renderer::plan(const DrawArgs& args, const Frame& frame) {
    ovra::Framebuffer& target = args.framebuffer;
    const camera::Camera& camera = args.camera;
    FramePlan plan(camera, target.size());
    // First, so that the layer is drawn while the picture under it is.
    plan.add([this, &target, &camera](const std::vector<Billboard>& glows) {
        glow_layer_.cover(target.size(), camera, assets_.glow, glows, GLOW_REACH, CLOUD_COLOR_ONE, CLOUD_COLOR_TWO);
    }, frame.nebulae.glows);
    plan.add([this, &target, &camera] {
        ovra::draw::clear(target, BACKGROUND_COLOR, 1.0f);
        sprites_.draw(target, camera, assets_.glow, stars_);
    });
    while (fleet_.size() < frame.fleet.size()) fleet_.push_back(empty_buffer<obj::InstanceTransform>(engine_->ovra()));
    for (std::size_t i = 0; i < frame.fleet.size(); ++i) {
        const Frame::Models& models = frame.fleet[i];
        plan.add([this, &target, &camera, i](obj::Mesh* mesh, const ovra::Texture2d* texture,
                                             const std::vector<ModelPlacement>& placements) {
            models_.draw(target, camera, *mesh, *texture, placements, fleet_[i]);
        }, models.mesh, models.texture, models.placements);
    }
    if (frame.bullets) {
        plan.add([this, &target, &camera](const std::vector<Billboard>& bullets) {
            sprites_.draw(target, camera, assets_.bullet, refill(bullets_, bullets));
        }, *frame.bullets);
    }
    plan.add([this, &target, &camera](const std::vector<obj::Instance>& cores, const std::vector<obj::Instance>& clouds) {
        draw_resources(target, camera, cores, clouds);
    }, frame.nebulae.cores, frame.nebulae.clouds);
    if (frame.explosions) {
        plan.add([this, &target, &camera](const std::vector<Billboard>& explosions) {
            sprites_.draw(target, camera, assets_.explosion, refill(explosions_, explosions));
        }, *frame.explosions);
    }
    plan.add([this, &target, &camera](const std::vector<Ring>& rings) {
        rings_.draw(target, camera, refill(health_rings_, rings));
    }, frame.rings);
    plan.add([this, &target, &camera](const model::SightGrid& sight) { fog_.draw(target, camera, sight); }, frame.sight);
    return plan;
}

void Renderer::add_spaceships(Frame& frame, const DrawArgs& args, const AliveIndex& alive, model::EntityType type,
                              Spaceship& ship) {
    for (const model::Player& player : args.state.game.players.iter()) {
        const ovra::Texture2d* texture = texture_of(ship.textures, player);
        if (texture == nullptr) continue;
        ShipPlacements ships = spaceships(alive, type, player);
        frame.fleet.push_back({&ship.spaceship, texture, std::move(ships.bodies)});
        if (ship.trail) frame.fleet.push_back({&*ship.trail, &ship.trail_texture, std::move(ships.trails)});
    }
}

void Renderer::add_building(Frame& frame, const DrawArgs& args, const Scene& scene, const AliveIndex& alive,
                            Building& building, model::EntityType type, bool spin) {
    const std::size_t part_count = building.parts.size();
    for (const model::Player& player : args.state.game.players.iter()) {
        const ovra::Texture2d* texture = texture_of(building.textures, player);
        if (texture == nullptr) continue;
        for (std::size_t part = 0; part < part_count; ++part) {
            frame.fleet.push_back({&building.parts[part].second, texture,
                                   building_parts(scene, alive, type, player, part, part_count, spin)});
        }
    }
}

void Renderer::draw_resources(ovra::Framebuffer& target, const camera::Camera& camera,
                              const std::vector<obj::Instance>& cores, const std::vector<obj::Instance>& clouds) {
    // The glows were drawn into their layer by the frame's first draw.
    glow_layer_.lay(target, CLOUD_COLOR_ONE, CLOUD_COLOR_TWO);
    const auto cloud = assets_.cloud.meshes.find(CLOUD_MESH);
    if (cloud == assets_.cloud.meshes.end()) kimbly::panic("no entry found for key");
    models_.draw_untextured(target, camera, cloud->second, cores, cores_);
    models_.draw_untextured(target, camera, cloud->second, clouds, clouds_);
}

}  // namespace velmora::renderer::space
