// Where the voxel-luxe widgets place their primitive.
#include "compositor/voxel_luxe/widgets.h"

#include <cmath>
#include <gtest/gtest.h>

namespace corvanta::compositor::voxel_luxe {
namespace {

// Checks where a widget's primitive lands and when there is none. fit_frame() centres a frame of a
// given ratio in a space: 1000 wide at 16:9 is 562.5 high, with (1000 - 562.5) / 2 = 218.75 above
// it, and an unusable ratio falls back to 16:9. widget_primitive() combines a widget, the element
// it points to and the layout rectangle. It reads the element's style on each call, so the tests
// edit the element or the widget and simply call again.
TEST(VoxelLuxeWidgets, FitsSixteenByNineByDefault) {
    const auto f = fit_frame(1000, 1000, 16.0f / 9.0f);
    EXPECT_FLOAT_EQ(f.w, 1000.0f);
    EXPECT_FLOAT_EQ(f.h, 562.5f);
    EXPECT_FLOAT_EQ(f.y, 218.75f);
    for (float bad : {0.0f, -1.0f, std::nanf("")}) EXPECT_EQ(fit_frame(1000, 1000, bad), f);
    EXPECT_EQ(fit_frame(0, 500, 1.0f), (drawing::RectF{0, 0, 0, 0}));
}

TEST(VoxelLuxeWidgets, SpeedRectangleByLook) {
    auto e = layout::OverlayElement::create(layout::OverlayType::SpeedGauge);
    VoxelLuxeSpeedWidget w{ApexFrame{10.0f, 80.0f, "KMH"}, &e, {}, {}, style::SpeedometerStyle::ApexChronograph};
    const drawing::RectF layout{10, 20, 1600, 900};
    const auto r = e.pixel_rect(1600, 900, style::SpeedometerStyle::ApexChronograph, std::nullopt);
    const auto apex = widget_primitive(w, layout);
    ASSERT_TRUE(apex);
    // The element's rectangle is worked out for the layout's size alone, so the layout's origin,
    // 10 and 20, is added afterwards.
    EXPECT_EQ(apex->rect, (drawing::RectF{10 + r.x, 20 + r.y, r.w, r.h}));
    // This look turns readability off, although an untouched style resolves to Balanced.
    EXPECT_EQ(apex->data.controls.readability, style::VoxelLuxeAmount::Off);
    EXPECT_EQ(apex->data.asset_pack.kind, VoxelLuxeAssetPack::Kind::ApexChronograph);

    // The look and the kind of readout are changed together, as the content is built from the
    // readout.
    w.style = style::SpeedometerStyle::VoxelLuxe;
    w.display = VoxelLuxeReadout{{UnitLabelKind::Kmh, {}}, "36"};
    const auto v = e.pixel_rect(1600, 900, style::SpeedometerStyle::VoxelLuxe, std::nullopt);
    const auto voxel = widget_primitive(w, layout);
    ASSERT_TRUE(voxel);
    // The rectangle gains 0.18 of the element's width on either side, 1 + 2 * 0.18 = 1.36 in all.
    // The element keeps 1 / 1.36 = 0.7352941 of it, the width fraction checked below.
    EXPECT_FLOAT_EQ(voxel->rect.x, 10 + v.x - 0.18f * v.w);
    EXPECT_FLOAT_EQ(voxel->rect.w, v.w * 1.36f);
    EXPECT_FLOAT_EQ(voxel->rect.h, v.h * 1.3f);
    EXPECT_EQ(voxel->data.content, VoxelLuxeContent(MetricContent{"36", {UnitLabelKind::Kmh, {}}}));
    EXPECT_EQ(voxel->data.asset_pack.kind, VoxelLuxeAssetPack::Kind::Luxe);
    EXPECT_FLOAT_EQ(voxel->data.content_width_fraction, 0.7352941f);
    EXPECT_FLOAT_EQ(voxel->data.content_top_room, 0.0f);

    // With the flame, the element's height again above it for the plume; its own place stays.
    e.style.voxel_luxe_flame_enabled = true;
    // The top rises by one element height while the bottom stays. The content is then 2 * v.h high
    // with its upper half, 0.5, left as room, which keeps the readout where it was without the
    // flame.
    const auto flame = widget_primitive(w, layout);
    ASSERT_TRUE(flame);
    EXPECT_FLOAT_EQ(flame->rect.x, voxel->rect.x);
    EXPECT_FLOAT_EQ(flame->rect.w, voxel->rect.w);
    EXPECT_FLOAT_EQ(flame->rect.y, 20 + v.y - v.h);
    EXPECT_FLOAT_EQ(flame->rect.y + flame->rect.h, voxel->rect.y + voxel->rect.h);
    EXPECT_FLOAT_EQ(flame->data.content_top_room, 0.5f);
    EXPECT_FLOAT_EQ(flame->data.content_height_fraction * flame->rect.h, 2.0f * v.h);
    // Switched off again so the next look is checked without the plume's room.
    e.style.voxel_luxe_flame_enabled = false;

    w.style = style::SpeedometerStyle::PixelGlow;
    e.style.voxel_luxe_pixel_font = style::PixelFontChoice::Classic;
    EXPECT_EQ(widget_primitive(w, layout)->data.asset_pack.payload, 0);
}

TEST(VoxelLuxeWidgets, NothingToDraw) {
    auto e = layout::OverlayElement::create(layout::OverlayType::Splits);
    const drawing::RectF layout{0, 0, 800, 450};
    EXPECT_FALSE(widget_primitive(VoxelLuxeSplitsWidget{std::nullopt, {}, &e, {}}, layout));  // no rows
    VoxelLuxeSplitsWidget s{std::nullopt, {{"1", "0:00"}}, &e, {}};
    EXPECT_TRUE(widget_primitive(s, layout));
    // The layout itself is half a pixel wide, so whatever is placed in it is too narrow.
    EXPECT_FALSE(widget_primitive(s, drawing::RectF{0, 0, 0.5f, 450}));
    s.common.opacity = 0.0f;
    EXPECT_FALSE(widget_primitive(s, layout));
    // The callback reshapes the rectangle, here to half a pixel wide. The layout is ample, so the
    // width must be tested after the callback has run.
    VoxelLuxeMetricWidget m{{{UnitLabelKind::Bpm, {}}, "150"},
                            {},
                            &e,
                            [](const drawing::RectF& r) {
                                return drawing::RectF{r.x, r.y, 0.5f, r.h}; },
                            {},
                            {}};
    EXPECT_FALSE(widget_primitive(m, layout));  // enlarged rectangle still under a pixel wide
}

}  // namespace
}  // namespace corvanta::compositor::voxel_luxe
