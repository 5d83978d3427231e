#pragma once
// A test with a headless GL context of its own; needs no display.
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>

#include "gpu/context.h"

namespace corvanta::testing {

class HeadlessGlTest : public ::testing::Test {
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

}  // namespace corvanta::testing
