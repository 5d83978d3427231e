// Heart-rate family, single readouts, race goal, pace and clock panels.
#include "app/views/inspector/readout_panels.h"

#include <gtest/gtest.h>

#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/views/inspector/rider_sections.h"
#include "app/views/look/button_style.h"
#include "panel_test_support.h"

namespace corvanta::app::views::inspector {
namespace {

using compositor::layout::OverlayElement;
using compositor::style::MetricStyle;
using compositor::style::StyleOverride;
using compositor::style::UnitSystem;
using project::DisplayUnitSystem;
using telemetry::DisplayAveragingWindow;
using testing::element;
using testing::first;
using testing::first_row;
using testing::state_with;

// The helper sets nothing but the element's style override, so rows built with it differ in kind
// and look alone. Tests that want the layout-wide style to apply use element() without it, as the
// average pace check does.
OverlayElement with_look(OverlayType kind, MetricStyle look) {
    auto e = element(kind);
    e.style_override = StyleOverride{look};
    return e;
}

TEST(HeartRatePanels, DisplayAndTailFollowTheLook) {
    // The heart-rate family shows its kind options under STYLE: the label rows unless the look is
    // a text look, Dark Background where the look offers it, and the font picker after them.
    const struct {
        OverlayType kind;
        MetricStyle look;
        // Expected presence of the label rows and of Dark Background. The two are independent:
        // Cyberpunk has both, Modern has the labels without the background, and Race Broadcast and
        // Editorial have neither.
        bool labels, background;
    } options[] = {
        {OverlayType::HeartRate, MetricStyle::Cyberpunk, true, true},
        {OverlayType::HeartRate, MetricStyle::Modern, true, false},
        {OverlayType::HeartRate, MetricStyle::RaceBroadcast, false, false},
        {OverlayType::HeartRate, MetricStyle::Apex, true, false},
        {OverlayType::Cadence, MetricStyle::Anime, true, false},
        {OverlayType::Cadence, MetricStyle::Editorial, false, false},
        {OverlayType::HeartRateZone, MetricStyle::SegmentedLed, true, false},
        {OverlayType::HeartRateZone, MetricStyle::Cyberpunk, true, true},
    };
    for (const auto& c : options) {
        // The kind is passed twice, once to build the element and once as the panel's own
        // argument. Both must name the same kind, or the panel would be asked about an element the
        // layout does not hold.
        auto h = testing::harness(heart_rate_family_panel(state_with({with_look(c.kind, c.look)}), c.kind));
        // A failed check prints the enum values as kind/look, which picks out the table row, since
        // every row runs through the same checks.
        const auto what = std::to_string(static_cast<int>(c.kind)) + "/" + std::to_string(static_cast<int>(c.look));
        EXPECT_TRUE(h.exists("STYLE")) << what;
        EXPECT_FALSE(h.exists("DISPLAY")) << what;
        EXPECT_EQ(h.exists("Bold Labels"), c.labels) << what;
        EXPECT_EQ(h.exists("Dark Background"), c.background) << what;
        EXPECT_EQ(h.exists("MAX HEART RATE"), c.kind != OverlayType::Cadence) << what;
        // exists() cannot tell one section from two, so the count pins down that the max heart
        // rate section is built exactly once for the heart-rate kinds and not at all for Cadence.
        EXPECT_EQ(testing::count(h.root(), "MAX HEART RATE"), c.kind != OverlayType::Cadence ? 1u : 0u) << what;
        // The font picker is looked for just in the rows that show labels. It stands in its
        // loading text here because the test supplies no font list.
        if (c.labels) {
            EXPECT_TRUE(h.exists("Loading fonts...")) << what;
        }
    }
    // The zone kind has a shorter list of looks than its siblings. One look that belongs to it and
    // one that does not are checked, so a change to the shared list that leaks into this kind
    // fails here.
    auto zone = testing::harness(heart_rate_family_panel(state_with({with_look(OverlayType::HeartRateZone, MetricStyle::Modern)}),
                                                         OverlayType::HeartRateZone));
    EXPECT_TRUE(zone.exists("Race Broadcast"));
    EXPECT_FALSE(zone.exists("3D Digital"));  // seven looks
}

// The element's default averaging window acts as Instant, which leaves nothing for a scope to
// apply to, so the scope row stays away until a longer window is stored.
TEST(HeartRatePanels, AveragingShowsTheScopeOnlyBeyondInstant) {
    auto s = state_with({element(OverlayType::HeartRate)});
    auto instant = testing::harness(heart_rate_family_panel(s, OverlayType::HeartRate));
    EXPECT_TRUE(testing::all_of(instant, {"Instant", "3s", "10s", "30s"}).empty());
    EXPECT_FALSE(instant.exists("Full Ride"));
    s.document.overlay.layout.elements[0].style.heart_rate_display_average_window = DisplayAveragingWindow::Seconds3;
    // The panel is built again after the edit, because the first harness was made from the earlier
    // state.
    auto three = testing::harness(heart_rate_family_panel(s, OverlayType::HeartRate));
    EXPECT_TRUE(three.exists("Full Ride"));
    // The click hands back the message without applying it, so this checks what the row sends and
    // leaves the stored scope as it was.
    EXPECT_TRUE(first<StyleMessage::ChangeHeartRateAveragingScope>(three.click<Message>("Export Length")));
}

// The shown value is the stored maximum plus the offset, held to 100-230, with the source's name
// after a middle dot. So 180 with offset 5 reads 185, 95 reads 100, and 250 with offset 0 reads
// 230. An unset offset adds nothing, and an unset source drops both the dot and the name.
TEST(MaxHrSection, ShownValueSourceAndUnsetLink) {
    const struct {
        std::optional<std::uint8_t> max;
        std::optional<std::int8_t> offset;
        std::optional<std::uint8_t> source;
        // The middle dot is spelled as its UTF-8 bytes. A hex escape swallows every hex digit that
        // follows it, so the space after \xB7 is also what ends the escape.
        const char* text;
    } cases[] = {
        {180, 5, 0, "185 bpm \xC2\xB7 Strava"},
        {95, std::nullopt, 2, "100 bpm \xC2\xB7 Manual"},
        {250, 0, 1, "230 bpm \xC2\xB7 FIT file"},
        {190, std::nullopt, std::nullopt, "190 bpm"},
    };
    for (const auto& c : cases) {
        // A fresh state for each row keeps one row's optional values from carrying over to the
        // next. No overlay element is needed, as the section reads the document's own fields.
        AppState s;
        s.document.overlay.max_hr = c.max;
        s.document.overlay.max_hr_offset = c.offset;
        s.document.overlay.max_hr_source = c.source;
        auto h = testing::harness(max_hr_section(s));
        EXPECT_TRUE(h.exists(c.text)) << c.text;
        EXPECT_TRUE(first<StyleMessage::EditMaxHR>(h.click<Message>("Edit"))) << c.text;
    }
    AppState unset;
    auto h = testing::harness(max_hr_section(unset));
    EXPECT_TRUE(h.exists("Required for HR zone coloring"));
    EXPECT_TRUE(first<StyleMessage::EditMaxHR>(h.click<Message>("Configure Max HR")));
    // The draft is a text with a flag. With the flag set the section shows the accepted range,
    // here beside 19, which lies below its lower end of 100.
    unset.editor.max_hr_input = {"19", true};
    EXPECT_TRUE(testing::harness(max_hr_section(unset)).exists("Valid range: 100-230 bpm"));
}

TEST(ReadoutPanels, DistanceModesAndUnits) {
    auto s = state_with({element(OverlayType::DistanceLeft)});
    // Dereferencing the selection relies on state_with having selected the element. The id is kept
    // to check that the units message addresses this very element.
    const auto id = *s.editor.selected_overlay;
    auto h = testing::harness(readout_panel(s, OverlayType::DistanceLeft));
    EXPECT_TRUE(testing::all_of(h, {"Remaining", "Traveled", "UNITS", "Auto", "Metric", "Imperial"}).empty());
    const auto mode = first<StyleMessage::SetDistanceMode>(h.click<Message>("Traveled"));
    ASSERT_TRUE(mode);
    // The flag stands for remaining distance: Traveled sends false here, and the timer's Remaining
    // row sends true below.
    EXPECT_FALSE(mode->on);
    const auto units = first_row<StyleChoice::ChangeDistanceUnits>(h.click<Message>("Metric"));
    ASSERT_TRUE(units);
    EXPECT_EQ(units->id, id);
    // Choices count from zero in the order Auto, Metric, Imperial, so Metric is 1. Reordering the
    // labels without the values behind them would break this.
    EXPECT_EQ(units->choice, 1);
    // With an empty layout the panel can still be built, but there is no element to store units
    // on, so the UNITS section is left out.
    EXPECT_FALSE(testing::harness(readout_panel(state_with({}), OverlayType::DistanceLeft)).exists("UNITS"));
}

TEST(ReadoutPanels, TimerAndGradeRows) {
    auto timer = testing::harness(readout_panel(state_with({element(OverlayType::RideDuration)}), OverlayType::RideDuration));
    EXPECT_TRUE(testing::all_of(timer, {"Elapsed", "Remaining", "Milliseconds"}).empty());
    EXPECT_TRUE(first_row<StyleToggle::ToggleDurationMilliseconds>(timer.click<Message>("Milliseconds")));
    EXPECT_TRUE(first<StyleMessage::SetDurationMode>(timer.click<Message>("Remaining"))->on);

    // Both grade kinds get the same Cyberpunk look, so the differences checked below come from the
    // kind: the section average has SECTION and no Dark Background, and the plain gradient has the
    // reverse.
    auto section = testing::harness(readout_panel(state_with({with_look(OverlayType::SectionAvgGrade, MetricStyle::Cyberpunk)}),
                                                  OverlayType::SectionAvgGrade));
    EXPECT_TRUE(section.exists("SECTION"));
    EXPECT_FALSE(section.exists("Dark Background"));
    auto grade = testing::harness(
        readout_panel(state_with({with_look(OverlayType::Gradient, MetricStyle::Cyberpunk)}), OverlayType::Gradient));
    EXPECT_TRUE(grade.exists("Dark Background"));
    EXPECT_FALSE(grade.exists("SECTION"));
    EXPECT_FALSE(grade.exists("Apex"));
}

TEST(RaceGoal, PresetsGoalTimesAndTargetPace) {
    // Index 4 is Other, which also stands for an unset distance. A small deviation still counts as
    // a preset: 10000.9 is 0.9 m over 10 km and gives 1, while 42196 is a full metre past the
    // marathon and falls to 4.
    const std::pair<std::optional<double>, std::size_t> presets[] = {{std::nullopt, 4}, {5000.0, 0},  {10000.9, 1}, {21097.4, 2},
                                                                     {42195.0, 3},      {42196.0, 4}, {15000.0, 4}};
    for (const auto& [m, index] : presets) EXPECT_EQ(race_distance_preset(m), index) << m.value_or(-1);

    AppState s;
    s.document.overlay.unit_system = 0;  // metric: the units the editor draws with
    {
        auto h = testing::harness(race_goal_section(s));
        // Comparing the whole list also proves that neither 5K nor Half is lit along with Other.
        EXPECT_EQ(testing::picked(h.root(), {"5K", "Half", "Other"}), std::vector<std::string>{"Other"});
        EXPECT_TRUE(h.exists("Not set"));
        EXPECT_FALSE(h.exists("Target pace: --:-- /km"));
    }
    // 21097.4 m is matched to Half and shown as 21.10 km, since 21.0974 rounds to two decimals.
    // The time 3599 s stays in minutes as 59:59; the hour field appears at 3600.
    s.document.overlay.target_distance_m = 21097.4;
    s.document.overlay.target_finish_seconds = 3599;
    {
        auto h = testing::harness(race_goal_section(s));
        EXPECT_TRUE(h.exists("21.10 km"));
        EXPECT_EQ(testing::picked(h.root(), {"5K", "Half", "Other"}), std::vector<std::string>{"Half"});
        EXPECT_TRUE(h.exists("59:59"));
        EXPECT_TRUE(first<StyleMessage::ClearRaceGoalTime>(h.click<Message>("Clear")));
    }
    s.document.overlay.target_finish_seconds = 3600;
    EXPECT_TRUE(testing::harness(race_goal_section(s)).exists("1:00:00"));
    s.document.overlay.target_distance_m = 15000.0;
    {
        auto h = testing::harness(race_goal_section(s));
        EXPECT_TRUE(h.exists("15.00 km"));
        // The goal time is still set at this point, yet Clear now gives the distance's message.
        // The distance gets its own Clear when it matches no preset, as 15 km does.
        EXPECT_TRUE(first<StyleMessage::ClearRaceDistance>(h.click<Message>("Clear")));
    }

    // Without a target distance the pace is worked out from the total distance: 12587 s over
    // 42.195 km is about 298.3 s per km, shown as 4:58. With both distances gone there is no text
    // at all.
    s.document.overlay.target_distance_m.reset();
    s.overlay_canvas.total_distance = 42195.0;
    s.document.overlay.target_finish_seconds = 12587;  // 3:29:47
    EXPECT_EQ(target_pace_text(s), std::optional<std::string>("Target pace: 4:58 /km"));
    s.overlay_canvas.total_distance.reset();
    EXPECT_FALSE(target_pace_text(s));

    // Sixty minutes do not fit the H:MM:SS form. The section shows the accepted forms, and Save
    // still sends its message, so the button itself does not hold the text back.
    s.editor.race_goal_time_input = {"1:60:00", true};
    auto editing = testing::harness(race_goal_section(s));
    EXPECT_TRUE(editing.exists("H:MM:SS, MM:SS, or MM"));
    EXPECT_TRUE(first<StyleMessage::SetRaceGoalTime>(editing.click<Message>("Save")));
}

TEST(RaceGoal, PanelsShowTheGoalNineLooksAndNoBackground) {
    for (auto kind : {OverlayType::FinishProjection, OverlayType::PaceVsTarget}) {
        auto h = testing::harness(race_goal_panel(state_with({with_look(kind, MetricStyle::Cyberpunk)}), kind));
        EXPECT_TRUE(testing::all_of(h, {"RACE GOAL", "STYLE", "Retro Pixel", "Bold Labels", "Icon Labels"}).empty());
        EXPECT_FALSE(h.exists("Dark Background"));
        EXPECT_FALSE(h.exists("Apex"));
    }
}

// The looks whose option row is marked ("●", its name in the value colour).
std::vector<std::string> marked_looks(ui::testing::ViewHarness& h, std::initializer_list<std::string_view> looks) {
    std::vector<std::string> out;
    ui::visit(h.root(), [&](ui::Node& n) {
        // A marked row is recognised by its drawing alone: 12-point text in exactly the value
        // colour. The check for a missing colour must come before the dereference.
        if (n.kind != ui::Kind::Text || n.text.size != 12 || !n.text.color || !(*n.text.color == button_style::TEXT)) return true;
        for (auto l : looks)
            if (n.text.content == l) out.push_back(n.text.content);
        return true;
    });
    return out;
}

// Apex can be stored as an override but has no row in the pace list, so no option may be marked,
// and the panel must not fall back to marking another look.
TEST(PacePanels, NineLooksAndApexMarksNothing) {
    for (auto kind : {OverlayType::Pace, OverlayType::AveragePace, OverlayType::GradeAdjustedPace}) {
        auto h = testing::harness(pace_panel(state_with({with_look(kind, MetricStyle::Apex)}), kind));
        EXPECT_TRUE(h.exists("Retro Pixel"));
        EXPECT_FALSE(h.exists("Anime"));
        EXPECT_TRUE(marked_looks(h, {"Modern", "Gradient", "LED", "Cyberpunk", "Minimal", "Editorial", "Race Broadcast",
                                     "3D Digital", "Retro Pixel"})
                        .empty());
    }
    auto s = state_with({element(OverlayType::AveragePace)});
    // The element carries no override, so the mark has to come from the layout's pace style, which
    // the average pace kind reads as well.
    s.document.overlay.styles.pace_style = MetricStyle::Editorial;
    auto avg = testing::harness(pace_panel(s, OverlayType::AveragePace));
    EXPECT_EQ(marked_looks(avg, {"Modern", "Editorial"}), std::vector<std::string>{"Editorial"});
}

TEST(ClockPanel, TimeFormatRows) {
    auto s = state_with({with_look(OverlayType::Clock, MetricStyle::Modern)});
    // The element's override and the layout's clock style disagree here, so the rows that appear
    // depend on which of them the panel reads.
    s.document.overlay.styles.clock_style = MetricStyle::Cyberpunk;
    s.document.overlay.styles.use_24h_clock = false;
    auto h = testing::harness(clock_panel(s));
    EXPECT_TRUE(testing::all_of(h, {"STYLE", "TIME FORMAT", "Format", "12-hour", "Bold Labels", "Icon Labels"}).empty());
    EXPECT_FALSE(h.exists("Dark Background"));
    // The current format's text is itself the thing to press, so the test clicks 12-hour to send
    // the toggle.
    EXPECT_TRUE(first_row<StyleToggle::ToggleClockFormat>(h.click<Message>("12-hour")));

    auto gradient = state_with({with_look(OverlayType::Clock, MetricStyle::GradientRing)});
    auto g = testing::harness(clock_panel(gradient));
    EXPECT_TRUE(g.exists("Bold Labels"));
    EXPECT_TRUE(g.exists("Dark Background"));
    EXPECT_TRUE(g.exists("24-hour"));
}

}  // namespace
}  // namespace corvanta::app::views::inspector
