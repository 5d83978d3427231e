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

// A GL test whose context gives a deleted object's name to the next object made, as most drivers
// do; Mesa does only when asked.
template <typename GlFixture>
class WithReusedGlNames : public GlFixture {
protected:
    void SetUp() override {
        setenv("force_gl_names_reuse", "true", 1);
        GlFixture::SetUp();
    }
    void TearDown() override {
        GlFixture::TearDown();
        unsetenv("force_gl_names_reuse");
    }
};

}  // namespace corvanta::testing
