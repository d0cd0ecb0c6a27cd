#pragma once
// The line that says how the game starts: the start label, then the "Load
// game state" button. A loaded state's file name may be far wider than the
// window; the label is then shortened (kimbly::shortened), so that the line
// fits the width the screen has and the button stays where it can be
// clicked. A label that fits is shown whole, and the line is centred.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <kimbly/color.hpp>
#include <vindle/font.hpp>
#include <vindle/ui/text.hpp>
#include <vindle/ui/widget.hpp>

namespace tarnwick::app::config_screen {

class StartLine final : public vindle::ui::Widget {
public:
    // `gap`: the space between the label and the button.
    StartLine(std::string label, std::shared_ptr<const vindle::font::Font> font, float size, kimbly::ColorF32 color,
              double gap, vindle::ui::WidgetBox button);

    const vindle::ui::WidgetCore& core() const override { return core_; }
    vindle::ui::WidgetCore& core_mut() override { return core_; }
    // Asks for the button and the ellipsis, and for all the width there is,
    // so that the screen tells it how much that is.
    void calc_constraints() override;
    void layout_children() override;
    void draw(ovra::Framebuffer& framebuffer) override;
    void walk_children_mut(const std::function<void(vindle::ui::Widget&)>& visit) override { visit(*button_); }

    // The label as this layout shows it.
    const std::string& shown_label() const { return shown_; }

private:
    // The label's text drawn in the theme's way; its width is the one a
    // label asks for.
    vindle::ui::Text text(std::string shown) const;
    double width_of(std::string_view shown) const;

    vindle::ui::WidgetCore core_ = vindle::ui::WidgetCore::void_core();
    std::string label_;
    std::shared_ptr<const vindle::font::Font> font_;
    float size_;
    kimbly::ColorF32 color_;
    double gap_;
    vindle::ui::WidgetBox button_;
    std::string shown_;
    kimbly::AabbF64 label_box_{0, 0, 0, 0};
};

}  // namespace tarnwick::app::config_screen
