/*
 * A row widget that shows a label beside a button and centres the pair in its box, cutting the
 * label short when it doesn't fit. calc_constraints reads the button's minimum size, so the
 * button's own constraints must be computed first. layout_children then picks the shown text and
 * places both parts, and draw paints only the label from the text and box that layout stored.
 */
#include "tarnwick/app/config_screen/start_line.hpp"

#include <algorithm>

#include <kimbly/shortened.hpp>

namespace tarnwick::app::config_screen {

StartLine::StartLine(std::string label, std::shared_ptr<const vindle::font::Font> font, float size,
                     kimbly::ColorF32 color, double gap, vindle::ui::WidgetBox button)
    : label_(std::move(label)),
      font_(std::move(font)),
      size_(size),
      color_(color),
      gap_(gap),
      button_(std::move(button)) {}

vindle::ui::Text StartLine::text(std::string shown) const {
    return vindle::ui::Text(std::move(shown), font_, size_, color_);
}

// Each call builds a throwaway Text and computes its constraints, so measuring lays the text out
// again every time.
double StartLine::width_of(std::string_view shown) const {
    auto label = text(std::string(shown));
    label.calc_constraints();
    return label.core().constraints.min_size.x;
}

void StartLine::calc_constraints() {
    const auto& button = button_->core().constraints.min_size;
    // The minimum width asks only for room for the ellipsis when that is narrower than the full
    // label, because layout_children can shorten the label down to it. The height is the larger of
    // the font size and the button height.
    const double label = std::min(width_of(label_), width_of(kimbly::ELLIPSIS));
    core_.constraints = {{label + gap_ + button.x, std::max(double(size_), button.y)}, {1, 0}};
}

void StartLine::layout_children() {
    const auto& box = core_.position;
    const double button = button_->core().constraints.min_size.x;
    shown_ = kimbly::shortened(label_, box.width() - gap_ - button, [this](std::string_view s) { return width_of(s); });
    const double label = width_of(shown_);
    // The label, gap and button are centred as one block. For example, a box 300 wide with label
    // 100, gap 10 and button 40 gives x = x_min + (300 - 150) / 2 = x_min + 75.
    const double x = box.x_min + (box.width() - (label + gap_ + button)) / 2;
    label_box_ = {x, x + label, box.y_min, box.y_max};
    const double button_x = x + label + gap_;
    button_->core_mut().position = {button_x, button_x + button, box.y_min, box.y_max};
}

void StartLine::draw(ovra::Framebuffer& framebuffer) {
    auto label = text(shown_);
    label.core_mut().position = label_box_;
    label.draw(framebuffer);
}

}  // namespace tarnwick::app::config_screen
