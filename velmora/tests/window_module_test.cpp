// Loading the window's module: each way it can be missing or wrong gives the
// window's error with its reason, never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

#include <unistd.h>

#include "velmora/lib/window_module.hpp"

namespace {

namespace fs = std::filesystem;

TEST(WindowModule, AMissingOrUnfitModuleGivesTheWindowsErrorAndTheReason) {
    const fs::path dir = fs::temp_directory_path() / ("window_module_test_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "text.so") << "not a module\n";
    struct Case {
        const char* name;
        fs::path path;
        std::string reason_part;
    };
    const Case cases[] = {
        {"missing", dir / "velmora-window.so", "velmora-window.so"},
        {"not a library", dir / "text.so", "text.so"},
        // A real library, but not the window's.
        {"no entry", "libm.so.6", "velmora_window_entry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto loaded = velmora::load_window_module(c.path);
        const auto* error = std::get_if<velmora::RunError>(&loaded);
        ASSERT_NE(error, nullptr);
        ASSERT_EQ(error->causes.size(), 2u);
        EXPECT_EQ(error->causes[0], "The window is not available");
        EXPECT_NE(error->causes[1].find(c.reason_part), std::string::npos) << error->causes[1];
    }
    fs::remove_all(dir);
}

}  // namespace
