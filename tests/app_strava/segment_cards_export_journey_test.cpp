// The exported segment cards are the paused preview's at the same instants, with the ride synced a
// second after the clip. A grey clip opened, Morning Ride picked in the Strava tab, the timeline's
// Sync Offset "+1.0" pressed: the Early Sprint (ride 10 to 20 s) is ridden at 11 to 21 s of the
// timeline. The playhead is set in the header before the sprint, in its banner, in its progress,
// half a second before its end, in its result and as the result goes; File > Export Video...
// writes the In/Out range around it and each frame at those instants is set beside the preview's
// picture, card by card. Logged out of Strava, the preview draws no card and the file neither,
// which the dialog says.
#include <cmath>
#include <gtest/gtest.h>

#include "app/export_state/export_options.h"
#include "app/state/export_session_state.h"
#include "app/state/strava_session_state.h"
#include "app_editor/export_driving.h"
#include "app_editor/journey_steps.h"
#include "app_editor/preview_pictures.h"
#include "segment_pictures.h"
#include "strava_flow_fixture.h"

namespace corvanta::app {
namespace {

using namespace strava_testing;
using compositor::layout::OverlayType;
using editor_testing::kH;
using editor_testing::kW;

struct Case {
    const char* name;
    const char* format;  // the dialog's FORMAT
    bool connected;      // still signed in to Strava when the instants are looked at and exported
};

struct Instant {
    const char* name;
    double at;  // timeline seconds
};

using SegmentCardsExport = StravaExportJourney<Case>;

TEST_P(SegmentCardsExport, TheFileDrawsThePausedPreviewsCardsAtEveryInstant) {
    using namespace editor_testing;
    const Case& c = GetParam();
    const bool overlay_only = std::string_view(c.format).starts_with("Overlay Only");
    constexpr double kIn = 9.0, kOffset = 1.0, kSprintStart = 10.0, kSprintEnd = 20.0;
    const fs::path clip = grey_clip("segment_cards.mp4", 40);
    ASSERT_FALSE(clip.empty());
    opener->duration = 40;
    opener->width = 640, opener->height = 360, opener->fps = 30;

    AppState start = signed_in_exporting_into(test_home() / fmt::format("segment_cards_{}", c.name));
    start.preferences.ui.auto_enable_strava_segments_on_import = true;
    JourneyDriver d(application(std::move(start), Screen::Welcome));
    ASSERT_NO_FATAL_FAILURE(open_clip_and_take_morning_ride(d, clip));
    ASSERT_TRUE(d.click("timeline.nudge.+1.0"));
    ASSERT_DOUBLE_EQ(d.state().document.track_manager.entries.at(0).offset_seconds, kOffset);
    ASSERT_NO_FATAL_FAILURE(show_early_sprint(d));
    const auto& sprint = d.state().document.segments.at(0);
    ASSERT_DOUBLE_EQ(sprint.start_time_seconds, kSprintStart);
    ASSERT_DOUBLE_EQ(sprint.end_time_seconds, kSprintEnd);
    const auto boxes = segment_boxes(d.state());
    ASSERT_FALSE(boxes.empty()) << "no segment card in the layout";
    if (!c.connected) {
        ASSERT_TRUE(click_in_strava_tab(d, "Log out"));
        ASSERT_FALSE(d.state().strava.connection.connected());
    }

    // The instants, on the timeline: the sprint is ridden from 11 s to 21 s.
    const auto& theme = d.state().document.segment_theme;
    const double start_at = kSprintStart + kOffset, end_at = kSprintEnd + kOffset;
    const double banner = theme.banner.duration_in + theme.banner.duration_hold;
    const double result = theme.result.duration_in + theme.result.duration_hold + theme.result.duration_out;
    ASSERT_GT(theme.banner.duration_hold, 1.0f);
    ASSERT_GT(theme.result.duration_hold, 1.0f);
    ASSERT_LT(start_at + banner + theme.progress.fade_in_duration + 1.0, end_at - 0.5);
    // Half-second steps: every instant is a frame of the file at 24 and 30 frames a second.
    const auto half = [](double t) { return std::round(t * 2) / 2; };
    const std::vector<Instant> instants = {
        {"before", start_at - 0.5},
        {"banner", half(start_at + theme.banner.duration_in + 0.5)},
        {"progress", half(start_at + banner + theme.progress.fade_in_duration + 1.0)},
        {"at the end", end_at - 0.5},
        {"result", half(end_at + theme.result.duration_in + 0.5)},
        {"result going", half(end_at + result - 0.5)},
        {"after", half(end_at + result + 0.5)},
    };
    const double out = instants.back().at + 0.5;

    set_playhead(d, kIn);
    press(d, 'i');
    set_playhead(d, out);
    press(d, 'o');
    ASSERT_DOUBLE_EQ(d.state().document.in_point, kIn);
    ASSERT_DOUBLE_EQ(d.state().document.out_point, out);
    std::vector<Picture> previews;
    for (const auto& i : instants) {
        SCOPED_TRACE(i.name);
        set_playhead(d, i.at);
        auto p = preview_picture(d, kW, kH, !overlay_only);
        ASSERT_TRUE(p) << "the preview has no canvas layer";
        previews.push_back(std::move(*p));
    }
    // What the preview draws there: cards online at every instant but before and after, none offline.
    for (std::size_t k = 0; k < instants.size(); ++k) {
        int cards = 0;
        for (const auto& b : boxes) cards += drawn(previews[k], b.box);
        const bool expected = c.connected && k != 0 && k + 1 != instants.size();
        EXPECT_EQ(cards > 100, expected) << instants[k].name << ": the preview draws " << cards << " card pixels";
    }

    ASSERT_TRUE(click_menu(d, "File", "Export Video..."));
    ASSERT_TRUE(choose(d, "export_format", c.format));
    d.pump();
    ASSERT_TRUE(d.state().export_session.dialog);
    // The file's frame rate: the dialog's FRAME RATE, else the clip's.
    const double fps = overlay_only ? overlay_fps_value(d.state().export_session.dialog->overlay_fps) : 30.0;
    EXPECT_EQ(d.find("export_segments_left_out") != nullptr, !c.connected)
        << "the dialog says the cards are left out exactly when they are";
    const fs::path file = export_from_dialog(d);
    ASSERT_FALSE(file.empty());
    for (std::size_t k = 0; k < instants.size(); ++k) {
        SCOPED_TRACE(instants[k].name);
        const int n = int(std::lround((instants[k].at - kIn) * fps));
        const Picture exported = exported_frame(file, n, overlay_only, kW, kH);
        ASSERT_EQ(exported.rgb.size(), std::size_t(kW) * kH * 3);
        review(fmt::format("segment_cards_{}_{}.png", c.name, k), previews[k], exported);
        for (const auto& b : boxes) {
            const int area = (b.box.x1 - b.box.x0) * (b.box.y1 - b.box.y0);
            EXPECT_EQ(drawn(previews[k], b.box) > 100, drawn(exported, b.box) > 100) << b.name;
            EXPECT_LE(unmatched(previews[k], exported, b.box), 12 + area / 200) << b.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SyncedASecondLater, SegmentCardsExport,
                         ::testing::Values(Case{"mp4", "MP4 (H.264)", true},
                                           Case{"png_sequence", "Overlay Only - PNG Sequence (Alpha)", true},
                                           Case{"mp4_logged_out", "MP4 (H.264)", false},
                                           Case{"png_sequence_logged_out", "Overlay Only - PNG Sequence (Alpha)", false}),
                         [](const auto& info) { return std::string(info.param.name); });

using NewProjectCards = StravaExportJourney<int>;

// A new project as it comes (a clip opened, then Morning Ride from the Strava tab: the overlays a
// cycling ride switches on and the segment theme it starts with) draws the sprint's result card a
// second after the sprint ends (10 to 20 s), in either unit system, and takes it off once its
// entrance, hold and exit have run.
TEST_F(NewProjectCards, TheResultCardIsDrawnJustAfterTheSegmentEnds) {
    using namespace editor_testing;
    constexpr double kSprintEnd = 20.0;
    const fs::path clip = grey_clip("result_card.mp4", 40);
    ASSERT_FALSE(clip.empty());
    opener->duration = 40;
    opener->width = 640, opener->height = 360, opener->fps = 30;
    AppState start = signed_in_exporting_into(test_home() / "result_card_unused");
    start.preferences.ui.auto_enable_strava_segments_on_import = true;
    JourneyDriver d(application(std::move(start), Screen::Welcome));
    ASSERT_NO_FATAL_FAILURE(open_clip_and_take_morning_ride(d, clip));
    ASSERT_NO_FATAL_FAILURE(show_early_sprint(d));
    const auto& sprint = d.state().document.segments.at(0);
    ASSERT_DOUBLE_EQ(sprint.end_time_seconds, kSprintEnd);
    // The ride's telemetry switched the cycling overlays on.
    ASSERT_FALSE(d.state().document.track_manager.entries.empty());
    const auto& theme = d.state().document.segment_theme;
    ASSERT_EQ(theme.theme_type, compositor::segment_overlay::ThemeType::Modern);
    const double shown_for = theme.result.duration_in + theme.result.duration_hold + theme.result.duration_out;
    ASSERT_GT(shown_for, 1.5);
    ASSERT_LT(shown_for, 14.0);
    std::optional<compositor::layout::ElementId> card;
    for (const auto& e : d.state().document.overlay.layout.elements)
        if (e.overlay_type == OverlayType::SegmentResult && e.visible) card = e.id;
    ASSERT_TRUE(card) << "no result card shown in the new project's layout";

    for (const int units : {1, 0}) {  // imperial, the default, then metric
        SCOPED_TRACE(units);
        if (d.state().document.overlay.unit_system != units) {
            ASSERT_TRUE(click_menu(d, "View", "Toggle Units (Metric/Imperial)"));
        }
        ASSERT_EQ(d.state().document.overlay.unit_system, units);
        set_playhead(d, kSprintEnd - 5.0);
        set_playhead(d, kSprintEnd + 1.0);
        EXPECT_GT(lit(drawn_at(d, *card)), 500u) << "no result card a second after the sprint's end";
        // On a half second, where the header's field puts the playhead exactly.
        set_playhead(d, std::round((kSprintEnd + shown_for + 1.0) * 2) / 2);
        EXPECT_EQ(lit(drawn_at(d, *card)), 0u) << "the result card outstays its time";
    }
}

}  // namespace
}  // namespace corvanta::app
