// The dispatcher, the panel skeleton and the per-kind rules of the kind table.
#include "app/views/inspector/overlay_panel.h"

#include <gtest/gtest.h>

#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/state/kind_table.h"
#include "app/views/sidebars/right_sidebar.h"
#include "inspector_test_support.h"

namespace corvanta::app::views::inspector {
namespace {

using compositor::style::StyleOverride;
using testing::element;
using testing::first;
using testing::first_row;
using testing::state_with;

// Goes from the texts the panel draws and leaves out to one click per sort of control. A click
// hands back messages and nothing here applies them, so one harness serves all the clicks.
TEST(OverlayInspector, ElevationGainPanelShowsTheSkeletonAndSendsItsMessages) {
    // state_with also selects the first element, which is why the selection can be dereferenced on
    // the next line. Position and size are fractions, shown as percentages with one decimal: 0.125
    // reads 12.5% and 0.3333 reads 33.3%.
    auto s = state_with({element(OverlayType::ElevationGain, 0.125f, 0.5f, 0.3333f)});
    const auto id = *s.editor.selected_overlay;
    auto h = testing::harness(overlay_inspector(s, id));
    for (const char* t :
         {"INSPECTOR", "Elevation Gain", "POSITION & SIZE", "12.5%", "50.0%", "33.3%", "Snap to Grid", "VISIBILITY", "Always On",
          "Timed", "STYLE", "Synced", "Modern", "Race Broadcast", "Bold Labels", "Icon Labels"})
        EXPECT_TRUE(h.exists(t)) << t;
    EXPECT_FALSE(h.exists("3D Digital"));       // seven looks only
    EXPECT_FALSE(h.exists("Dark Background"));  // never offered for this kind
    EXPECT_FALSE(h.exists("TIMING"));           // always on

    auto snap = first<Message::Canvas>(h.click<Message>("Snap to Grid"));
    ASSERT_TRUE(snap);
    const auto* toggle = get_if<CanvasMessage::ToggleOverlaySnap>(&snap->message);
    ASSERT_TRUE(toggle);
    EXPECT_EQ(toggle->kind, OverlayType::ElevationGain);

    const auto timed = first<StyleMessage::ChangeVisibility>(h.click<Message>("Timed"));
    ASSERT_TRUE(timed);
    EXPECT_EQ(timed->mode, VisibilityMode::Timed);
    EXPECT_EQ(timed->kind, OverlayType::ElevationGain);

    const auto look = first<StyleMessage::ChangeOverlayStyle>(h.click<Message>("Editorial"));
    ASSERT_TRUE(look);
    EXPECT_EQ(look->kind, OverlayType::ElevationGain);
    EXPECT_EQ(look->style, MetricStyle::Editorial);
}

// The same column draws different panels by the kind of the selected element: the altitude element
// gets the one-line X and Y readout, the elevation gain element the sectioned panel.
TEST(OverlayInspector, TheRightColumnHostsThePanel) {
    auto s = state_with({element(OverlayType::FlightAltitude, 0.1f, 0.85f, 0.25f), element(OverlayType::ElevationGain)});
    auto generic = testing::harness(right_sidebar(s));
    EXPECT_TRUE(generic.exists("X: 10.0%  Y: 85.0%"));
    s.editor.selected_overlay = s.document.overlay.layout.elements[1].id;
    auto skeleton = testing::harness(right_sidebar(s));
    EXPECT_TRUE(skeleton.exists("POSITION & SIZE"));
}

TEST(OverlayInspector, CloseDeselects) {
    auto s = state_with({element(OverlayType::ElevationGainLoss)});
    auto h = testing::harness(overlay_inspector(s, *s.editor.selected_overlay));
    ui::Node* close = nullptr;
    ui::visit(h.root(), [&](ui::Node& n) {
        // The close button is found by what it sends, not by a label. The lambda returns true for
        // every node, so the walk goes on after a match and the !close test is what keeps the
        // first one. on_press is tested before the cast because dereferencing an empty optional is
        // undefined.
        if (n.kind == ui::Kind::Button && !close && n.on_press) {
            const auto* m = std::any_cast<Message>(&*n.on_press);
            if (m && get_if<Message::Sidebar>(&*m)) close = &n;
        }
        return true;
    });
    // Has to be an ASSERT: the lines below dereference `close`, and the reference form of
    // any_cast, which throws on another type, relies on the search having found a Message there.
    ASSERT_NE(close, nullptr);
    const auto* wrapper = get_if<Message::Sidebar>(&(std::any_cast<Message&>(*close->on_press)));
    const auto* select = get_if<SidebarMessage::SelectOverlay>(&wrapper->message);
    ASSERT_TRUE(select);
    EXPECT_FALSE(select->id.has_value());
}

// Runs through the whole kind table, so a kind added there whose panel does not show its name
// fails here. The stored name in the failure output tells which kind it was.
TEST(OverlayInspector, EveryKindShowsItsHeaderAndAMissingIdShowsNoSelection) {
    for (const auto& info : kind_table()) {
        auto s = state_with({element(info.kind, 0.1f, 0.2f, 0.3f)});
        auto h = testing::harness(overlay_inspector(s, *s.editor.selected_overlay));
        EXPECT_TRUE(h.exists(compositor::layout::display_name(info.kind))) << compositor::layout::stored_name(info.kind);
        EXPECT_FALSE(h.exists("No Selection")) << compositor::layout::stored_name(info.kind);
    }
    const std::pair<OverlayType, const char*> names[] = {{OverlayType::WbalGauge, "W'bal"},
                                                         {OverlayType::TileMap, "Map"},
                                                         {OverlayType::RideDuration, "Timer"},
                                                         {OverlayType::ElevationGainLoss, "Elevation Gain / Loss"}};
    for (auto [kind, name] : names) {
        auto s = state_with({element(kind)});
        auto h = testing::harness(overlay_inspector(s, *s.editor.selected_overlay));
        EXPECT_TRUE(h.exists(name)) << name;
    }
    auto s = state_with({element(OverlayType::Power)});
    // The panel goes by the id passed in, not by the selection: the state has a selected Power
    // element, yet an id that belongs to no element gives the empty panel.
    auto h = testing::harness(overlay_inspector(s, ElementId{}));
    EXPECT_TRUE(h.exists("No Selection"));
    EXPECT_TRUE(h.exists("Select a video clip or telemetry track on the timeline to view and edit its properties."));
}

// A key is the kind's prefix, a dot and the option name. The prefix need not match the enumerator:
// ElevationGain uses elevation_gain_loss, TrainingStress uses tss and TrackMap uses route_map.
TEST(KindTable, KeysAndLooksFollowTheKind) {
    struct Case {
        OverlayType kind;
        const char* snap_key;
        std::optional<std::string> fade_in;
        std::uint8_t looks;
    } cases[] = {
        {OverlayType::ElevationGain, "elevation_gain_loss.snap_to_grid", "elevation_gain_loss.fade_in", 7},
        {OverlayType::TrainingStress, "tss.snap_to_grid", "tss.fade_in", 9},
        {OverlayType::HeartRate, "heart_rate.snap_to_grid", "heart_rate.fade_in", 11},
        {OverlayType::TrackMap, "route_map.snap_to_grid", std::nullopt, 7},  // a prefix but no fade key
        {OverlayType::LapTimer, "lap_timer.snap_to_grid", std::nullopt, 7},
        {OverlayType::DistanceHome, "", std::nullopt, 9},
        {OverlayType::Lottie, "", std::nullopt, 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(option_key(c.kind, "snap_to_grid"), c.snap_key);
        EXPECT_EQ(fade_animation_key(c.kind, true), c.fade_in);
        EXPECT_EQ(kind_info(c.kind).offered_looks, c.looks);
    }
}

StyleOverride metric(MetricStyle m) { return StyleOverride{m}; }

// Asks two things of a look: whether it supports a theme background and whether it draws with the
// text style's fonts. The answer depends on the kind as well as the look: with Modern, power_zones
// supports the background and heart_rate does not. Both answers can be false, but no row has both
// true.
TEST(KindTable, StylePredicates) {
    struct Case {
        const char* name;
        OverlayType kind;
        // A plain function pointer, so the rows can only use lambdas without captures. It runs
        // after state_with, so elements[0] already exists for the rows that give the element its
        // own look.
        void (*setup)(AppState&);
        bool background, text;
    } cases[] = {
        {"heart_rate Cyberpunk, nothing selected", OverlayType::HeartRate,
         [](AppState& s) {
             s.document.overlay.styles.hr_style = MetricStyle::Cyberpunk;
             s.editor.selected_overlay.reset();
         },
         true, false},
        {"selected heart_rate with its own Minimal", OverlayType::HeartRate,
         [](AppState& s) {
             s.document.overlay.styles.hr_style = MetricStyle::Cyberpunk;
             // The element's own look is taken before the document's. Cyberpunk alone gives the
             // answers of the row above; Minimal turns both around.
             s.document.overlay.layout.elements[0].style_override = metric(MetricStyle::Minimal);
         },
         false, true},
        {"heart_rate Modern", OverlayType::HeartRate, [](AppState&) {}, false, false},
        {"power_zones Modern", OverlayType::PowerZones, [](AppState&) {}, true, false},
        {"power 3D Digital", OverlayType::Power,
         [](AppState& s) { s.document.overlay.styles.power_style = MetricStyle::VoxelLuxe; }, false, false},
        {"power_graph Editorial", OverlayType::PowerGraph,
         [](AppState& s) { s.document.overlay.styles.power_graph_style = compositor::style::PowerGraphStyle::Editorial; }, false,
         true},
        {"heart_rate_graph Minimal", OverlayType::HeartRateGraph,
         [](AppState& s) { s.document.overlay.styles.hr_graph_style = compositor::style::HrGraphStyle::Minimal; }, false, true},
        {"inheriting speed gauge uses the canvas style", OverlayType::SpeedGauge,
         [](AppState& s) { s.document.overlay.styles.speedometer_style = SpeedometerStyle::GradientRing; }, true, false},
        {"compass Cyberpunk", OverlayType::Compass,
         [](AppState& s) { s.document.overlay.styles.compass_style = compositor::style::CompassStyle::Cyberpunk; }, true, false},
        {"Race Broadcast override on a lottie", OverlayType::Lottie,
         [](AppState& s) { s.document.overlay.layout.elements[0].style_override = metric(MetricStyle::RaceBroadcast); }, false,
         true},
    };
    for (const auto& c : cases) {
        auto s = state_with({element(c.kind)});
        c.setup(s);
        EXPECT_EQ(supports_theme_background(s, c.kind), c.background) << c.name;
        EXPECT_EQ(uses_text_style_fonts(s, c.kind), c.text) << c.name;
    }
}

TEST(KindTable, OtherKindsSelectionIsNotTheReference) {
    auto s = state_with({element(OverlayType::HeartRate), element(OverlayType::Power)});
    s.document.overlay.layout.elements[0].style_override = metric(MetricStyle::Cyberpunk);  // selected, other kind
    // The selected heart-rate element is Cyberpunk, but its look does not count for Power. The
    // Power element has none of its own, so the document's power style decides.
    EXPECT_FALSE(supports_theme_background(s, OverlayType::Power));
    s.document.overlay.layout.elements[1].style_override = metric(MetricStyle::GradientRing);
    // The selection is still the heart-rate element. The answer now comes from the Power element,
    // which need not be selected to serve as the reference for its kind.
    EXPECT_TRUE(supports_theme_background(s, OverlayType::Power));
}

// Three levels are tried in turn: the selected element's own value, the own value of the first
// element of the kind, then the document's. An empty optional passes the question on, while false
// is a set value and ends the search.
TEST(DisplayToggles, LabelFlagsShowTheFirstSetLevel) {
    struct Case {
        std::optional<bool> selected_own, first_own;
        bool global, shown;
    } cases[] = {
        {std::nullopt, true, false, true},  // the middle step: first element's own value
        {false, true, true, false},         // the selected element's own value wins
        {std::nullopt, std::nullopt, true, true},
    };
    for (const auto& c : cases) {
        auto s = state_with({element(OverlayType::Temperature), element(OverlayType::Temperature)}, false);
        // The second element is selected so that the selected and the first element of the kind
        // differ; otherwise the first two levels would read the same value.
        s.editor.selected_overlay = s.document.overlay.layout.elements[1].id;
        s.document.overlay.layout.elements[0].bold_labels = c.first_own;
        s.document.overlay.layout.elements[1].bold_labels = c.selected_own;
        s.document.overlay.styles.overlay_bold_labels = c.global;
        EXPECT_EQ(shown_label_flag(s, OverlayType::Temperature, LabelFlag::Bold), c.shown);
    }
}

TEST(OverlayInspector, TimedElementShowsItsWindowAndFades) {
    auto e = element(OverlayType::ElevationGain);
    e.visibility_mode = VisibilityMode::Timed;
    // Times show minutes, seconds and tenths, with the tenths cut and not rounded: 65.37 s is
    // 1:05.3. Minutes run on past the hour, so 3600 s is 60:00.0. Fades are rounded to one decimal
    // instead, so 0.75 s reads 0.8s.
    e.visibility_window = compositor::layout::VisibilityWindow{65.37, 3600.0, 0.4f, 0.75f};
    auto s = state_with({e});
    auto h = testing::harness(overlay_inspector(s, e.id));
    for (const char* t : {"TIMING", "Start", "1:05.3", "End", "60:00.0", "Fade In", "0.4s", "Fade Out", "0.8s"})
        EXPECT_TRUE(h.exists(t)) << t;
    const auto fade = first<StyleMessage::SetFadeIn>(h.click<Message>("0.5s"));
    ASSERT_TRUE(fade);
    EXPECT_FLOAT_EQ(fade->seconds, 0.5f);
    EXPECT_EQ(fade->kind, OverlayType::ElevationGain);
}

// The section with the start, the end and the fades goes with Timed; a hidden element gets none,
// just like an always-on one.
TEST(OverlayInspector, HiddenElementShowsAlwaysOnWithoutTiming) {
    auto e = element(OverlayType::ElevationGain);
    e.visibility_mode = VisibilityMode::Hidden;
    auto s = state_with({e});
    auto h = testing::harness(overlay_inspector(s, e.id));
    EXPECT_TRUE(h.exists("Always On"));
    EXPECT_FALSE(h.exists("TIMING"));
}

// The map's own panel; its STYLE section closes with the font picker, as every kind's does.
TEST(OverlayInspector, TileMapHasItsOwnPanelAndTheStyleSectionsFontPicker) {
    auto s = state_with({element(OverlayType::TileMap, 0.5f, 0.5f, 0.2f)});
    auto h = testing::harness(overlay_inspector(s, *s.editor.selected_overlay));
    EXPECT_TRUE(h.exists("Map"));
    EXPECT_TRUE(h.exists("POSITION & SIZE"));
    EXPECT_TRUE(h.exists("STYLE"));
    // The picker shows a loading text until the font list is there, so either text counts as the
    // picker being present.
    EXPECT_TRUE(h.exists("FONT") || h.exists("Loading fonts..."));
    EXPECT_FALSE(h.exists("TEXT"));  // no typography section besides it
}

}  // namespace
}  // namespace corvanta::app::views::inspector
