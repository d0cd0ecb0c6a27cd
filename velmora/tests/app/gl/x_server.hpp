#pragma once
// An X server of the test's own, so that no other test's window covers the
// one it looks at.
#include <memory>
#include <optional>
#include <string>

#include <kimbly/platform/processes/child.hpp>
#include <pakko/io.hpp>

namespace velmora::testing {

class XServer {
public:
    XServer() {
        // The server picks a free display and prints its number.
        const kimbly::platform::Command command{
            "Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}};
        try {
            server_ = std::make_unique<kimbly::platform::Child>(
                command, kimbly::platform::Redirects{.output = kimbly::platform::stdio::Piped{},
                                                     .error = kimbly::platform::stdio::Null{}});
            const std::string number = server_->read_output_line();
            if (!number.empty()) display_ = ":" + number;
        } catch (const pakko::IoError&) {
        }
    }
    ~XServer() {
        // Asked to end, the server removes its lock and socket files.
        if (server_ && server_->terminate()) {
            try {
                server_->wait();
            } catch (const pakko::IoError&) {
            }
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // ":N", none when the server did not start.
    const std::optional<std::string>& display() const { return display_; }

private:
    std::unique_ptr<kimbly::platform::Child> server_;
    std::optional<std::string> display_;
};

}  // namespace velmora::testing
