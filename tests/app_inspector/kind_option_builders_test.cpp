// The STYLE kind options of the graph, map, segment and power-family kinds, through the dispatcher.
#include "app/views/inspector/kind_option_builders.h"

#include <gtest/gtest.h>

#include "app/message/style_message.h"
#include "app/views/inspector/kind_options.h"
#include "app/views/look/button_style.h"
#include "inspector_test_support.h"
#include "ui/tree_query.h"

namespace corvanta::app::views::inspector {
namespace {

namespace st = compositor::style;
using testing::element;
using testing::first;
using testing::first_row;
using testing::marked;
using testing::state_with;

// Takes the kind separately from the state, so callers pass the kind of the element they put in.
// The view is built from the state at the time of the call; after a change to the state, call it
// again.
ui::testing::ViewHarness options_of(const AppState& s, OverlayType kind) {
    return testing::harness(style_options_section(s, kind));
}

TEST(KindOptions, TileMapListsThreeStylesAndClampsTheZoom) {
    auto s = state_with({element(OverlayType::TileMap)});
    // Beyond the top of the range: the stored 9 has to be shown as "+5".
    s.document.overlay.layout.elements[0].style.tilemap_zoom_offset = 9;
    auto h = options_of(s, OverlayType::TileMap);
    EXPECT_EQ(testing::options(h.root()), (std::vector<std::string>{"Streets", "Satellite", "Dark"}));
    EXPECT_EQ(marked(h.root()), std::vector<std::string>{"Streets"});
    for (const char* t : {"ZOOM", "+5", "MARKER SIZE", "MAP OPACITY", "100%"}) EXPECT_TRUE(h.exists(t)) << t;
    const auto opacity = first_row<StyleLevel::ChangeMapOpacity>(h.slide<Message>("tile-map-opacity", 0.85));
    ASSERT_TRUE(opacity);
    EXPECT_FLOAT_EQ(opacity->value, 0.85f);
}

// 5.04 is 0.04 s from a preset and marks it, while 5.1 is 0.1 s away and marks none, so the
// tolerance lies between the two. 4.0 falls between presets and leaves all three chips plain.
TEST(KindOptions, ResultHoldPresetsMarkWithinAFractionOfASecond) {
    struct Case {
        float hold;
        std::optional<const char*> marked_chip;
    } cases[] = {{5.04f, "5s"}, {5.1f, std::nullopt}, {4.0f, std::nullopt}, {3.0f, "3s"}};
    for (const auto& c : cases) {
        auto s = state_with({element(OverlayType::SegmentResult)});
        s.document.segment_theme.result.duration_hold = c.hold;
        auto h = options_of(s, OverlayType::SegmentResult);
        EXPECT_TRUE(h.exists("RESULT DISPLAY TIME"));
        for (const char* chip : {"3s", "5s", "10s"}) {
            auto* n = h.find(chip);
            ASSERT_NE(n, nullptr);
            // Without an expected chip this is false for all three, so the checks below also prove
            // that nothing is marked.
            const bool is_marked = c.marked_chip && std::string_view(*c.marked_chip) == chip;
            EXPECT_EQ(n->text.color == button_style::TEXT, is_marked) << c.hold << " " << chip;
            // Only the current preset is outlined, in the accent.
            const ui::Node* b = ui::find_ancestor(h.root(), n, [](const ui::Node& x) { return bool(x.button_style); });
            ASSERT_NE(b, nullptr);
            // The style is a function of theme and status. Asking for the hovered look shows that
            // pointing at an unmarked chip does not outline it.
            const ui::Border border = b->button_style(ui::Theme{}, ui::Status::Hovered).border;
            EXPECT_EQ(border.width, is_marked ? 1.5f : 0.0f) << c.hold << " " << chip;
            if (is_marked) {
                EXPECT_EQ(border.color, button_style::ACCENT);
            }
        }
    }
}

TEST(KindOptions, SegmentThemeRowsFollowTheSyncFlag) {
    auto s = state_with({element(OverlayType::SegmentBanner)});
    // The shared theme and the element's own override differ on purpose, so the marked name tells
    // which one the row reads.
    s.document.segment_theme.theme_type = compositor::segment_overlay::ThemeType::Gradient;
    s.document.overlay.layout.elements[0].style_override = st::StyleOverride{compositor::segment_overlay::ThemeType::Cyberpunk};
    s.document.overlay.styles.sync_metric_styles = true;
    {
        // With the looks synced, the shared Gradient is marked and a click sends the theme change
        // for all.
        auto h = options_of(s, OverlayType::SegmentBanner);
        EXPECT_EQ(marked(h.root()), std::vector<std::string>{"Gradient"});
        EXPECT_TRUE(first<StyleMessage::ChangeTheme>(h.click<Message>("LED")));
    }
    s.document.overlay.styles.sync_metric_styles = false;
    auto h = options_of(s, OverlayType::SegmentBanner);
    EXPECT_EQ(marked(h.root()), std::vector<std::string>{"Cyberpunk"});
    // With the looks independent, the same click sends another message, which carries the
    // element's kind so that only this kind's style is meant.
    const auto own = first<StyleMessage::ChangeSegmentStyle>(h.click<Message>("LED"));
    ASSERT_TRUE(own);
    EXPECT_EQ(own->kind, OverlayType::SegmentBanner);
}

TEST(KindOptions, ScopeRowMarksTheCurrentChoice) {
    auto s = state_with({element(OverlayType::Kilojoules)});
    for (auto scope : {st::CumulativeScope::WholeRide, st::CumulativeScope::ExportedRange}) {
        s.document.overlay.layout.elements[0].style.kilojoules_scope = scope;
        auto h = options_of(s, OverlayType::Kilojoules);
        const bool clip = scope == st::CumulativeScope::ExportedRange;
        EXPECT_EQ(h.find("Clip Range")->text.color == button_style::ACCENT, clip);
        EXPECT_EQ(h.find("Whole Ride")->text.color == button_style::ACCENT, !clip);
        // "Clip Range" is clicked in both rounds, so its message has to be sent even when that
        // scope is already the current one.
        const auto sent = first_row<StyleChoice::SetKilojoulesScope>(h.click<Message>("Clip Range"));
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->choice, static_cast<std::uint8_t>(st::CumulativeScope::ExportedRange));
    }
}

TEST(KindOptions, WbalCriticalPowerAndReserve) {
    // Critical power comes from cp, else from ftp, else reads "Not set". In the second case cp is
    // empty, so 280 W is shown with "(using FTP)", and no chip is marked since none reads 280. In
    // the third, an FTP of 300 does mark the 300 chip.
    struct Case {
        std::optional<std::uint16_t> cp, ftp;
        // Joules, shown as whole kilojoules cut down, not rounded: 20999 reads "20 kJ" and still
        // marks the 20kJ chip. When empty, 20 kJ is shown as the default but its chip stays
        // unmarked, as the first case expects.
        std::optional<std::uint32_t> w_prime;
        std::vector<const char*> texts;
        std::vector<std::string> accented;  // chips in the marked look
    } cases[] = {
        {250, std::nullopt, std::nullopt, {"CP:", "250W", "Clear", "20 kJ", "(default)"}, {"250"}},
        {std::nullopt, 280, 20999, {"280W", "(using FTP)", "20 kJ"}, {"20kJ"}},
        {std::nullopt, 300, std::nullopt, {"300W"}, {"300"}},
        {std::nullopt, std::nullopt, 25000, {"Not set", "25 kJ", "Clear"}, {"25kJ"}},
    };
    for (const auto& c : cases) {
        auto s = state_with({element(OverlayType::WbalGauge)});
        s.document.overlay.cp = c.cp;
        s.document.overlay.ftp = c.ftp;
        s.document.overlay.w_prime = c.w_prime;
        auto h = options_of(s, OverlayType::WbalGauge);
        for (const char* t : c.texts) EXPECT_TRUE(h.exists(t)) << t;
        std::vector<std::string> accented;
        // Chips are collected in this order and compared as a list, so a case with several marked
        // chips would have to name them in the same order.
        for (const char* chip : {"200", "250", "300", "350", "15kJ", "20kJ", "25kJ", "30kJ"})
            if (h.find(chip) && h.find(chip)->text.color == button_style::TEXT) accented.emplace_back(chip);
        EXPECT_EQ(accented, c.accented);
    }
}

TEST(KindOptions, GraphAndRouteOptionsUseThePanelRows) {
    auto s = state_with({element(OverlayType::ElevationGraph)});
    s.document.overlay.layout.elements[0].style.elevation_scale = 0.25f;
    auto h = options_of(s, OverlayType::ElevationGraph);
    for (const char* t : {"Scale: 0.25x", "View: Full Ride", "Anime"}) EXPECT_TRUE(h.exists(t)) << t;

    auto g = state_with({element(OverlayType::PowerGraph)});
    // With the watts hidden, their position choice has to go as well, while the heading that turns
    // them on stays.
    g.document.overlay.styles.show_power_graph_watts = false;
    auto gh = options_of(g, OverlayType::PowerGraph);
    EXPECT_TRUE(gh.exists("WATTS DISPLAY"));
    EXPECT_FALSE(gh.exists("Position"));

    auto r = state_with({element(OverlayType::MiniMap)});
    auto rh = options_of(r, OverlayType::MiniMap);
    for (const char* t :
         {"BASE COLOR", "PROGRESS COLOR", "DOT COLOR", "LINE THICKNESS", "DOT SIZE", "Large", "Clip Range", "Use Theme"})
        EXPECT_TRUE(rh.exists(t)) << t;
    // The dot sizes end at "Large", so the bigger names must not appear on this panel.
    EXPECT_FALSE(rh.exists("X-Large"));
    EXPECT_FALSE(rh.exists("XX-Large"));
    const auto size = first<StyleMessage::ChangeRouteMapDotSize>(rh.click<Message>("Large"));
    ASSERT_TRUE(size);
    // The message carries the size factor itself, not the position of the chip: "Large" stands for
    // 1.4.
    EXPECT_FLOAT_EQ(size->value, 1.4f);
}

}  // namespace
}  // namespace corvanta::app::views::inspector
