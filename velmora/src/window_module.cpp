// The window's module: its one exported function hands the executable the
// window's entry (velmora/lib/window_module.hpp).
#include "velmora/app/window.hpp"
#include "velmora/lib/window_module.hpp"

extern "C" [[gnu::visibility("default")]] velmora::WindowEntry* velmora_window_entry() {
    return &velmora::run_window;
}
