// Paused seeks across a Strava segment, pressed on the timeline's ruler: at every stop the preview
// draws the segment cards that an export running up to that moment draws there.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/handlers/export_start.h"
#include "app/state/editor_view_state.h"
#include "app/state/strava_session_state.h"
#include "app_editor/editor_gestures.h"
#include "compositor/renders/canvas_registration.h"
#include "export/service/segment_tracker/segment_tracker.h"
#include "segment_pictures.h"
#include "strava_flow_fixture.h"

namespace corvanta::app {
namespace {

using namespace strava_testing;
using compositor::layout::OverlayType;
namespace so = compositor::segment_overlay::state;

// The cards a segment state draws, one line per card: "<segment>: banner", "progress" or "result".
std::vector<std::string> cards(const so::SegmentOverlayState& s) {
    std::vector<std::string> out;
    for (const auto& e : s.active) out.push_back(e.name + (e.entering() ? ": banner" : ": progress"));
    for (const auto& e : s.completed) out.push_back(e.name + ": result");
    std::sort(out.begin(), out.end());
    return out;
}

// The cards an export of the timeline draws at the playhead: the export's own tracker, built
// from what an export job is given and advanced frame by frame at 30 fps up to the playhead.
std::vector<std::string> export_cards(const AppState& s) {
    export_::service::segment_tracker::SegmentTracker tracker(handlers::export_::execution::export_segments(s.document.segments),
                                                              s.document.segment_theme);
    const double step = 1.0 / 30.0;
    const auto frames = static_cast<int>(std::floor(s.playhead_time / step));
    for (int k = frames; k >= 0; --k) tracker.update(s.playhead_time - k * step - s.document.telemetry_offset);
    return cards(tracker.state());
}

bool shows_result(const std::vector<std::string>& drawn) {
    return std::any_of(drawn.begin(), drawn.end(), [](const std::string& c) { return c.ends_with(": result"); });
}

class SegmentSeekJourney : public StravaFlow {};

// The climb of the loaded ride spans 60 to 80 s; the sprint ended at 20 s, long enough before
// every stop that its result is gone.
TEST_F(SegmentSeekJourney, EveryPausedSeekDrawsTheSegmentCardsTheExportDrawsThere) {
    compositor::renders::register_readout_renders();  // as the program's start does
    struct Seek {
        const char* name;
        std::vector<double> stops;  // ruler presses, in seconds
    };
    const Seek seeks[] = {
        {"inside to before", {70, 50}},
        {"before to after", {50, 81}},
        {"inside to after", {70, 81}},
        {"after to inside", {70, 81, 70}},
        {"after to before", {70, 81, 50}},
        {"back into the banner", {75, 61.5}},
        {"far after back to just after", {70, 95, 81}},
    };
    for (const Seek& seek : seeks) {
        SCOPED_TRACE(seek.name);
        AppState start = connected_with(real_service());
        start.preferences.ui.auto_enable_strava_segments_on_import = true;
        JourneyDriver d(application(std::move(start)));
        ASSERT_TRUE(poll_until(d, [](const AppState& s) {
            return !s.strava.connection.loading_activities && !s.strava.connection.activities.empty();
        }));
        ASSERT_TRUE(click_in_strava_tab(d, "Morning Ride"));
        ASSERT_TRUE(poll_until(d, [](const AppState& s) { return !s.strava.loading && s.document.segments.size() == 2; }));
        ASSERT_TRUE(d.state().document.segments[1].visible);
        const auto& theme = d.state().document.segment_theme;
        // The stops sit where the cards differ: 1 s after the end shows the result, 1.5 s after
        // the start the banner.
        ASSERT_GT(theme.result.duration_in + theme.result.duration_hold + theme.result.duration_out, 1.5f);
        ASSERT_LT(theme.result.duration_in + theme.result.duration_hold + theme.result.duration_out, 14.0f);
        ASSERT_GT(theme.banner.duration_in + theme.banner.duration_hold, 2.0f);
        ASSERT_LT(theme.banner.duration_in + theme.banner.duration_hold, 9.0f);
        std::optional<compositor::layout::ElementId> card;
        for (const auto& e : d.state().document.overlay.layout.elements)
            if (e.overlay_type == OverlayType::SegmentResult && e.visible) card = e.id;
        ASSERT_TRUE(card) << "no result card in the layout";

        for (const double t : seek.stops) {
            SCOPED_TRACE(t);
            const auto at = editor_testing::ruler_point(d, t);
            ASSERT_TRUE(at);
            d.click(*at);
            ASSERT_FALSE(d.state().is_playing());
            ASSERT_NEAR(d.state().playhead_time, t, 0.5);
            const auto& drawn = d.state().overlay_canvas.segment_state;
            ASSERT_TRUE(drawn);
            const auto expected = export_cards(d.state());
            EXPECT_EQ(cards(*drawn), expected);
            EXPECT_EQ(lit(drawn_at(d, *card)) > 0, shows_result(expected)) << "the result card's picture";
        }
    }
}

}  // namespace
}  // namespace corvanta::app
