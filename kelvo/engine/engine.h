#pragma once
// Runs an ordered list of effects against one colour target per frame.
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "core/result.h"
#include "kelvo/engine/effect.h"
#include "kelvo/engine/globals.h"
#include "kelvo/engine/resource_pool.h"
#include "kelvo/engine/scheduler.h"

namespace kelvo {

// SipHash-1-3 with both keys zero over each effect id (8 bytes LE), then the bit patterns of the
// resolution's x and y (4 bytes LE each).
[[nodiscard]] std::uint64_t effect_set_signature(std::span<const EffectSlot> slots, std::array<float, 2> resolution);
[[nodiscard]] std::uint64_t siphash13(std::span<const std::uint8_t> bytes);

inline constexpr std::string_view k_run_unprepared =
    "KelvoEngine::run: engine has not been prepared. Call `prepare()` with the same effect set and resolution first.";
inline constexpr std::string_view k_run_mismatch =
    "KelvoEngine::run: effect set or resolution differs from the last prepare. Call `prepare()` again after "
    "adding/removing effects or resizing.";

class KelvoEngine {
public:
    // Needs a current GL context; the engine's GL objects belong to it.
    [[nodiscard]] static corvanta::Result<std::unique_ptr<KelvoEngine>> create(gpu::Format color_format);

    [[nodiscard]] EngineStatus prepare(std::span<const EffectSlot> slots, std::array<float, 2> resolution);
    // Refused (an error value, nothing drawn) when never prepared or prepared for another set or size.
    [[nodiscard]] corvanta::Status run(std::span<const EffectSlot> slots, const TargetView& target, const FrameTime& time,
                                       const FrameTarget& frame, void* host_data = nullptr);
    // The next run prepares again. The pool's textures and buffers go too unless `keep_resources`,
    // for a chain whose effects clear what they draw into on every run.
    void invalidate(bool keep_resources = false);

    [[nodiscard]] ResourcePool& pool() { return pool_; }
    [[nodiscard]] const EffectSchedule& schedule() const { return schedule_; }
    [[nodiscard]] bool prepared() const { return prepared_; }
    [[nodiscard]] const GlobalBindGroup& globals() const { return globals_; }
    [[nodiscard]] const std::shared_ptr<const BindGroupLayout>& globals_layout() const { return globals_layout_; }
    [[nodiscard]] gpu::Format color_format() const { return color_format_; }

private:
    KelvoEngine() = default;
    bool prepared_ = false;
    std::uint64_t signature_ = 0;
    EffectSchedule schedule_;
    ResourcePool pool_;
    std::shared_ptr<const BindGroupLayout> globals_layout_;
    GlobalBindGroup globals_;
    gpu::Format color_format_ = gpu::Format::Rgba8Unorm;
};

// Starts an effect's render pass on GL: binds the target, sets the offscreen conventions (row 0 at
// the top, depth 0..1) and applies the colour load (a clear, or keep the contents).
void begin_render_pass(const DrawContext& ctx);
// begin_render_pass without the colour load, for a pass that clears only parts of the target.
void bind_render_target(const DrawContext& ctx);
// The colour load's clear, if it has one, within the scissor where that is on.
void clear_render_target(const DrawContext& ctx);

}  // namespace kelvo
