#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "ui/window/texture_cache.h"

namespace corvanta::ui::window {
namespace {

const char* kSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect x="0" y="0" width="2" height="4" fill="#ff0000"/></svg>)";

TEST(Svg, RasterisedStraightAlphaAndTinted) {
    auto plain = rasterize_svg(kSquare, 4, 4, std::nullopt);
    ASSERT_EQ(plain.size(), 4u * 4 * 4);
    EXPECT_EQ((std::vector<int>{plain[0], plain[1], plain[2], plain[3]}), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(plain[3 * 4 + 3], 0);  // right half empty
    auto tinted = rasterize_svg(kSquare, 4, 4, Color{0, 1, 0, 0.5f});
    EXPECT_EQ((std::vector<int>{tinted[0], tinted[1], tinted[2], tinted[3]}), (std::vector<int>{0, 255, 0, 128}));
    // Broken SVG text gives an empty picture, not a crash.
    auto broken = rasterize_svg("<svg", 2, 2, std::nullopt);
    EXPECT_EQ(broken, std::vector<std::uint8_t>(16, 0));
}

// Needs a GL context: skipped where none can be made (no display and no GL-capable offscreen driver).
TEST(TextureCache, SharedImageIsUploadedOnceAcrossFrames) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* w = SDL_CreateWindow("t", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext ctx = w ? SDL_GL_CreateContext(w) : nullptr;
    if (!ctx) {
        if (w) SDL_DestroyWindow(w);
        SDL_Quit();
        GTEST_SKIP() << "no GL context here";
    }
    {
        TextureCache cache;
        auto big = ImageHandle::from_rgba(3048, 3048, std::vector<std::uint8_t>(3048u * 3048 * 4, 200));
        for (int frame = 0; frame < 5; ++frame) {
            ASSERT_NE(cache.image(*big.get()), nullptr);
            cache.end_frame();
        }
        EXPECT_EQ(cache.uploads(), 1u);
        // Unused for longer than the keep window: released, uploaded again when shown again.
        for (int frame = 0; frame < 3; ++frame) cache.end_frame(1);
        cache.image(*big.get());
        EXPECT_EQ(cache.uploads(), 2u);
    }
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(w);
    SDL_Quit();
}

}  // namespace
}  // namespace corvanta::ui::window
