#include "ui/overlay_canvas/canvas_layer_programs.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

#include "compositor/canvas/overlay_routines.h"
#include "compositor/drawing/cairo_frame.h"
#include "compositor/drawing/legible_frame.h"

namespace corvanta::compositor::overlay {
namespace {

using layout::OverlayType;
using ui::overlay_canvas::FullPassLayer;
using ui::overlay_canvas::CanvasRunLayer;
using ui::overlay_canvas::AspectMaskLayer;

class LayerProgramsTest : public ::testing::Test {
protected:
    void SetUp() override {
        overlay_routines_mut() = OverlayRoutines{};
        // The callback captures the fixture, so `TearDown` must clear the table before the fixture
        // is destroyed.
        register_element_render(OverlayType::Clock, [this](const ElementRenderArgs& a) {
            // Leaving on the casing pass keeps the count at one for each rendering of the element.
            if (drawing::casing_pass(a.frame)) return;
            ++renders;
            const auto& r = a.rect;
            a.frame.fill(drawing::PathBuilder{}
                             .move_to({r.x, r.y})
                             .line_to({r.x + r.w, r.y})
                             .line_to({r.x + r.w, r.y + r.h})
                             .line_to({r.x, r.y + r.h})
                             .close()
                             .build(),
                         {0.2f, 0.6f, 1.0f, a.opacity});
        });
    }
    void TearDown() override { overlay_routines_mut() = OverlayRoutines{}; }
    int renders = 0;
};

// `pb` points into `data`, so a copied Buffer would still refer to the original's pixels. The
// bytes start at zero, which makes an untouched pixel read as fully transparent.
struct Buffer {
    Buffer(int w, int h, float scale) : data(static_cast<std::size_t>(w) * h * 4) {
        pb = ui::PixelBuffer{data.data(), w, h, w * 4, scale};
    }
    // Premultiplied B, G, R, A bytes.
    std::array<std::uint8_t, 4> at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * pb.width + x) * 4;
        return {data[i], data[i + 1], data[i + 2], data[i + 3]};
    }
    std::vector<std::uint8_t> data;
    ui::PixelBuffer pb;
};

OverlayCanvas sample_canvas() {
    layout::OverlayLayout l = layout::OverlayLayout::empty();
    auto e = layout::OverlayElement::create(OverlayType::Clock);
    e.position = {0.25f, 0.25f};
    e.size = {0.5f, 0.5f};
    e.opacity = 0.5f;
    l.elements.push_back(e);
    OverlayCanvas c(std::move(l));
    c.aspect_ratio = 3;  // 1:1 crop of the 16:9 picture
    return c;
}

TEST_F(LayerProgramsTest, RunLayerDrawsPremultipliedPixelsAtTheDeviceScaleAndReusesThem) {
    OverlayCanvas c = sample_canvas();
    const CanvasRunLayer layer(c, 0, 1);
    // The buffer is in device pixels: 320 x 180 at scale 2 needs 640 x 360.
    Buffer b(640, 360, 2.0f);
    layer.draw({}, b.pb, {320, 180}, std::nullopt, ui::Theme{});
    EXPECT_EQ(renders, 1);
    // The element covers the middle of the picture at alpha 0.5: premultiplied (B, G, R, A).
    const auto px = b.at(320, 180);
    // Half opacity gives alpha 0.5 * 255, about 128. Premultiplied, blue is 1.0 * 128 and red 0.2
    // * 128, about 26.
    EXPECT_NEAR(px[3], 128, 1);
    EXPECT_NEAR(px[0], 128, 1);
    EXPECT_NEAR(px[2], 26, 1);
    EXPECT_EQ(b.at(10, 10)[3], 0);

    Buffer again(640, 360, 2.0f);
    layer.draw({}, again.pb, {320, 180}, std::nullopt, ui::Theme{});
    // The second draw leaves the count at 1 and yields identical bytes, although the state passed
    // in is empty both times.
    EXPECT_EQ(renders, 1);
    EXPECT_EQ(again.data, b.data);
}

TEST_F(LayerProgramsTest, MaskAndFullPassLayers) {
    OverlayCanvas c = sample_canvas();
    Buffer mask(320, 180, 1.0f);
    AspectMaskLayer(c).draw({}, mask.pb, {320, 180}, std::nullopt, ui::Theme{});
    // A square crop of a 320 x 180 picture is 180 px wide, from x 70 to 250, so x 5 and 315 lie in
    // the margins. Alpha 204 is 0.8 * 255.
    EXPECT_EQ(mask.at(5, 90)[3], 204);    // left margin darkened
    EXPECT_EQ(mask.at(160, 90)[3], 0);    // inside the crop
    EXPECT_EQ(mask.at(315, 90)[3], 204);  // right margin

    Buffer full(320, 180, 1.0f);
    const FullPassLayer layer(c);
    layer.draw(layer.create_state(), full.pb, {320, 180}, std::nullopt, ui::Theme{});
    EXPECT_EQ(full.at(5, 90)[3], 204);  // the full pass draws its own mask
    EXPECT_GT(full.at(160, 90)[3], 100);

    // Writes the picture out for viewing only when the variable is set; otherwise no file is made.
    if (const char* dir = std::getenv("CORVANTA_TEST_PNG_DIR")) {
        auto frame = drawing::PreviewFrame::wrap(full.data.data(), 320, 180, 320 * 4);
        ASSERT_TRUE(frame);
        ASSERT_TRUE(frame->write_png(std::string(dir) + "/canvas_full_pass.png"));
    }
}

}  // namespace
}  // namespace corvanta::compositor::overlay
