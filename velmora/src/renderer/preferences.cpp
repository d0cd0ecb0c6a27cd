/*
 * Reads renderer preferences from JSON with the generic record reader, then passes any stored
 * camera through CameraControls::held.
 */
#include "velmora/renderer/preferences.hpp"

#include <pakko/json.hpp>

#include "velmora/renderer/camera_controls.hpp"

velmora::renderer::RendererPreferences pakko::Traits<velmora::renderer::RendererPreferences>::from_json(
    const pakko::json::Value& value) {
    auto preferences = pakko::json::detail::record_from_json<velmora::renderer::RendererPreferences>(value);
    // A missing camera stays missing.
    if (preferences.camera) preferences.camera = velmora::renderer::CameraControls::held(*preferences.camera);
    return preferences;
}
