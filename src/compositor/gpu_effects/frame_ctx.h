#pragma once
// The time record of one effect frame, shared by the preview and the export.
#include <cmath>
#include <cstdint>

#include "core/numeric.h"
#include "kelvo/engine/effect.h"

namespace corvanta::compositor::gpu_effects {

using FrameCtx = kelvo::FrameTime;

// 60 Hz: the playhead time (0 when not finite or negative), its rounded frame and 1/60 s.
[[nodiscard]] inline FrameCtx frame_ctx_at(double time_seconds) {
    FrameCtx ctx;
    ctx.time_seconds = std::isfinite(time_seconds) && time_seconds > 0.0 ? time_seconds : 0.0;
    ctx.frame_index = saturating_cast<std::uint64_t>(std::round(ctx.time_seconds * 60.0));
    ctx.dt_seconds = 1.0f / 60.0f;
    return ctx;
}

[[nodiscard]] inline bool same_frame(const FrameCtx& a, const FrameCtx& b) {
    return a.time_seconds == b.time_seconds && a.frame_index == b.frame_index && a.dt_seconds == b.dt_seconds;
}

}  // namespace corvanta::compositor::gpu_effects
