/*
 * Builds small off-screen renderers around a drawing routine the tests control, plus 4:2:0 input
 * frames of one flat colour, so that expected output can be worked out by hand. The fixture's
 * make() passes its counter into that routine, which lets a test tell a freshly drawn overlay from
 * a reused one. Input frames own their samples and hand out plane descriptions built on pointers
 * into them.
 */
#pragma once
// A small renderer whose readout routines paint each heart-rate element's rectangle opaque white,
// so the composite paths have a known overlay.
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/headless/headless_renderer.h"
#include "compositor/layout/overlay_element.h"

namespace corvanta::compositor::headless::testing {

struct PaintCounter {
    int metric_calls = 0;
};

inline DrawingInputs white_square_inputs(std::shared_ptr<PaintCounter> counter, drawing::Rgba colour = {1, 1, 1, 1}) {
    DrawingInputs in;
    auto routines = std::make_shared<ReadoutRoutines>(*default_readout_routines());
    routines->draw_metric = [counter, colour](drawing::DrawTarget& t, const drawing::RectF& r, const MetricReadout&) {
        // The casing pass leaves before the count, so only calls that paint the rectangle are
        // counted.
        if (drawing::casing_pass(t)) return;
        ++counter->metric_calls;
        t.fill(drawing::rect_path(r.x, r.y, r.w, r.h), colour);
    };
    in.routines = std::move(routines);
    return in;
}

// A heart-rate element covering the top-left 16 x 16 pixels of a 64 x 32 frame.
inline layout::OverlayElement square_element() {
    auto e = layout::OverlayElement::create(layout::OverlayType::HeartRate);
    e.position = {0.0f, 0.0f};
    e.size = {0.25f, 0.5f};
    return e;
}

struct Frame420 {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> y{}, u{}, v{};

    static Frame420 filled(std::uint32_t w, std::uint32_t h, std::uint8_t yv, std::uint8_t uv, std::uint8_t vv) {
        Frame420 f{w, h};
        f.y.assign(static_cast<std::size_t>(w) * h, yv);
        // Halves round down: 64 x 32 gives 2048 luma samples and 32 x 16 = 512 in each chroma
        // plane.
        f.u.assign(static_cast<std::size_t>(w / 2) * (h / 2), uv);
        f.v.assign(static_cast<std::size_t>(w / 2) * (h / 2), vv);
        return f;
    }
    [[nodiscard]] VideoPlanes planes() const {
        return {{y.data(), y.size(), width}, {u.data(), u.size(), width / 2}, {v.data(), v.size(), width / 2}};
    }
};

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
    }

    std::unique_ptr<HeadlessRenderer> make(std::uint32_t w, std::uint32_t h, RendererSettings s = {},
                                           drawing::Rgba colour = {1, 1, 1, 1}) {
        // Overwrites any sizes already in the settings, so source and output match in every
        // renderer made here.
        s.output_width = s.source_width = w;
        s.output_height = s.source_height = h;
        auto r = create_headless_renderer(s, white_square_inputs(counter_, colour));
        // ASSERT_* needs a void function, so a failure is only recorded here and null is returned;
        // callers must check the pointer before using it.
        EXPECT_TRUE(r) << r.error().message;
        return r ? std::move(*r) : nullptr;
    }

    // gtest builds a new fixture object for each test, so counts start at zero, but renderers made
    // within one test share them.
    std::shared_ptr<PaintCounter> counter_ = std::make_shared<PaintCounter>();
};

}  // namespace corvanta::compositor::headless::testing
