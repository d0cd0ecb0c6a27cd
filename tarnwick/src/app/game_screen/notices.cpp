#include "tarnwick/app/game_screen/notices.hpp"

#include <memory>
#include <utility>

#include <vindle/draw_2d.hpp>
#include <vindle/ui/layout.hpp>

#include "tarnwick/app/config_screen/texts.hpp"

namespace tarnwick::app::game_screen {

namespace {

namespace vui = vindle::ui;

// As dark as the renderer's band behind the players' lines.
constexpr kimbly::ColorF32 BAND_COLOR{0, 0, 0, 0.8f};
constexpr double BAND_MARGIN = 4;

// Fills its box, as wide as it may be.
class Band final : public vui::Widget {
public:
    explicit Band(std::shared_ptr<const vindle::draw_2d::Draw2D> drawer) : drawer_(std::move(drawer)) {
        core_.constraints = {{0, 0}, {1, 0}};
    }

    const vui::WidgetCore& core() const override { return core_; }
    vui::WidgetCore& core_mut() override { return core_; }
    void draw(ovra::Framebuffer& framebuffer) override {
        const auto& box = core_.position;
        drawer_->quad(framebuffer, {float(box.x_min), float(box.x_max), float(box.y_min), float(box.y_max)},
                      BAND_COLOR);
    }

private:
    vui::WidgetCore core_ = vui::WidgetCore::void_core();
    std::shared_ptr<const vindle::draw_2d::Draw2D> drawer_;
};

vui::WidgetBox notice(const vui::Theme& theme, const std::string& line) {
    using namespace config_screen;
    return vui::boxed(
        vui::stack(Band(theme.draw_2d),
                   vui::Padding(BAND_MARGIN, BAND_MARGIN, BAND_MARGIN, BAND_MARGIN,
                                vui::Align({0.5, 0.5}, label(theme, line, CAPTION_SIZE, FAILURE_COLOR)))));
}

}  // namespace

vui::WidgetBox with_notices(const vui::Theme& theme, const std::vector<std::string>& lines, vui::WidgetBox panel) {
    if (lines.empty()) return panel;
    vui::WidgetList column;
    for (const auto& line : lines) column.push_back(notice(theme, line));
    column.push_back(std::move(panel));
    return vui::boxed(vui::Align({0.5, 0}, vui::Column(std::move(column))));
}

}  // namespace tarnwick::app::game_screen
