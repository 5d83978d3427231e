/*
 * Checks how a minimal text theme turns optional, possibly malformed settings into concrete
 * colours, fonts and outlines. Colour parsing and font selection are tested by themselves first,
 * then through the resolving calls that combine element, per-kind and global settings with a
 * palette. Expected colours pass through the same parser, so a fault there would show in its own
 * test before the others can be relied on.
 */
#include "compositor/layout/minimal_text_theme.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace corvanta::compositor::minimal_text {
namespace {

using drawing::FontWeight;
using drawing::Rgba;

// The text must be a valid colour, since the parse result is dereferenced unchecked.
Rgba hex(const char* t) { return *parse_hex_color(t); }

TEST(MinimalTextTheme, ParseHexColor) {
    const Rgba orange{1.0f, 128.0f / 255.0f, 0.0f, 1.0f};
    for (const char* ok : {"#ff8000", "##FF8000", "FF8000"}) EXPECT_EQ(parse_hex_color(ok), orange) << ok;
    // The short three-digit form is refused. The entry with the two-byte character has six bytes
    // after the hash, so a length check alone would let it pass. Leading hashes are stripped, but
    // a leading space is not.
    for (const char* bad : {"#FFF", "#FF80001", "", "#", "#GG8000", "#FF80\xC3\xA9", " FF8000"})
        EXPECT_FALSE(parse_hex_color(bad)) << bad;
}

TEST(MinimalTextTheme, FontWeightsAndFamilies) {
    struct Case {
        std::optional<std::uint16_t> weight;
        bool bold;
        FontWeight expected;
    };
    // Weights round to the nearest hundred with halves going up, and stay within 100 to 900: 149
    // gives Thin, 150 ExtraLight, 450 Medium, 0 Thin and 1000 Black. A numeric weight beats the
    // bold flag, so 300 with bold is still Light; the flag decides only when no weight is given.
    const Case cases[] = {
        {450, false, FontWeight::Medium}, {149, false, FontWeight::Thin},         {150, false, FontWeight::ExtraLight},
        {850, false, FontWeight::Black},  {1000, false, FontWeight::Black},       {0, false, FontWeight::Thin},
        {300, true, FontWeight::Light},   {std::nullopt, true, FontWeight::Bold}, {std::nullopt, false, FontWeight::Normal}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weight.value_or(0));
        EXPECT_EQ(minimal_text_font(std::nullopt, c.weight, c.bold, false).weight, c.expected);
    }
    const auto a = minimal_text_font(std::string("Barlow Condensed"), 600, false, true);
    const auto b = minimal_text_font(std::string("Barlow Condensed"), 600, false, true);
    EXPECT_EQ(std::get<std::string_view>(a.family), "Barlow Condensed");
    // Each name is passed as a temporary string that is gone after its statement, so the returned
    // view must refer to longer-lived storage. Equal pointers show that the same name shares that
    // storage between calls.
    EXPECT_EQ(std::get<std::string_view>(a.family).data(), std::get<std::string_view>(b.family).data());
    EXPECT_EQ(a.style, drawing::FontStyle::Italic);
    EXPECT_EQ(std::get<drawing::GenericFamily>(minimal_text_font(std::nullopt, {}, false, false).family),
              drawing::GenericFamily::SansSerif);
}

TEST(MinimalTextTheme, DefaultThemeResolution) {
    const MinimalTextTheme t;
    EXPECT_TRUE(t.is_default());
    // The last argument decides whether the label is shown when neither theme nor element says so,
    // as the two show_label checks below demonstrate.
    const auto r = t.resolve_overlay_style(OverlayType::Power, std::nullopt, false);
    EXPECT_EQ(r.number_color, hex("#FFFFFF"));
    EXPECT_EQ(r.number_font.weight, FontWeight::Bold);
    EXPECT_EQ(r.label_color, hex("#D8D8D8"));
    EXPECT_EQ(r.label_font.weight, FontWeight::Medium);
    EXPECT_EQ(r.unit_color, hex("#F2F2F2"));
    EXPECT_EQ(r.unit_font.weight, FontWeight::Normal);
    EXPECT_FALSE(r.unit_uses_label_font);
    EXPECT_FALSE(r.outline_enabled);
    EXPECT_EQ(r.outline_width, 0.0f);
    EXPECT_EQ(r.outline_color, hex("#000000"));
    EXPECT_FALSE(r.show_label);
    EXPECT_TRUE(t.resolve_overlay_style(OverlayType::Power, std::nullopt, true).show_label);
}

// With this preset the unit borrows the label's font, but only while a label is drawn. Setting a
// label family that the number does not use makes the two cases distinguishable: shown, the unit
// follows the label; hidden, it follows the number.
TEST(MinimalTextTheme, HighContrastUnitFollowsTheLabelOnlyWhenShown) {
    MinimalTextTheme t;
    t.preset_id = "high_contrast";
    t.label_font_family = "Rajdhani";
    const auto shown = t.resolve_overlay_style(OverlayType::HeartRate, std::nullopt, true);
    EXPECT_TRUE(shown.unit_uses_label_font);
    EXPECT_EQ(shown.unit_font.family, shown.label_font.family);
    EXPECT_EQ(shown.unit_font.weight, FontWeight::Bold);
    EXPECT_TRUE(shown.outline_enabled);
    EXPECT_EQ(shown.outline_width, 2.0f);
    const auto hidden = t.resolve_overlay_style(OverlayType::HeartRate, std::nullopt, false);
    EXPECT_FALSE(hidden.unit_uses_label_font);
    EXPECT_EQ(hidden.unit_font.family, hidden.number_font.family);
}

TEST(MinimalTextTheme, OverridePrecedence) {
    MinimalTextTheme t;
    t.number_color = "#0000FF";
    // Asking for a kind's style creates its entry if there is none, so the assignment takes effect
    // on a fresh theme.
    t.overlay_style_mut(OverlayType::Power).number_color = "#FF0000";
    t.overlay_style_mut(OverlayType::Power).outline_width = -3.0f;
    MinimalTextOverlayStyle element;
    element.number_color = "#00FF00";

    struct Case {
        const char* name;
        OverlayType kind;
        std::optional<MinimalTextOverlayStyle> element;
        Rgba expected;
    };
    MinimalTextOverlayStyle bad;
    bad.number_color = "green";
    // The nearest level that has a value wins: element, then kind, then global. A value that
    // cannot be parsed does not pass to the next level: "green" on the element gives the palette's
    // white, although Power has red and the global colour is blue.
    const Case cases[] = {
        {"element beats per-kind and global", OverlayType::Power, element, hex("#00FF00")},
        {"per-kind beats global", OverlayType::Power, std::nullopt, hex("#FF0000")},
        {"global elsewhere", OverlayType::Cadence, std::nullopt, hex("#0000FF")},
        {"bad element colour falls to the palette", OverlayType::Power, bad, hex("#FFFFFF")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(t.resolve_overlay_style(c.kind, c.element, false).number_color, c.expected);
    }
    // The stored -3 must not reach the caller as a negative width.
    EXPECT_EQ(t.resolve_overlay_style(OverlayType::Power, std::nullopt, false).outline_width, 0.0f);
}

TEST(MinimalTextTheme, UnknownPaletteAndPruning) {
    MinimalTextTheme t;
    t.preset_id = "sunset";
    // An unknown id draws with the classic white palette, but the stored id stays as it is, so the
    // theme no longer counts as default.
    EXPECT_EQ(t.palette().id, "classic_white");
    EXPECT_FALSE(t.is_default());
    t.preset_id = "classic_white";

    t.overlay_style_mut(OverlayType::Clock).label_bold = true;
    t.outline_enabled = true;
    EXPECT_FALSE(t.is_default());
    // Resetting the last field leaves an entry with nothing in it, and pruning is what removes
    // that entry from the map.
    t.overlay_style_mut(OverlayType::Clock).label_bold.reset();
    t.prune_overlay_style(OverlayType::Clock);
    EXPECT_TRUE(t.overlay_styles.empty());
    t.preset_id = "warm_orange";
    // Clearing takes back the outline setting made above but leaves the chosen preset alone.
    t.clear_global_overrides();
    EXPECT_FALSE(t.outline_enabled);
    EXPECT_EQ(t.preset_id, "warm_orange");
}

TEST(MinimalTextTheme, ElevationGraphColours) {
    MinimalTextTheme t;
    t.preset_id = "warm_orange";
    // An empty graph style takes its colours and outline from the theme's palette.
    const auto plain = resolve_element_text_colors({}, t);
    EXPECT_EQ(plain.line_color, hex("#FF6B35"));
    EXPECT_EQ(plain.outline_color, hex("#111111"));
    EXPECT_TRUE(plain.outline_enabled);
    EXPECT_EQ(plain.outline_width, 1.25f);

    MinimalElevationGraphStyle g;
    g.line_color = "#00FF00";
    // Each field is resolved separately: the valid line colour is used, while the unreadable
    // outline colour falls back to the palette.
    g.outline_color = "nope";
    g.outline_enabled = false;
    // NaN must not travel on into drawing; the resolved width is 0.
    g.outline_width = NAN;
    const auto own = resolve_element_text_colors(g, t);
    EXPECT_EQ(own.line_color, hex("#00FF00"));
    EXPECT_EQ(own.outline_color, hex("#111111"));
    EXPECT_FALSE(own.outline_enabled);
    EXPECT_EQ(own.outline_width, 0.0f);
}

}  // namespace
}  // namespace corvanta::compositor::minimal_text
