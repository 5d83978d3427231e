#pragma once
// The software GL's rasteriser threads: Mesa's llvmpipe reads LP_NUM_THREADS when a display is
// initialised. A headless context may ask for fewer on a display of its own (gpu/context.h); the
// variable is changed for that moment in place, which other threads reading the environment can
// never see half done only while the variable already exists. So main makes it exist before any
// other thread starts, at the count the renderer takes without it. A count the user set stays
// theirs and is never changed.
#include <cstdlib>
#include <string>
#include <thread>

namespace corvanta::gpu {

inline constexpr const char* kRasterizerThreadsVariable = "LP_NUM_THREADS";

// Whether the process set the variable itself, so a display may change it for its own making.
inline bool g_rasterizer_threads_ours = false;

// At the start of main, before any other thread: one per core, none on a single core (the
// software renderer's own choice).
inline void prepare_rasterizer_threads() {
    if (std::getenv(kRasterizerThreadsVariable)) return;
    const unsigned cores = std::thread::hardware_concurrency();
    if (::setenv(kRasterizerThreadsVariable, std::to_string(cores > 1 ? cores : 0).c_str(), 0) == 0)
        g_rasterizer_threads_ours = true;
}

}  // namespace corvanta::gpu
