/*
 * Stands in for the real gauge and trail renderers, so pipeline tests can count renders and
 * predict pixels. A test creates one FakeLog and hands it to a factory; the renderers made by that
 * factory share it, which lets the test change the colour or force an error between frames.
 * Rendering needs a current GL context.
 */
#pragma once
// A headless GL context per test and recipes that fill their target with one premultiplied colour.
#include <array>
#include <cstdlib>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

#include "common/headless_gl_test.h"
#include "compositor/gpu_effects/angular_side_gauge_pipeline.h"
#include "compositor/gpu_effects/speed_trail_pipeline.h"
#include "gpu/context.h"

namespace corvanta::compositor::gpu_effects::testing {

struct FakeLog {
    // The colour is premultiplied: red 0.25 at alpha 0.5 stands for a straight red of 0.5.
    std::array<float, 4> colour{0.25f, 0.125f, 0.0f, 0.5f};
    int renders = 0;
    int resets = 0;
    // While this is set, render returns it as its error and leaves the target untouched.
    std::optional<std::string> fail;
};

inline void fill(const kelvo::TargetView& t, const std::array<float, 4>& c) {
    // Clears the framebuffer by name, so the current binding stays as it was.
    glClearNamedFramebufferfv(t.framebuffer, GL_COLOR, 0, c.data());
}

struct FakeGauge final : GaugeRenderer {
    std::shared_ptr<FakeLog> log;
    explicit FakeGauge(std::shared_ptr<FakeLog> l) : log(std::move(l)) {}
    tl::expected<void, std::string> render(const kelvo::TargetView& t, const FrameCtx&, const GaugeFrame&) override {
        // Counted before the failure check, so failed attempts are included.
        ++log->renders;
        if (log->fail) return tl::unexpected(*log->fail);
        fill(t, log->colour);
        return {};
    }
};

struct FakeTrail final : TrailRenderer {
    std::shared_ptr<FakeLog> log;
    explicit FakeTrail(std::shared_ptr<FakeLog> l) : log(std::move(l)) {}
    tl::expected<void, std::string> render(const kelvo::TargetView& t, const FrameCtx&, float, float) override {
        ++log->renders;
        if (log->fail) return tl::unexpected(*log->fail);
        fill(t, log->colour);
        return {};
    }
    void reset_history() override { ++log->resets; }
};

inline GaugeRendererFactory fake_gauges(std::shared_ptr<FakeLog> log) {
    return [log]() -> Result<std::unique_ptr<GaugeRenderer>> { return std::make_unique<FakeGauge>(log); };
}
inline TrailRendererFactory fake_trails(std::shared_ptr<FakeLog> log) {
    return [log]() -> Result<std::unique_ptr<TrailRenderer>> { return std::make_unique<FakeTrail>(log); };
}

// A GL 4.5 device with room for four bind groups of every kind.
inline gpu::AdapterInfo gl_device() {
    gpu::AdapterInfo device;
    device.major = 4;
    device.minor = 5;
    auto& l = device.limits;
    // At eight bindings per group, 32 make four groups.
    l.max_uniform_buffer_bindings = l.max_storage_buffer_bindings = l.max_texture_units = l.max_image_units = 32;
    l.max_vertex_storage_blocks = 8;
    return device;
}

class GlTest : public corvanta::testing::HeadlessGlTest {
protected:
};

}  // namespace corvanta::compositor::gpu_effects::testing
