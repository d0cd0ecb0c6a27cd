#pragma once
// The viewer's whole asset set, loaded for display tests that draw a view.
#include <stdexcept>
#include <utility>

#include <vindle/context.hpp>
#include <vindle/testing/asset_fixture.hpp>

#include "velmora/renderer/draw/assets.hpp"

namespace velmora::testing {

inline renderer::Assets load_viewer_assets(vindle::Vindle& engine) {
    auto future = vindle::asset::LoadAsset<renderer::Assets>::load(engine, VELMORA_ASSETS_DIR);
    auto result = asset_test::wait(*future);
    if (!result.ok()) throw std::runtime_error(result.error().what());
    return std::move(result.value());
}

}  // namespace velmora::testing
