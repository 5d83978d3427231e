/*
 * Follows an icon from colour to pixels: the rgb() text, its substitution for currentColor, the
 * node that svg_icon builds, and the alpha left after rasterising. The colour is written into the
 * SVG text, so one drawing in two colours is two images with different ids, while repeating a call
 * gives the same id. The cache test at the end depends on both facts. The drawing tests judge
 * shapes by coverage alone and compare no reference pictures.
 */
#include "app/views/look/icons.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "ui/svg_raster.h"
#include "ui/window/texture_cache.h"

namespace corvanta::app::views {
namespace {

using compositor::layout::OverlayType;

TEST(IconText, ChannelsAreScaledClampedAndTruncated) {
    // Channels are multiplied by 255 and cut, not rounded: 0.5 gives 127.5 and so 127, and 0.999
    // gives 254.7 and so 254. Values outside 0 to 1 are clamped, infinities included, and NaN
    // becomes 0.
    struct Case {
        ui::Color colour;
        const char* rgb;
    } cases[] = {
        {{1.0f, 0.5f, 0.0f, 0.3f}, "rgb(255,127,0)"},  // alpha ignored
        {{0.999f, 0.999f, 0.999f, 1}, "rgb(254,254,254)"},
        {{2.0f, -1.0f, NAN, 1}, "rgb(255,0,0)"},
        {{INFINITY, -INFINITY, 0.2f, 1}, "rgb(255,0,51)"},
    };
    for (const auto& c : cases) EXPECT_EQ(rgb_text(c.colour), c.rgb);
}

TEST(IconText, ReplacesOnlyTheExactWord) {
    const std::string svg = "<path fill=\"currentColor\" stroke=\"currentColor\"/><g color=\"currentColor\"/>";
    const std::string out = tinted_icon_text(svg, {1.0f, 0.5f, 0.0f, 0.3f});
    EXPECT_EQ(out, "<path fill=\"rgb(255,127,0)\" stroke=\"rgb(255,127,0)\"/><g color=\"rgb(255,127,0)\"/>");
    // The match is case-sensitive, and text without the exact word comes back unchanged.
    for (const char* other : {"fill=\"currentcolor\"", "fill=\"CurrentColor\"", "fill=\"#123456\"", ""})
        EXPECT_EQ(tinted_icon_text(other, {1, 0, 0, 1}), other);
}

TEST(IconElement, SameCallGivesTheSameImageAndColoursGiveDistinctOnes) {
    auto a = svg_icon(icons::close(), 14, {1, 0.5f, 0, 1});
    auto b = svg_icon(icons::close(), 14, {1, 0.5f, 0, 1});
    auto c = svg_icon(icons::close(), 14, {0, 0.5f, 1, 1});
    // Views are rebuilt from scratch, so equal calls have to yield one id for later passes to find
    // the same image.
    EXPECT_EQ(a.node().svg.id(), b.node().svg.id());
    EXPECT_NE(a.node().svg.id(), c.node().svg.id());
    EXPECT_EQ(a.node().width.value, 14);
    EXPECT_EQ(a.node().height.value, 14);
    EXPECT_FALSE(a.node().tint.has_value());  // the colour is in the text, not a widget tint

    auto sized = svg_icon_sized(icons::strava_mark(), 193, 48);
    // The sized form takes no colour and keeps the drawing's text as it is.
    EXPECT_EQ(sized.node().svg.get()->text, icons::strava_mark());
    EXPECT_EQ(sized.node().width.value, 193);
}

TEST(OverlayKindIcon, EveryKindHasATintableIconAndSharedKindsShareTheText) {
    std::set<std::string_view> distinct;
    for (std::size_t i = 0; i < compositor::layout::kOverlayTypeCount; ++i) {
        const auto svg = overlay_kind_icon(compositor::layout::overlay_type_at(i));
        // Without this word the substitution finds nothing, and the icon would ignore the colour
        // it is given.
        EXPECT_NE(svg.find("currentColor"), std::string_view::npos) << i;
        distinct.insert(svg);
    }
    // An exact count: giving a kind its own drawing, or letting two more kinds share one, changes
    // it.
    EXPECT_EQ(distinct.size(), 28u);
    EXPECT_EQ(overlay_kind_icon(OverlayType::SpeedGauge), overlay_kind_icon(OverlayType::Pace));
    EXPECT_EQ(overlay_kind_icon(OverlayType::Elevation), overlay_kind_icon(OverlayType::VerticalSpeed));
    EXPECT_NE(overlay_kind_icon(OverlayType::SegmentBanner), overlay_kind_icon(OverlayType::LapCounter));
}

// Every drawing parses and puts ink on the canvas when rendered by the SVG renderer.
TEST(IconDrawings, AllRenderWithInk) {
    // The named icons are listed by hand, so a new one is covered only once it is added here. The
    // kind icons below come from the enumeration.
    std::vector<std::string_view> all = {
        icons::close(),        icons::trash(),      icons::plus(),         icons::minus(),           icons::chevron_right(),
        icons::chevron_down(), icons::check(),      icons::box_empty(),    icons::box_checked(),     icons::bookmark(),
        icons::reset(),        icons::sliders(),    icons::clapperboard(), icons::trend(),           icons::dashed_frame(),
        icons::lightning(),    icons::document(),   icons::sparkles(),     icons::game_controller(), icons::gauge(),
        icons::heart_pulse(),  icons::folded_map(), icons::line_chart(),   icons::compass(),         icons::globe(),
        icons::motorcycle(),   icons::target(),     icons::strava_mark()};
    for (std::size_t i = 0; i < compositor::layout::kOverlayTypeCount; ++i)
        all.push_back(overlay_kind_icon(compositor::layout::overlay_type_at(i)));
    for (auto svg : all) {
        const auto px = ui::window::rasterize_svg(tinted_icon_text(svg, {1, 1, 1, 1}), 32, 32, std::nullopt);
        ASSERT_EQ(px.size(), 32u * 32u * 4u);
        int covered = 0;
        // Starts at byte 3 and steps by 4, so it reads just the alpha of each RGBA pixel and
        // counts those more than half opaque.
        for (std::size_t p = 3; p < px.size(); p += 4) covered += px[p] > 128;
        EXPECT_GT(covered, 20) << svg;
        EXPECT_LT(covered, 32 * 32) << svg;  // a shape, not a filled square
    }
}

TEST(IconDrawings, HolesStayOpen) {
    // The check box's inside and the document's text lines must be cut out, not filled over.
    const auto box = ui::window::rasterize_svg(tinted_icon_text(icons::box_empty(), {1, 1, 1, 1}), 64, 64, std::nullopt);
    // Pixel (32, 32) is the centre of the 64 by 64 image; its alpha is at (32 * 64 + 32) * 4 + 3 =
    // 8323. Zero means that nothing was painted there.
    EXPECT_EQ(box[(32 * 64 + 32) * 4 + 3], 0);
    const auto play =
        ui::window::rasterize_svg(tinted_icon_text(overlay_kind_icon(OverlayType::Lottie), {1, 1, 1, 1}), 64, 64, std::nullopt);
    EXPECT_EQ(play[(32 * 64 + 32) * 4 + 3], 0);
}

// Icons rebuilt every pass are rasterised once per (text, size, tint).
TEST(SvgRasterCache, RasterisesEachIconOnce) {
    ui::SvgRasterCache cache;
    const auto orange = svg_icon(icons::close(), 14, {1, 0.42f, 0.21f, 1});
    const auto again = svg_icon(icons::close(), 14, {1, 0.42f, 0.21f, 1});
    const auto grey = svg_icon(icons::close(), 14, {0.45f, 0.45f, 0.48f, 1});
    cache.get(*orange.node().svg.get(), 14, 14, std::nullopt);
    cache.get(*again.node().svg.get(), 14, 14, std::nullopt);
    EXPECT_EQ(cache.rasterizations(), 1u);
    // Three misses in a row: another colour means another text, then the size differs, then a tint
    // is given. With the first image that makes four.
    cache.get(*grey.node().svg.get(), 14, 14, std::nullopt);
    cache.get(*orange.node().svg.get(), 28, 28, std::nullopt);
    cache.get(*orange.node().svg.get(), 14, 14, ui::Color{1, 1, 1, 1});
    EXPECT_EQ(cache.rasterizations(), 4u);
    // The earlier image must still be there after the other three went in, so the count stays at
    // four.
    const auto& px = cache.get(*orange.node().svg.get(), 14, 14, std::nullopt);
    EXPECT_EQ(px.size(), 14u * 14u * 4u);
    EXPECT_EQ(cache.rasterizations(), 4u);
    // Unused entries leave after the kept frames; used ones stay.
    for (int f = 0; f < 3; ++f) {
        // Of the four entries only this one is asked for in each round, so the other three go
        // unused long enough to be dropped.
        cache.get(*grey.node().svg.get(), 14, 14, std::nullopt);
        cache.end_frame(1);
    }
    EXPECT_EQ(cache.size(), 1u);
}

}  // namespace
}  // namespace corvanta::app::views
