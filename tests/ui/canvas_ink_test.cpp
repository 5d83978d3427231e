// An overlay layer spans the preview but inks little of it: the window blends only the boxes that
// hold pixels. A box too small leaves a visible pixel out; one too many costs a blend.
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

#include "ui/window/renderer.h"

namespace corvanta::ui::window {
namespace {

struct Picture {
    int width, height;
    std::vector<std::uint8_t> pixels;
    Picture(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4, 0) {}
    void ink(int x, int y, std::uint8_t alpha = 255) { pixels[(static_cast<std::size_t>(y) * width + x) * 4 + 3] = alpha; }
    // Colour without alpha: premultiplied pixels should not hold it, but it would still add light.
    void tint(int x, int y) { pixels[(static_cast<std::size_t>(y) * width + x) * 4 + 0] = 9; }
};

// Every non-zero pixel lies in exactly one box and no box holds only transparent tiles.
void expect_cover(const Picture& p, const std::vector<PixelBox>& boxes, int tile) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const std::uint8_t* px = &p.pixels[(static_cast<std::size_t>(y) * p.width + x) * 4];
            if ((px[0] | px[1] | px[2] | px[3]) == 0) continue;
            int in = 0;
            for (const auto& b : boxes) in += x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height;
            EXPECT_EQ(in, 1) << "pixel " << x << "," << y;
        }
    for (const auto& b : boxes) {
        EXPECT_EQ(b.x % tile, 0);
        EXPECT_EQ(b.y % tile, 0);
        EXPECT_LE(b.x + b.width, p.width);
        EXPECT_LE(b.y + b.height, p.height);
    }
}

TEST(CanvasInk, BoxesCoverEveryInkedPixelAndLittleElse) {
    struct Case {
        const char* name;
        int width, height;
        std::vector<std::pair<int, int>> inked;
        std::vector<PixelBox> boxes;
    };
    const Case cases[] = {
        {"transparent", 100, 70, {}, {}},
        {"one pixel", 100, 70, {{40, 40}}, {{32, 32, 32, 32}}},
        {"a run along a row is one box", 100, 70, {{1, 1}, {40, 2}, {70, 3}}, {{0, 0, 96, 32}}},
        {"the ragged last tiles", 100, 70, {{99, 69}}, {{96, 64, 4, 6}}},
        {"two corners", 100, 70, {{0, 0}, {99, 69}}, {{0, 0, 32, 32}, {96, 64, 4, 6}}},
        {"a column grows down", 100, 70, {{5, 5}, {6, 40}, {7, 68}}, {{0, 0, 32, 70}}},
        {"a gap splits the column", 100, 100, {{5, 5}, {7, 68}}, {{0, 0, 32, 32}, {0, 64, 32, 32}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Picture p(c.width, c.height);
        for (auto [x, y] : c.inked) p.ink(x, y);
        const auto boxes = inked_boxes(p.pixels.data(), p.width, p.height, p.width * 4);
        EXPECT_EQ(boxes, c.boxes);
        expect_cover(p, boxes, 32);
    }
}

TEST(CanvasInk, FaintAndColourOnlyPixelsCountAndStrideIsHonoured) {
    Picture p(64, 64);
    p.ink(3, 3, 1);  // nearly transparent is still drawn
    p.tint(50, 50);
    expect_cover(p, inked_boxes(p.pixels.data(), 64, 64, 64 * 4), 32);
    EXPECT_EQ(inked_boxes(p.pixels.data(), 64, 64, 64 * 4).size(), 2u);

    // Rows wider than the picture: what lies past the width is not the picture's.
    std::vector<std::uint8_t> wide(static_cast<std::size_t>(80) * 4 * 40, 0);
    wide[(10 * 80 + 70) * 4 + 3] = 255;  // past a 64-pixel width
    EXPECT_TRUE(inked_boxes(wide.data(), 64, 40, 80 * 4).empty());
    wide[(10 * 80 + 20) * 4 + 3] = 255;
    EXPECT_EQ(inked_boxes(wide.data(), 64, 40, 80 * 4), (std::vector<PixelBox>{{0, 0, 32, 32}}));
    EXPECT_TRUE(inked_boxes(wide.data(), 0, 40, 80 * 4).empty());
}

}  // namespace
}  // namespace corvanta::ui::window
