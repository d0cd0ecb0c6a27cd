// loader_allocations <module>: does what the display tests make the loader
// do, then runs the leak check as they end. With thread-local storage left
// out of its search (cmake/package.cmake says why), the loader's own
// allocations look like leaks, and cmake/gl-leak-check.supp suppresses
// them by the names of the loader's functions. Only the C library's debug
// symbols give those names; without them every display test would fail on
// a report of bare loader addresses, so this check, which they wait for,
// fails first and says what is missing.
#include <dlfcn.h>
#include <execinfo.h>
#include <sanitizer/lsan_interface.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <module>\n", argv[0]);
        return 2;
    }
    // Opened into the global scope, which grows the loader's table of it,
    // and read per thread, as the GL driver is.
    void* module = dlopen(argv[1], RTLD_NOW | RTLD_GLOBAL);
    if (!module) {
        std::fprintf(stderr, "cannot open %s: %s\n", argv[1], dlerror());
        return 2;
    }
    const auto value_of_this_thread = reinterpret_cast<int* (*)()>(dlsym(module, "value_of_this_thread"));
    if (!value_of_this_thread || *value_of_this_thread() != 1) {
        std::fprintf(stderr, "%s holds no value per thread\n", argv[1]);
        return 2;
    }
    // The first backtrace, which a fatal stop's report carries, opens the
    // unwinder's library.
    void* frames[4];
    backtrace(frames, 4);
    if (__lsan_do_recoverable_leak_check() == 0) return 0;
    std::fputs("The loader's own allocations above were not suppressed: the display tests' leak check names the "
               "loader's functions only with the C library's debug symbols (install libc6-dbg, as "
               "scripts/install-deps --toolchains does), or cmake/gl-leak-check.supp no longer names them.\n",
               stderr);
    // The check at exit would only repeat the report.
    _exit(1);
}
