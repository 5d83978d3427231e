/*
 * A test gets a cleared texture and its framebuffer from make_target, hands view() to the
 * renderer, then checks the bytes that read() copies back.
 */
#pragma once
// A headless GL 4.5 context per test, with no display, and a small RGBA8 target to draw into.
#include <cstdlib>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "common/headless_gl_test.h"
#include "gpu/context.h"
#include "gpu/resources.h"
#include "kelvo/engine/effect.h"

namespace kelvo::testing {

struct Target {
    corvanta::gpu::Texture texture;
    corvanta::gpu::Framebuffer framebuffer;
    [[nodiscard]] TargetView view() const {
        // GL may give a deleted framebuffer's name to a new one, so the id alone can't tell two
        // targets apart; the generation goes with it.
        return {framebuffer.id(), texture.width(), texture.height(), framebuffer.generation()};
    }
    [[nodiscard]] std::vector<std::uint8_t> read() const { return corvanta::gpu::read_texture(texture).value(); }
};

inline Target make_target(std::uint32_t w, std::uint32_t h) {
    auto t = corvanta::gpu::Texture::create_2d(w, h, corvanta::gpu::TextureFormat::Rgba8, "test::target");
    auto fb = corvanta::gpu::Framebuffer::create(*t, "test::target");
    Target out{std::move(*t), std::move(*fb)};
    const float zero[4] = {0, 0, 0, 0};
    // New texture storage has undefined contents, and a run that records no pass must still read
    // back as all zeros.
    glClearNamedFramebufferfv(out.framebuffer.id(), GL_COLOR, 0, zero);
    return out;
}

class GlTest : public corvanta::testing::HeadlessGlTest {
protected:
};

}  // namespace kelvo::testing
