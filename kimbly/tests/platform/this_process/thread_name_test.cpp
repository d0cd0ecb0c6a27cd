#include "kimbly/platform/this_process/thread_name.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <thread>

namespace {

// The kernel refuses a name longer than it keeps, so a long name is cut to
// its first 15 bytes rather than lost.
TEST(ThreadName, TheThreadCarriesTheNameOrItsFirstFifteenBytes) {
    struct Case {
        std::string given;
        std::string shown;
    };
    for (const Case& c : {Case{"saver", "saver"}, Case{"fifteen-bytes-x", "fifteen-bytes-x"},
                          Case{"a-name-longer-than-the-kernel-keeps", "a-name-longer-t"}}) {
        std::string shown;
        std::thread([&] {
            kimbly::platform::name_this_thread(c.given);
            char name[16] = {};
            pthread_getname_np(pthread_self(), name, sizeof name);
            shown = name;
        }).join();
        EXPECT_EQ(shown, c.shown) << c.given;
    }
}

}  // namespace
