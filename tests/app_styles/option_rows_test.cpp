// The style pickers' option rows, the layout-wide style index and the splits pace rows.
#include "app/views/kit/option_rows.h"

#include <functional>

#include "app/message/style_message.h"
#include "app/state/editor_view_state.h"
#include "app/state/kind_table.h"
#include "style_fixture.h"
#include "ui/testing/harness.h"

namespace corvanta::app::style_testing {
namespace {

namespace st = compositor::style;
using Builder = std::function<corvanta::ui::Element(const AppState&, std::uint8_t)>;
// The choice a message asks for, none when it is another message.
using Asked = std::function<std::optional<int>(const Message&)>;

template <class M>
Asked value_of() {
    // Serves the messages that carry their choice in a field called value. A message of another
    // type gives an empty result, which equals no row index, so the comparison in the test fails.
    return [](const Message& m) -> std::optional<int> {
        if (const auto* p = get_if<M>(&m)) return static_cast<int>(p->value);
        return std::nullopt;
    };
}

// The marks for the current choice and for the others. The test finds them by text and also clicks
// them, so they must match what the rows draw.
constexpr std::string_view kOn = "\xE2\x97\x8F", kOff = "\xE2\x97\x8B";

// A fixture where each family's current choice is a distinctive one.
AppState picker_state() {
    // The order matters, as elements are addressed by index below: 5 is the track map and 9 the
    // second clock. No cadence overlay is included, which the visibility family depends on.
    AppState s = styled_state({OverlayType::Power, OverlayType::ElevationGraph, OverlayType::PowerGraph,
                               OverlayType::HeartRateGraph, OverlayType::MiniMap, OverlayType::TrackMap, OverlayType::TileMap,
                               OverlayType::SegmentBanner, OverlayType::Clock, OverlayType::Clock});
    auto& styles = s.document.overlay.styles;
    styles.compass_style = st::CompassStyle::Cyberpunk;           // 3
    styles.speedometer_style = SpeedometerStyle::FlightCorridor;  // 10
    styles.power_style = MetricStyle::Apex;                       // 9
    // A selected overlay of another kind: the power rows read the first power overlay.
    s.editor.selected_overlay = id_of(s, 5);
    element(s, 9).visibility_mode = VisibilityMode::Hidden;  // the second clock
    return s;
}

TEST(OptionRows, EachBuilderMarksItsCurrentChoiceAndSendsItsMessage) {
    struct Family {
        const char* name;
        Builder build;
        std::uint8_t count;
        std::uint8_t current;
        const char* first_label;
        Asked asked;
    };
    // The kind is checked as well as the style: a row that sent the right style for the wrong
    // overlay kind counts as having asked for nothing.
    const auto metric_asked = [](const Message& m) -> std::optional<int> {
        const auto* p = get_if<StyleMessage::ChangeOverlayStyle>(&m);
        if (!p || p->kind != OverlayType::Power) return std::nullopt;
        return static_cast<int>(p->style);
    };
    const auto visibility_asked = [](const Message& m) -> std::optional<int> {
        const auto* p = get_if<StyleMessage::ChangeVisibility>(&m);
        if (!p || p->kind != OverlayType::Cadence) return std::nullopt;
        return static_cast<int>(p->mode);
    };
    // After the builder come the number of rows, the index expected to be marked and the label of
    // row 0. The marked indices match the fixture, for example 9 for Apex; with no cadence overlay
    // the visibility family falls back to 0, Always On.
    const Family families[] = {
        {"compass", [](const AppState& s, std::uint8_t i) { return views::compass_style_option_row(s, i); }, 4, 3, "Modern",
         value_of<StyleMessage::ChangeCompassStyle>()},
        {"speed gauge", [](const AppState& s, std::uint8_t i) { return views::speed_gauge_style_option_row(s, i); }, 11, 10,
         "Modern", value_of<StyleMessage::ChangeSpeedGaugeStyle>()},
        {"metric", [](const AppState& s, std::uint8_t i) { return views::style_option_row(s, OverlayType::Power, i); }, 11, 9,
         "Modern", metric_asked},
        {"visibility without an overlay of the kind",
         [](const AppState& s, std::uint8_t i) { return views::visibility_mode_option_row(s, OverlayType::Cadence, i); }, 3, 0,
         "Always On", visibility_asked},
    };
    AppState s = picker_state();
    for (const auto& f : families) {
        int marked = 0;
        for (std::uint8_t i = 0; i < f.count; ++i) {
            // Each row gets its own harness, so a mark or click can only belong to that row.
            // Clicks just return messages and never update s, so the current choice stays put
            // through the loop.
            corvanta::ui::testing::ViewHarness h(f.build(s, i), {300, 60});
            const bool on = h.exists(kOn);
            EXPECT_EQ(on, i == f.current) << f.name << " row " << int(i);
            // Exactly one of the two marks must be there, never both or neither.
            EXPECT_NE(on, h.exists(kOff)) << f.name;
            marked += on;
            // An empty result means there was no such mark to click, so the other one is tried.
            // The row already chosen must send its message too.
            auto sent = h.click_any(kOn);
            if (sent.empty()) sent = h.click_any(kOff);
            // Has to stop the test on failure, since the next line reads the first message.
            ASSERT_EQ(sent.size(), 1u) << f.name << " row " << int(i);
            EXPECT_EQ(f.asked(std::any_cast<Message>(sent[0])), int(i)) << f.name << " row " << int(i);
        }
        EXPECT_EQ(marked, 1) << f.name;
        corvanta::ui::testing::ViewHarness first(f.build(s, 0), {300, 60});
        EXPECT_TRUE(first.exists(f.first_label)) << f.name;
    }
}

// Shows which setting each overlay kind reads. Average pace shares the pace style (Editorial, 5),
// section average grade the gradient style (Anime, 10) and distance home the distance left style
// (Apex, 9).
TEST(OverlayStyleIndex, KindsReadTheirSettingAndOthersAnswerZero) {
    st::OverlayStyles styles;
    // Set to something other than the first choice, so that the 0 expected for the compass proves
    // the setting is not read here.
    styles.compass_style = st::CompassStyle::Cyberpunk;
    styles.pace_style = MetricStyle::Editorial;
    styles.gradient_style = MetricStyle::Anime;
    styles.distance_left_style = MetricStyle::Apex;
    struct Row {
        OverlayType kind;
        // Matters to the splits rows alone; the other kinds carry Modern as a filler.
        // ThreeDDigital and Minimal both answer 4, so the index cannot be turned back into a
        // splits style.
        st::SplitsStyle splits;
        std::uint8_t index;
    };
    const Row rows[] = {
        {OverlayType::Compass, st::SplitsStyle::Modern, 0},
        {OverlayType::SpeedGauge, st::SplitsStyle::Modern, 0},
        {OverlayType::Pace, st::SplitsStyle::Modern, 5},
        {OverlayType::AveragePace, st::SplitsStyle::Modern, 5},
        {OverlayType::SectionAvgGrade, st::SplitsStyle::Modern, 10},
        {OverlayType::Gradient, st::SplitsStyle::Modern, 10},
        {OverlayType::DistanceHome, st::SplitsStyle::Modern, 9},
        {OverlayType::Splits, st::SplitsStyle::ThreeDDigital, 4},
        {OverlayType::Splits, st::SplitsStyle::Minimal, 4},
        {OverlayType::Splits, st::SplitsStyle::Cyberpunk, 3},
    };
    for (const auto& r : rows) {
        styles.splits_style = r.splits;
        EXPECT_EQ(views::inspector::overlay_style_index(styles, r.kind), r.index) << static_cast<int>(r.kind);
    }
}

}  // namespace
}  // namespace corvanta::app::style_testing
