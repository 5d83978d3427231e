#pragma once
// A headless GL context for the compute-pass tests; needs no display.
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "gpu/context.h"

namespace corvanta::compositor::headless::testing {

class GlTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        auto ctx = gpu::HeadlessContext::create();
        ASSERT_TRUE(ctx) << ctx.error().message;
        context_ = std::move(*ctx);
    }
    std::unique_ptr<gpu::HeadlessContext> context_;
};

}  // namespace corvanta::compositor::headless::testing
