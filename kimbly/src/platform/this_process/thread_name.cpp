#include "kimbly/platform/this_process/thread_name.hpp"

#include <pthread.h>

#include <string>

namespace kimbly::platform {

void name_this_thread(std::string_view name) {
    // Longer names are refused whole, so they are cut to what the kernel keeps.
    const std::string kept(name.substr(0, 15));
    pthread_setname_np(pthread_self(), kept.c_str());
}

}  // namespace kimbly::platform
