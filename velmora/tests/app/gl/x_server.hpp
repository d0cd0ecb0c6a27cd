#pragma once
// An X server of the test's own, so that no other test's window covers the
// one it looks at.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <signal.h>

#include <fmt/format.h>

#include <kimbly/platform/paths/program_lookup.hpp>
#include <kimbly/platform/processes/child.hpp>
#include <pakko/io.hpp>
#include <test_support/files.hpp>
#include <test_support/output_files.hpp>
#include <test_support/scratch_folder.hpp>
#include <test_support/waits.hpp>

namespace velmora::testing {

class XServer {
public:
    XServer() {
        if (!kimbly::platform::find_program("Xvfb")) return;
        // The server picks a free display and prints its number.
        const auto number_file = scratch_ / "display";
        const kimbly::platform::Command command = test_support::output_in_files(
            {"Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-noreset", "-nolisten", "tcp"}}, number_file);
        try {
            server_ = std::make_unique<kimbly::platform::Child>(
                command, kimbly::platform::Redirects{.error = kimbly::platform::stdio::Null{}});
        } catch (const pakko::IoError&) {
            return;
        }
        std::string number;
        test_support::poll_until([&] {
            number = test_support::read_file(number_file);
            // A server that could not start prints nothing, and is gone.
            return number.ends_with('\n') || ::kill(server_->pid(), 0) != 0;
        });
        if (number.ends_with('\n')) display_ = fmt::format(":{}", std::string_view(number).substr(0, number.size() - 1));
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
    test_support::ScratchFolder scratch_{"velmora_x_server_"};
    std::unique_ptr<kimbly::platform::Child> server_;
    std::optional<std::string> display_;
};

}  // namespace velmora::testing
