#pragma once
// One headless GL context per bench program, current again on every call; never a window.
#include <cstdlib>
#include <utility>

#include "gpu/context.h"

namespace bench {

inline corvanta::gpu::HeadlessContext& gl_context() {
    static auto ctx = [] {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        auto c = corvanta::gpu::HeadlessContext::create();
        if (!c) std::abort();
        return std::move(*c);
    }();
    if (!ctx->make_current()) std::abort();
    return *ctx;
}

}  // namespace bench
