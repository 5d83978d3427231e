#pragma once
// An effect's offscreen colour target, and the GL state an offscreen render must leave as found.
#include <cstdint>

#include "core/result.h"
#include "gpu/resources.h"
#include "kelvo/engine/effect.h"

namespace corvanta::compositor::gpu_effects {

struct OffscreenTarget {
    gpu::Texture texture;
    gpu::Framebuffer framebuffer;
    [[nodiscard]] std::uint32_t width() const { return texture.width(); }
    [[nodiscard]] std::uint32_t height() const { return texture.height(); }
    [[nodiscard]] kelvo::TargetView view() const { return {framebuffer.id(), width(), height(), framebuffer.generation()}; }
};

// Transparent, Rgba8, the size as given.
[[nodiscard]] Result<OffscreenTarget> make_offscreen_target(std::uint32_t width, std::uint32_t height, std::string_view label);

// While alive: offscreen conventions (upper-left clip origin); restores the bound draw
// framebuffer, the viewport, the scissor test and the clip origin when it goes.
class OffscreenScope {
public:
    OffscreenScope();
    ~OffscreenScope();
    OffscreenScope(const OffscreenScope&) = delete;
    OffscreenScope& operator=(const OffscreenScope&) = delete;

private:
    int framebuffer_ = 0;
    int viewport_[4]{};
    int clip_origin_ = 0;
    int clip_depth_ = 0;
    bool scissor_ = false;
    bool blend_ = false;
};

}  // namespace corvanta::compositor::gpu_effects
