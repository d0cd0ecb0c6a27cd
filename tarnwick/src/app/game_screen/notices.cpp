/*
 * Builds the failure notices shown above a panel. Each message becomes a dark band whose text is
 * word-wrapped to the given width, with every row centred. The bands and then the panel are
 * stacked in one column, centred horizontally. wrapped does the wrapping with a measure the caller
 * supplies, so it works for any font and size.
 */
#include "tarnwick/app/game_screen/notices.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include <kimbly/shortened.hpp>
#include <vindle/draw_2d.hpp>
#include <vindle/ui/layout.hpp>

#include "tarnwick/app/config_screen/texts.hpp"

namespace tarnwick::app::game_screen {

namespace {

namespace vui = vindle::ui;

// As dark as the renderer's band behind the players' lines.
constexpr kimbly::ColorF32 BAND_COLOR{0, 0, 0, 0.8f};
// Padding on every side of a band's rows. It is also taken twice off the width left for the text.
constexpr double BAND_MARGIN = 4;

// Fills its box, as wide as it may be.
class Band final : public vui::Widget {
public:
    // The band asks for no minimum size, so the rows beside it in the stack decide how big the box
    // is.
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

// One band for `line`, its rows centred one above the other.
vui::WidgetBox notice(const vui::Theme& theme, const std::string& line, double width) {
    using namespace config_screen;
    const auto measure = [&](std::string_view text) { return double(theme.font->measure(text, CAPTION_SIZE).width()); };
    vui::WidgetList rows;
    // Rows are wrapped to the band width less the padding on both sides, so the text fits inside
    // the band.
    for (auto& row : wrapped(line, width - 2 * BAND_MARGIN, measure)) {
        rows.push_back(vui::boxed(vui::Align({0.5, 0.5}, label(theme, std::move(row), CAPTION_SIZE, FAILURE_COLOR))));
    }
    return vui::boxed(vui::stack(
        Band(theme.draw_2d),
        vui::Padding(BAND_MARGIN, BAND_MARGIN, BAND_MARGIN, BAND_MARGIN, vui::Column(std::move(rows)))));
}

}  // namespace

vui::WidgetBox with_notices(const vui::Theme& theme, const std::vector<std::string>& lines, double width,
                            vui::WidgetBox panel) {
    // With no notices the panel is returned as given, without the extra column and alignment.
    if (lines.empty()) return panel;
    vui::WidgetList column;
    for (const auto& line : lines) column.push_back(notice(theme, line, width));
    column.push_back(std::move(panel));
    return vui::boxed(vui::Align({0.5, 0}, vui::Column(std::move(column))));
}

std::vector<std::string> wrapped(std::string_view text, double width,
                                 const std::function<double(std::string_view)>& measure) {
    std::vector<std::string> rows;
    // Splits on single spaces, so two spaces in a row give an empty word. Empty text ends the loop
    // at once and gives no rows. Each pass starts just past the space that ended the previous
    // word.
    for (std::size_t start = 0, end = 0; end != text.size(); start = end + 1) {
        end = std::min(text.find(' ', start), text.size());
        const std::string_view word = text.substr(start, end - start);
        // Greedy filling: a word joins the last row when the joined text still measures within
        // width. For example, with width 100, "aa bb" measuring 90 stays on one row.
        if (!rows.empty()) {
            std::string longer = rows.back() + ' ' + std::string(word);
            if (measure(longer) <= width) {
                rows.back() = std::move(longer);
                continue;
            }
        }
        // A word too wide to stand alone is shortened to fit, never split over rows.
        rows.push_back(kimbly::shortened(word, width, measure));
    }
    return rows;
}

}  // namespace tarnwick::app::game_screen
