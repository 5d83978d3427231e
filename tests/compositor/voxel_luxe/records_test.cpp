// Content and controls records: what counts as a change that must be rendered again.
#include <cmath>
#include <gtest/gtest.h>

#include "compositor/voxel_luxe/content.h"

namespace corvanta::compositor::voxel_luxe {
namespace {

// Checks by-value comparison of the content, controls and asset-pack records, and how the two
// controls records are read from an element's style. Equality is what tells whether something must
// be rendered again, so a test starts from equal or empty records and changes one thing at a time.
// from_element supplies a default for a setting the style doesn't hold and the stored value for
// one it does.
TEST(VoxelLuxeContent, EqualityFollowsVariantAndEveryField) {
    const VoxelLuxeContent metric = MetricContent{};
    const VoxelLuxeContent splits = SplitsContent{};
    EXPECT_NE(metric, splits);  // empty payloads of different variants

    SplitsContent a{{{"1", "0:00"}}, std::nullopt, {}, {}};
    SplitsContent b = a;
    // The rows stay identical, so only active_row can make the two differ.
    b.active_row = 0;
    EXPECT_NE(VoxelLuxeContent{a}, VoxelLuxeContent{b});

    // NaN is unequal even to itself, so a plain copy of this frame already counts as a change.
    const VoxelLuxeContent nan_apex = ApexFrame{std::nanf(""), 80.0f, "KMH"};
    const VoxelLuxeContent copy = nan_apex;
    EXPECT_NE(nan_apex, copy);  // a NaN readout always renders again

    const VoxelLuxeContent panel = PixelSegmentPanelContent{
        "Climb", 28, std::nullopt, "1.2 km / 3.4 km", "50%", "7:05", "+0:03", 85, {PixelSegmentPanelMotion::Kind::Steady, 0}};
    EXPECT_EQ(panel, VoxelLuxeContent{panel});
}

// The texts are compared by content in == but by address in the data() check: a copy must hold its
// own characters, not point into the source.
TEST(VoxelLuxeControls, CopyIsEqualAndOwnsItsTexts) {
    VoxelLuxeControls a;
    a.number_color = "#FFAA00";
    a.flame_peak_value = 0;
    VoxelLuxeControls b = a;
    EXPECT_EQ(a, b);
    EXPECT_NE(a.number_color->data(), b.number_color->data());

    b.flame_peak_value.reset();  // absent against a present 0
    EXPECT_NE(a, b);
    // Assigning a again clears the previous difference, so each check below rests on one changed
    // field.
    b = a;
    b.inner_color = "#000000";
    EXPECT_NE(a, b);
    b = a;
    b.number_color = "#ffaa00";  // letter case is a change
    EXPECT_NE(a, b);
}

TEST(ThreeDigitalSplitsControls, NanOpacityNeverEqual) {
    ThreeDigitalSplitsControls a, b;
    // Two defaults are equal first, which pins the later inequality on the NaN opacity alone.
    EXPECT_EQ(a, b);
    a.panel_opacity = std::nanf("");
    b.panel_opacity = std::nanf("");
    EXPECT_NE(a, b);
}

TEST(VoxelLuxeControls, FromElementResolvesDefaultsAndSwitches) {
    auto e = layout::OverlayElement::create(layout::OverlayType::SpeedGauge);
    EXPECT_TRUE(e.style.is_empty());
    const auto c = VoxelLuxeControls::from_element(e);
    EXPECT_EQ(c.readability, style::VoxelLuxeAmount::Balanced);
    EXPECT_EQ(c.reflection, style::VoxelLuxeAmount::Balanced);
    EXPECT_EQ(c.pixel_animations, style::PixelAnimationAmount::Off);
    EXPECT_EQ(c.pixel_font, style::PixelFontChoice::Upheaval);
    EXPECT_FALSE(c.wind_enabled || c.stars_enabled || c.pixel_fire_enabled || c.flame_enabled);
    EXPECT_FALSE(c.number_color || c.flame_peak_value || c.inner_color);
    EXPECT_EQ(ThreeDigitalSplitsControls::from_element(e.style), ThreeDigitalSplitsControls{});

    e.style.voxel_luxe_readability = style::VoxelLuxeAmount::Off;
    e.style.voxel_luxe_wind_enabled = false;
    e.style.voxel_luxe_stars_enabled = true;
    e.style.voxel_luxe_pixel_fire_enabled = true;
    e.style.voxel_luxe_flame_enabled = true;
    e.style.voxel_luxe_number_color = "#123456";
    // Stored in the same style but read by the splits controls, not by VoxelLuxeControls.
    e.style.three_digital_splits_show_panel = false;
    const auto d = VoxelLuxeControls::from_element(e);
    EXPECT_EQ(d.readability, style::VoxelLuxeAmount::Off);
    EXPECT_FALSE(d.wind_enabled);
    EXPECT_TRUE(d.stars_enabled);
    EXPECT_TRUE(d.pixel_fire_enabled);
    EXPECT_TRUE(d.flame_enabled);  // follows the stored switch now that the flame draws
    EXPECT_EQ(d.number_color, "#123456");
    EXPECT_EQ(ThreeDigitalSplitsControls::from_element(e.style).show_panel, false);
}

TEST(VoxelLuxeAssetPack, PayloadCountsOnlyWhereTheVariantCarriesOne) {
    using K = VoxelLuxeAssetPack::Kind;
    // Luxe ignores the payload, so 0 matches 7, while PixelGlow and ApexInstrument compare it. The
    // extra parentheses keep the commas inside the braces from splitting the macro's argument.
    EXPECT_TRUE((VoxelLuxeAssetPack{K::Luxe, 0}.matches({K::Luxe, 7})));
    EXPECT_FALSE((VoxelLuxeAssetPack{K::PixelGlow, 0}.matches({K::PixelGlow, 1})));
    EXPECT_FALSE((VoxelLuxeAssetPack{K::ApexInstrument, 1}.matches({K::ApexInstrument, 3})));
    // Equal payloads don't help when the kinds differ.
    EXPECT_FALSE((VoxelLuxeAssetPack{K::Luxe, 0}.matches({K::PixelGlow, 0})));
}

}  // namespace
}  // namespace corvanta::compositor::voxel_luxe
