// The segment, splits, motorsport, rider board and stat card panels, and the dispatcher over all kinds.
#include <gtest/gtest.h>

#include "app/message/style_message.h"
#include "app/message_access.h"
#include "app/state/editor_view_state.h"
#include "app/update.h"
#include "app/views/inspector/board_panels.h"
#include "app/views/inspector/metric_panels.h"
#include "app/views/inspector/motorsport_panels.h"
#include "app/views/inspector/overlay_panel.h"
#include "app/views/inspector/own_panels.h"
#include "app/views/inspector/panel_rows.h"
#include "app/views/inspector/segment_panels.h"
#include "inspector_test_support.h"
#include "panel_test_support.h"

namespace corvanta::app::views::inspector {
namespace {

namespace st = compositor::style;
using compositor::segment_overlay::ThemeType;
using compositor::style::StyleOverride;
using testing::element;
using testing::first;
using testing::first_row;
using testing::state_with;

// Going through the dispatcher tests the choice of panel along with its content. The selection is
// dereferenced unchecked, so the state must have a selected overlay.
ui::testing::ViewHarness panel(const AppState& s) { return testing::harness(overlay_inspector(s, *s.editor.selected_overlay)); }

// The result may hold no label or several, so comparing it with a one-element list also proves
// that nothing else is marked.
std::vector<std::string> selected_labels(const std::vector<StyleOptionItem>& items) {
    std::vector<std::string> out;
    for (const auto& i : items)
        if (i.selected) out.emplace_back(i.label);
    return out;
}

// DISPLAY's hold switch lights the preset nearest the stored hold, ties to the shorter; none of
// these holds is a preset, so STYLE's hold chips light nothing.
TEST(SegmentPanels, TheHoldSwitchLightsTheNearestPresetWithTiesToTheShorter) {
    struct Case {
        float hold;
        // 4.0 is 1 s from both 3 and 5 and takes 3s; 7.5 is midway between 5 and 10 and takes 5s.
        // 8.0 is nearer to 10. Values beyond the ends, 0 and 60, land on the first and the last
        // preset.
        const char* preset;
    } cases[] = {{4.0f, "3s"}, {7.5f, "5s"}, {8.0f, "10s"}, {0.0f, "3s"}, {60.0f, "10s"}, {5.2f, "5s"}};
    for (const auto& c : cases) {
        auto s = state_with({element(OverlayType::SegmentResult)});
        // The hold belongs to the document's segment theme and not to the element, so it is set
        // there.
        s.document.segment_theme.result.duration_hold = c.hold;
        auto h = panel(s);
        EXPECT_EQ(testing::picked(h.root(), {"3s", "5s", "10s"}), std::vector<std::string>{c.preset}) << c.hold;
    }
}

TEST(SegmentPanels, ResultAndProgressSections) {
    auto s = state_with({element(OverlayType::SegmentResult)});
    // A hold of 4 s matches no preset exactly, so the press on 10s below has to carry its own
    // value and cannot echo the stored one.
    s.document.segment_theme.result.duration_hold = 4.0f;
    {
        auto h = panel(s);
        for (const char* t :
             {"Segment Result", "DISPLAY", "RESULT DISPLAY TIME", "3s", "5s", "10s", "Celebration Animation",
              "Uses the built-in success animation for PR/KOM results.", "STYLE", "Synced", "Minimal", "Bold Labels"})
            EXPECT_TRUE(h.exists(t)) << t;
        for (const char* t : {"THEME", "Retro Pixel"}) EXPECT_FALSE(h.exists(t)) << t;
        const auto hold = first<StyleMessage::ChangeResultHoldDuration>(h.click<Message>("10s"));
        ASSERT_TRUE(hold);
        EXPECT_FLOAT_EQ(hold->value, 10.0f);
    }

    auto p = state_with({element(OverlayType::SegmentProgress)});
    p.document.segment_theme.theme_type = ThemeType::RetroPixel;
    auto h = panel(p);
    for (const char* t : {"PR Ghost Bar", "RETRO PIXEL", "Fill Color", "Rim Color", "Entrance Animation"})
        EXPECT_TRUE(h.exists(t)) << t;
    // The Retro Pixel theme brings up its own colour section, yet the list of options has no entry
    // for it, so nothing is marked there.
    EXPECT_TRUE(selected_labels(member_options(p, "segment_progress.theme")).empty());
    const auto entrance = first_row<StyleToggle::ToggleSegmentPanelAnimations>(h.click<Message>("Entrance Animation"));
    ASSERT_TRUE(entrance);
    EXPECT_FALSE(entrance->on);  // unset shows on, so a press turns it off
    EXPECT_EQ(entrance->id, p.document.overlay.layout.elements[0].id);
}

// Independent: the first element's own theme is marked and a press sets the kind's; Synced: the
// layout's theme, for all segment overlays.
TEST(SegmentPanels, ThemeComesFromTheFirstElementOrTheLayoutsTheme) {
    // The selection is set by hand to the second banner, so reading the theme from the selected
    // element and reading it from the first one would give different answers.
    auto s = state_with({element(OverlayType::SegmentBanner), element(OverlayType::SegmentBanner)}, false);
    s.document.overlay.styles.sync_metric_styles = false;
    s.editor.selected_overlay = s.document.overlay.layout.elements[1].id;
    s.document.overlay.layout.elements[1].style_override =
        StyleOverride{ThemeType::Cyberpunk};  // the selected one does not count
    s.document.overlay.layout.elements[0].style_override = StyleOverride{ThemeType::LED};
    EXPECT_EQ(selected_labels(member_options(s, "segment_banner.theme")), std::vector<std::string>{"LED"});
    auto h = panel(s);
    const auto choice = first<StyleMessage::ChangeSegmentStyle>(h.click<Message>("Gradient"));
    ASSERT_TRUE(choice);
    // The message names the kind and no element, so a press is meant for the banners as a group
    // and not just for the selected one.
    EXPECT_EQ(choice->kind, OverlayType::SegmentBanner);

    // No banner in the layout, Synced: the layout's theme, and a press changes it.
    auto none = state_with({element(OverlayType::Power)});
    none.document.segment_theme.theme_type = ThemeType::Gradient;
    auto view = testing::harness(segment_banner_panel(none));
    EXPECT_TRUE(view.exists("STYLE"));
    EXPECT_FALSE(view.exists("POSITION & SIZE"));
    // While synced, a press on a theme sends ChangeTheme. With sync off, the same kind of press
    // above gave ChangeSegmentStyle.
    const auto theme = first<StyleMessage::ChangeTheme>(view.click<Message>("LED"));
    ASSERT_TRUE(theme);
    EXPECT_EQ(theme->value, ThemeType::LED);
}

TEST(SplitsPanel, EffectiveStyleAndThreeDSection) {
    auto s = state_with({element(OverlayType::Splits)});
    // This override holds a general metric style, not a splits style. The panel has to translate
    // it into its own list, where Editorial comes out as Minimal.
    s.document.overlay.layout.elements[0].style_override = StyleOverride{st::MetricStyle::Editorial};
    {
        EXPECT_EQ(selected_labels(member_options(s, "splits.style")), std::vector<std::string>{"Minimal"});
        EXPECT_FALSE(panel(s).exists("3D DIGITAL"));
    }
    s.document.overlay.layout.elements[0].style_override = StyleOverride{st::SplitsStyle::ThreeDDigital};
    // The layout's style is set to something else, so the 3D section can appear only if the
    // element's override is the one being read.
    s.document.overlay.styles.splits_style = st::SplitsStyle::GradientRing;
    // This is the one slot given a text, so the single Use Default button belongs to it.
    s.document.overlay.layout.elements[0].style.three_digital_splits_title_color = "nonsense";
    auto h = panel(s);
    for (const char* t : {"3D DIGITAL", "Panel", "Panel Color", "Title Color", "Mile Color", "Time Color", "Rim Color",
                          "Active Color", "DISPLAY", "Dark Background"})
        EXPECT_TRUE(h.exists(t)) << t;
    EXPECT_FALSE(h.exists("Bold Labels"));
    // An unparsable slot text still offers its reset.
    const auto reset = first<StyleMessage::ChangeThreeDDigitalSplitsColor>(h.click<Message>("Use Default"));
    ASSERT_TRUE(reset);
    // Target 1 is the title slot, the one filled above. The missing colour is what makes the
    // message a reset instead of a new colour.
    EXPECT_EQ(reset->target, 1);
    EXPECT_FALSE(reset->color.has_value());
}

// The 3D Digital panel switch hides a shown panel and shows a hidden one.
TEST(SplitsPanel, ThreeDPanelSwitchFlipsThePanel) {
    auto s = state_with({element(OverlayType::Splits)});
    s.document.overlay.layout.elements[0].style_override = StyleOverride{st::SplitsStyle::ThreeDDigital};
    // A reference lets the loop see each update without looking the element up again. It holds as
    // long as the updates do not add or remove elements.
    const auto& shown = s.document.overlay.layout.elements[0].style.three_digital_splits_show_panel;
    // An unset switch counts as shown. The first press stores false; the second goes back to unset
    // and does not store true, so the panel returns to its default state.
    for (const std::optional<bool> after : {std::optional<bool>(false), std::optional<bool>()}) {
        // The panel is built anew in each round, because its button's message depends on the value
        // the previous press left behind.
        const auto clicked = panel(s).click<Message>("Panel");
        ASSERT_FALSE(clicked.empty());
        (void)update_dispatch(s, clicked.front());
        EXPECT_EQ(shown, after);
    }
}

TEST(MotorsportPanels, SteppedSettings) {
    struct Case {
        const char* name;
        OverlayType kind;
        // Plain function pointers are enough for both members: a lambda that captures nothing
        // converts to one, even when its parameter is auto.
        void (*setup)(compositor::style::InstanceStyle&);
        Stepped (*step)(const AppState&);
        const char* text;
        // Whether each button has a message. An empty one means that the value is at that end of
        // its range and cannot go further.
        bool minus, plus;
    } cases[] = {
        {"max g at the bottom", OverlayType::GForce, [](auto& s) { s.g_force_max_g = 1.0f; }, max_g_step, "1.0g", false, true},
        {"max g stored above the top", OverlayType::GForce, [](auto& s) { s.g_force_max_g = 2.5f; }, max_g_step, "2.0g", true,
         false},
        {"max g unset", OverlayType::GForce, [](auto&) {}, max_g_step, "1.5g", true, true},
        {"hold off", OverlayType::SectorTimes, [](auto& s) { s.sector_lap_complete_hold_secs = 0.0f; }, sector_hold_step, "Off",
         false, true},
        {"hold unset", OverlayType::SectorTimes, [](auto&) {}, sector_hold_step, "5.0s", true, true},
        {"rows stored above 20", OverlayType::LapTimes, [](auto& s) { s.lap_times_max_rows = 35; }, max_rows_step, "20", true,
         false},
        {"rows auto", OverlayType::LapTimes, [](auto&) {}, max_rows_step, "Auto", false, true},
        {"one row never leads back to auto", OverlayType::LapTimes, [](auto& s) { s.lap_times_max_rows = 1; }, max_rows_step, "1",
         false, true},
    };
    // Stored values are brought into range before they are shown or stepped: 2.5 g reads 2.0g
    // without a plus, and 35 rows read 20. Unset values show their defaults, 1.5g, 5.0s and Auto.
    for (const auto& c : cases) {
        auto s = state_with({element(c.kind)});
        c.setup(s.document.overlay.layout.elements[0].style);
        const auto step = c.step(s);
        EXPECT_EQ(step.text, c.text) << c.name;
        EXPECT_EQ(step.minus.has_value(), c.minus) << c.name;
        EXPECT_EQ(step.plus.has_value(), c.plus) << c.name;
    }
    auto hold = state_with({element(OverlayType::SectorTimes)});
    hold.document.overlay.layout.elements[0].style.sector_lap_complete_hold_secs = 0.0f;
    // The hold moves in steps of 0.5 s, so Off goes to 0.5. The plus can be dereferenced here
    // because the table has already checked that it exists at this value.
    EXPECT_FLOAT_EQ(style_row_if<StyleLevel::ChangeSectorHold>(*sector_hold_step(hold).plus)->value, 0.5f);
    hold.document.overlay.layout.elements[0].style.sector_lap_complete_hold_secs = 9.8f;
    // A full step from 9.8 would give 10.3, so the message carries the upper limit of 10.0
    // instead.
    EXPECT_FLOAT_EQ(style_row_if<StyleLevel::ChangeSectorHold>(*sector_hold_step(hold).plus)->value, 10.0f);
    auto rows = state_with({element(OverlayType::LapTimes)});
    // Raising Auto starts at one row. The way back is not offered by the minus, as the last table
    // row shows.
    EXPECT_EQ(get_alt<StyleMessage::ChangeLapTimesRows>(*max_rows_step(rows).plus).rows, 1);
}

// The lap timer, sector times and lap times get a PANEL section, while g-force, lean angle and the
// lap counter get STYLE. The hidden lists check that one group's rows do not turn up in the other.
TEST(MotorsportPanels, SectionsPerKind) {
    struct Case {
        OverlayType kind;
        std::vector<const char*> shown, hidden;
    } cases[] = {
        {OverlayType::LapTimer, {"PANEL", "Filled", "Outline"}, {"REFERENCE", "Show Delta", "Hold", "Bold Labels", "STYLE"}},
        {OverlayType::SectorTimes, {"PANEL", "REFERENCE", "Best", "Last", "Show Delta", "Hold"}, {"Bold Labels", "TEXT"}},
        {OverlayType::LapTimes, {"PANEL", "Max Rows", "Highlight Current Lap"}, {"REFERENCE", "Icon Labels"}},
        {OverlayType::GForce, {"STYLE", "Segmented LED", "SCALE", "Max G"}, {"PANEL", "Dark Background"}},
        {OverlayType::LeanAngle, {"STYLE", "Show Max"}, {"PANEL", "Bold Labels"}},
        // The lap counter shows the shared STYLE options with their label toggles.
        {OverlayType::LapCounter, {"STYLE", "Bold Labels", "Icon Labels"}, {"PANEL", "REFERENCE"}},
    };
    for (const auto& c : cases) {
        auto s = state_with({element(c.kind)});
        auto h = panel(s);
        // The kind's stored name is printed with the label, since the same label is checked for
        // several kinds.
        for (const char* t : c.shown) EXPECT_TRUE(h.exists(t)) << compositor::layout::stored_name(c.kind) << " " << t;
        for (const char* t : c.hidden) EXPECT_FALSE(h.exists(t)) << compositor::layout::stored_name(c.kind) << " " << t;
    }
}

TEST(BoardPanels, ColumnsUnitsAndDecimals) {
    auto s = state_with({element(OverlayType::RiderBoard)});
    s.document.overlay.unit_system = 0;  // metric: the units the editor draws with
    // The reference changes the element in place between builds. Each block then builds its own
    // panel, as an earlier one does not follow the change.
    auto& style = s.document.overlay.layout.elements[0].style;
    {
        auto h = panel(s);
        for (const char* t : {"Rider Board", "METRICS", "UNITS", "Auto", "Metric", "Imperial", "DECIMALS", "km/h"})
            EXPECT_TRUE(h.exists(t)) << t;
        EXPECT_FALSE(h.exists("Snap to Grid"));
        EXPECT_FALSE(h.exists("STYLE"));
        // Ticked rows ask to remove their column, unticked ones to add theirs.
        struct Row {
            const char* label;
            bool add;
        } rows[] = {{"Speed", false},   {"W/kg", false}, {"Power", false},    {"Heart Rate", false},
                    {"Cadence", false}, {"Grade", true}, {"Elevation", true}, {"Temperature", true}};
        for (const auto& r : rows) {
            // The messages are not applied, so every press in the loop starts from the same
            // default columns.
            const auto m = first<StyleMessage::ChangeRiderBoardMetrics>(h.click<Message>(r.label));
            ASSERT_TRUE(m) << r.label;
            EXPECT_EQ(m->add, r.add) << r.label;
        }
    }
    s.document.overlay.unit_system = 1;  // imperial: the units the editor draws with
    {
        auto h = panel(s);
        for (const char* t : {"mph", "ft", "\u00b0F"}) EXPECT_TRUE(h.exists(t)) << t;
    }
    // The board's own unit choice goes before the document's, which is still imperial: the
    // temperature now reads in °C.
    style.rider_board_unit_system = st::UnitSystem::Metric;
    EXPECT_TRUE(panel(s).exists("\u00b0C"));

    // A stored list replaces the defaults outright, so Power is now unticked and a press would add
    // it. Speed is listed twice, and the panel must still build from such a list.
    style.rider_board_columns = std::vector{telemetry::RiderBoardColumn::Temperature, telemetry::RiderBoardColumn::Speed,
                                            telemetry::RiderBoardColumn::Speed};
    auto h = panel(s);
    EXPECT_TRUE(first<StyleMessage::ChangeRiderBoardMetrics>(h.click<Message>("Power"))->add);
    EXPECT_FALSE(first<StyleMessage::ChangeRiderBoardMetrics>(h.click<Message>("Temperature"))->add);

    // Five decimals are shown as the top value, 2, and there is no plus. The minus counts down
    // from the shown 2 and not from the stored 5, so it asks for 1.
    style.rider_board_decimals = 5;
    const auto step = board_decimals_step(s, OverlayType::RiderBoard, s.document.overlay.layout.elements[0]);
    EXPECT_EQ(step.text, "2");
    EXPECT_FALSE(step.plus.has_value());
    EXPECT_EQ(style_row_if<StyleChoice::ChangeRiderBoardDecimals>(*step.minus)->choice, 1);
}

TEST(BoardPanels, StatCardSendsItsOwnMessagesAndNoBoardIsNoSelection) {
    auto s = state_with({element(OverlayType::StatCard)});
    auto h = panel(s);
    EXPECT_TRUE(h.exists("Stat Card"));
    // The stat card offers the same kind of rows as the rider board but must send its own message
    // types, or a press would be taken for a change to the rider board.
    EXPECT_TRUE(first<StyleMessage::ChangeStatCardMetrics>(h.click<Message>("Grade")));
    const auto units = first_row<StyleChoice::ChangeStatCardUnits>(h.click<Message>("Imperial"));
    ASSERT_TRUE(units);
    EXPECT_EQ(units->choice, 2);

    auto none = state_with({element(OverlayType::Power)});
    // The Power overlay is selected, but the panel looks for a rider board and finds none, so it
    // falls back to the empty view.
    EXPECT_TRUE(testing::harness(rider_board_panel(none)).exists("No Selection"));
}

TEST(OverlayInspector, EveryKindReachesABuiltPanel) {
    // Walking the table instead of a fixed list means that a kind added to it is checked without
    // touching this test.
    for (const auto& info : kind_table()) {
        auto s = state_with({element(info.kind, 0.1f, 0.2f, 0.3f)});
        // Generic is accepted by its tag alone. Any other kind must get a result from the metric
        // panels or from its own panel, so a kind that neither one handles is reported.
        const bool built = info.panel == Panel::Generic || metric_kind_panel(s, info.kind) || own_panel(s, info.kind, info.panel);
        // EXPECT lets the loop go on after a failure, so one run names all the kinds that have no
        // panel.
        EXPECT_TRUE(built) << compositor::layout::stored_name(info.kind);
    }
}

}  // namespace
}  // namespace corvanta::app::views::inspector
