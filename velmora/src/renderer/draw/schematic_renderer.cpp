/*
 * Draws the game as a flat map. build gathers the frame's instance lists from the model:
 * background, resources, unit and building boxes with their icons, attack lines and fog. plan
 * turns them into an ordered FramePlan of draw steps, and cache_ runs that plan on the
 * framebuffer. The order of the plan.add calls is the layering: clear, board, grid, entities,
 * lines, then fog on top.
 */
#include "velmora/renderer/draw/schematic_renderer.hpp"

#include <algorithm>
#include <cstdint>
#include <span>
#include <ranges>
#include <utility>
#include <vector>

#include <ovra/draw.hpp>

#include "velmora/renderer/fog.hpp"

namespace velmora::renderer::schematic {

namespace {

// Every square is drawn at depth 0.
ez::Instance instance_of(const Square& square) { return {square.center, 0.0f, square.half_size, square.color}; }

std::vector<ez::Instance> instances_of(const std::vector<Square>& squares) {
    std::vector<ez::Instance> instances;
    instances.reserve(squares.size());
    std::ranges::transform(squares, std::back_inserter(instances), instance_of);
    return instances;
}

}  // namespace

// Everything one frame draws, in drawing order.
struct Renderer::Frame {
    // One batch of quads that share a texture.
    struct Quads {
        // None: plain squares.
        const ovra::Texture2d* texture;
        std::vector<ez::Instance> instances;
    };
    // Used for both sides of the grid, so the grid is map_size by map_size cells.
    std::uint64_t map_size = 0;
    // The background and the resources, under the grid.
    std::vector<Quads> board;
    // Boxes and icons, units first, over the grid.
    std::vector<Quads> entities;
    // Read in pairs, each pair making one line.
    std::vector<LinePoint> lines;
    std::vector<ez::Instance> fog;
};

Renderer::Renderer(std::shared_ptr<vindle::Vindle> engine, Assets assets)
    : ez_(engine), assets_(std::move(assets)), cache_(engine->ovra()) {}

// Units and buildings take their textures from separate asset groups.
const ovra::Texture2d& Renderer::texture(Icon icon) const {
    switch (icon) {
        case Icon::Builder: return assets_.unit.builder;
        case Icon::Melee: return assets_.unit.melee;
        case Icon::Ranged: return assets_.unit.ranged;
        case Icon::House: return assets_.buildings.house;
        case Icon::Turret: return assets_.buildings.turret;
    }
    // Only a value outside the listed enumerators reaches this line; it falls back to the builder
    // texture.
    return assets_.unit.builder;
}

void Renderer::draw(const DrawArgs& args) {
    const Frame frame = build(args);
    cache_.draw(plan(args, frame), args.framebuffer);
}

Renderer::Frame Renderer::build(const DrawArgs& args) {
    const model::Model& state = args.state.game;
    // Null when there is no previous state; attack_lines receives it as null.
    const model::Model* previous = args.state.previous ? &args.state.previous->game : nullptr;
    Frame frame;
    frame.map_size = state.map_size;
    // The background is the first batch, so everything else draws over it.
    frame.board.push_back({nullptr, {instance_of(background(state))}});
    frame.board.push_back({nullptr, instances_of(resources(state, log_))});
    // Unit boxes come first, then one batch for each unit icon, then buildings in the same
    // pattern, so that each icon lands over its box.
    frame.entities.push_back({nullptr, instances_of(boxes(state, UNIT_TYPES, log_))});
    for (const IconStep& step : UNIT_ICONS) {
        frame.entities.push_back({&texture(step.icon), instances_of(icons(state, step, log_))});
    }
    frame.entities.push_back({nullptr, instances_of(boxes(state, BUILDING_TYPES, log_))});
    for (const IconStep& step : BUILDING_ICONS) {
        frame.entities.push_back({&texture(step.icon), instances_of(icons(state, step, log_))});
    }
    frame.lines = attack_lines(state, previous, args.state.events, log_);
    // Fog squares are built from the cells that the player filter leaves visible.
    frame.fog = instances_of(fog::fog_squares(fog::visible_cells(state, args.player_filter)));
    return frame;
}

FramePlan Renderer::plan(const DrawArgs& args, const Frame& frame) const {
    ovra::Framebuffer& target = args.framebuffer;
    const camera::Camera& camera = args.camera;
    FramePlan plan(camera, target.size());
    const auto add_quads = [&](const Frame::Quads& quads) {
        // The batch's texture and instances are passed to add beside the step, not captured in it.
        // A null texture selects plain quads.
        plan.add([this, &target, &camera](const ovra::Texture2d* texture, const std::vector<ez::Instance>& instances) {
            if (texture == nullptr) {
                ez_.quads(target, camera, instances);
            } else {
                ez_.textured_quads(target, camera, instances, *texture);
            }
        }, quads.texture, quads.instances);
    };
    // Clears colour and sets depth to 1.0 before any layer is drawn.
    plan.add([&target] { ovra::draw::clear(target, CLEAR_COLOR, 1.0f); });
    std::ranges::for_each(frame.board, add_quads);
    // The grid goes between the board and the entities.
    plan.add([this, &target, &camera](std::uint64_t map_size) {
        ez_.grid(target, camera, map_size, map_size, GRID_COLOR);
    }, frame.map_size);
    std::ranges::for_each(frame.entities, add_quads);
    plan.add([this, &target, &camera](const std::vector<LinePoint>& points) {
        // All attacks in one draw: lines are blended in their order within
        // it, as they were one draw each.
        std::vector<ez::Vertex> lines;
        lines.reserve(points.size());
        // An odd trailing point is dropped: 5 points take 5 / 2 * 2 = 4, which makes 2 lines.
        for (const LinePoint& point : points | std::views::take(points.size() / 2 * 2)) {
            lines.push_back({point.position, 0.0f, {0, 0}, {1, 1}, point.color});
        }
        // Skips the draw when there is no complete pair.
        if (!lines.empty()) ez_.draw(target, camera, std::move(lines), nullptr, ovra::draw_mode::Lines{1.0f});
    }, frame.lines);
    // Fog comes after the lines, so it covers them too.
    plan.add([this, &target, &camera](const std::vector<ez::Instance>& fog) { ez_.quads(target, camera, fog); },
             frame.fog);
    return plan;
}

}  // namespace velmora::renderer::schematic
