#pragma once
// The effect interface and the contexts the engine hands its effects. On GL every call takes effect
// when made: "recording" a pass is issuing its GL calls, in the order the engine calls the effects.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "core/json/value.h"
#include "gpu/format_names.h"
#include "kelvo/engine/error.h"
#include "kelvo/engine/io.h"

namespace kelvo {

class ResourcePool;
struct GlobalBindGroup;
struct BindGroupLayout;

struct FrameTime {
    double time_seconds = 0.0;
    std::uint64_t frame_index = 0;
    float dt_seconds = 0.0f;
};

struct FrameTarget {
    std::optional<std::array<double, 4>> clear_color;  // present: the first drawn effect clears
    std::array<float, 2> resolution{};
    std::array<float, 4> viewport{};  // x, y, width, height in pixels
};

// The colour target an engine draws into: a framebuffer and its size in pixels.
struct TargetView {
    gpu::GlName framebuffer = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // The framebuffer's gpu::Framebuffer::generation(), which tells a new framebuffer given the
    // old one's name from the old one; 0 when the caller knows only the name.
    gpu::Generation generation = 0;
};

struct PrepareContext {
    ResourcePool& pool;
    const std::shared_ptr<const BindGroupLayout>& globals_layout;
    gpu::Format color_format;
};

struct EncodeContext {
    ResourcePool& pool;
    const FrameTime& time;
    const GlobalBindGroup& globals;
    void* host_data = nullptr;
};

struct ColorLoad {
    std::optional<std::array<double, 4>> clear;  // none: load the existing contents
};

struct DrawContext {
    std::array<float, 4> viewport{};
    void* host_data = nullptr;
    const gpu::Texture* depth_view = nullptr;  // the engine always passes none
    TargetView target;
    ResourcePool& pool;
    const FrameTime& time;
    const GlobalBindGroup& globals;
    ColorLoad color_load;
    float depth_clear = 1.0f;
    std::optional<gpu::Format> depth_format;  // the engine always passes none
    gpu::Format color_format;
};

// The current GL context stands for the device and the queue.
struct ResetContext {};

class Effect {
public:
    virtual ~Effect() = default;
    [[nodiscard]] virtual std::uint64_t id() const = 0;
    [[nodiscard]] virtual std::string_view name() const = 0;
    [[nodiscard]] virtual EffectIo io() const = 0;
    [[nodiscard]] virtual EngineStatus prepare(const PrepareContext& ctx) = 0;
    virtual void encode(const EncodeContext&) {}
    virtual void reset(const ResetContext&, std::uint64_t /*seed*/) {}
    [[nodiscard]] virtual std::optional<corvanta::json::Value> params() const { return std::nullopt; }
    [[nodiscard]] virtual EngineStatus set_params(const corvanta::json::Value&) { return {}; }
    virtual void draw(const DrawContext& ctx) = 0;
};

struct EffectSlot {
    bool enabled = true;
    Effect* effect = nullptr;
};

}  // namespace kelvo
