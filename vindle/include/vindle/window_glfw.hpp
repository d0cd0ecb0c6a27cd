#pragma once
// The window over GLFW, with its GL context current on the calling thread.
// Key repeats are delivered as presses marked as repeats, so that a held key
// steps what a press steps (playback).
#include <string>
#include <vector>

#include <ovra/context.hpp>

#include "vindle/window.hpp"

struct GLFWwindow;

namespace vindle::window {

class GlfwWindow : public Window {
public:
    // Stops the program when the window or its context can't be made.
    GlfwWindow(const std::string& title, bool vsync);
    ~GlfwWindow() override;
    GlfwWindow(const GlfwWindow&) = delete;
    GlfwWindow& operator=(const GlfwWindow&) = delete;

    // The GL context made with the window.
    const ovra::OvraHandle& ovra() const { return ovra_; }

    // As read after the frame's events were collected: asking the window
    // system costs a round trip to the display server, and a frame asks
    // for the size once per draw call.
    kimbly::Vec2Usize real_size() const override { return size_; }
    void set_fullscreen(bool fullscreen) override;

protected:
    void present() override;
    std::vector<RawEvent> collect() override;

private:
    friend struct GlfwCallbacks;

    GLFWwindow* window_ = nullptr;
    ovra::OvraHandle ovra_;
    void read_size();

    std::vector<RawEvent> pending_;
    kimbly::Vec2Usize size_{0, 0};
    // Where the window was before it went fullscreen.
    int saved_x_ = 0, saved_y_ = 0, saved_width_ = 0, saved_height_ = 0;
};

}  // namespace vindle::window
