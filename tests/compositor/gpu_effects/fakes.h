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
    std::array<float, 4> colour{0.25f, 0.125f, 0.0f, 0.5f};
    int renders = 0;
    int resets = 0;
    std::optional<std::string> fail;
};

inline void fill(const kelvo::TargetView& t, const std::array<float, 4>& c) {
    glClearNamedFramebufferfv(t.framebuffer, GL_COLOR, 0, c.data());
}

struct FakeGauge final : GaugeRenderer {
    std::shared_ptr<FakeLog> log;
    explicit FakeGauge(std::shared_ptr<FakeLog> l) : log(std::move(l)) {}
    tl::expected<void, std::string> render(const kelvo::TargetView& t, const FrameCtx&, const GaugeFrame&) override {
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

// Four bind groups, no features: what our GL host reports.
inline kelvo::GpuCapabilities gl_host() {
    kelvo::GpuCapabilities host;
    host.max_bind_groups = 4;
    return host;
}

class GlTest : public corvanta::testing::HeadlessGlTest {
protected:
};

}  // namespace corvanta::compositor::gpu_effects::testing
