// Drift markers set at the playhead in telemetry time, adjustments and their undo steps.
#include <gtest/gtest.h>

#include "app/edits/telemetry_drift.h"
#include "app/handlers/document_edit_calls.h"
#include "app/handlers/undo.h"
#include "app/state/project_lifecycle_state.h"
#include "common/unsaved_mark.h"
#include "sync_fixtures.h"

namespace corvanta::app {
namespace {

using namespace sync_testing;
using editor_testing::editor_state;

// Each marker change runs as the editor runs an edit of the document.
template <class... Args>
void run(AppState& s, void (*change)(edits::DocumentEdit&, telemetry::TelemetryTrackId, Args...), telemetry::TelemetryTrackId id,
         Args... args) {
    // Args is deduced both from the edit function and from the values passed, so the types must
    // match exactly: a double parameter needs 2.0, not 2. The references captured here are used
    // while edit_document runs the change.
    handlers::edit_document(s, [&](edits::DocumentEdit& edit) { change(edit, id, args...); });
}
using Correction = telemetry::TelemetryDriftCorrection;

// An editor state holding one 900 s ride and no clips, so the playhead time and the ride time are
// the same until a test adds a clip.
struct DriftFixture {
    AppState s = editor_state();
    telemetry::TelemetryTrackId id;
    DriftFixture() { id = add_ride_track(s, ride(utc(1'700'000'000), 900)); }
    // Returns a copy, so a value read earlier does not follow later edits. The track must exist,
    // because the result of find() is used unchecked.
    std::optional<Correction> correction() const { return s.document.track_manager.find(id)->drift_correction; }
};

TEST(DriftHandlers, MarkersAdjustmentsAndLabels) {
    using Step = std::function<void(DriftFixture&)>;
    // Moves the playhead before running the step. A step not wrapped in this runs at whatever time
    // the previous one left.
    auto at = [](double t, Step step) {
        return Step([t, step](DriftFixture& f) {
            f.s.playhead_time = t;
            step(f);
        });
    };
    const Step start = [](DriftFixture& f) { run(f.s, edits::set_start_drift, f.id); };
    const Step end = [](DriftFixture& f) { run(f.s, edits::set_end_drift, f.id); };
    auto adjust = [](double d) { return Step([d](DriftFixture& f) { run(f.s, edits::adjust_end_drift, f.id, d); }); };
    const Step reset = [](DriftFixture& f) { run(f.s, edits::reset_drift, f.id); };
    const Step remove = [](DriftFixture& f) { run(f.s, edits::remove_drift_correction, f.id); };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::optional<Correction> want;
        const char* last_label;
    };
    // The first marker set on a track without a correction places both ends: start at 50 gives 50
    // and 50. With the end set at 80 first, a start at 20 then moves only the start. Adjustments
    // add up, 0.5 - 0.2 = 0.3, and reset clears that sum but keeps the markers at 100 and 700.
    const Case cases[] = {
        {"start on a new correction", {at(50, start)}, Correction{50, 50, 0}, "Set Start Drift"},
        {"end first, then start", {at(80, end), at(20, start)}, Correction{20, 80, 0}, "Set Start Drift"},
        {"two adjustments add up", {at(10, adjust(0.5)), adjust(-0.2)}, Correction{10, 10, 0.3}, "Adjust End Drift"},
        {"reset keeps the markers", {at(100, start), at(700, end), adjust(3), reset}, Correction{100, 700, 0}, "Reset Drift"},
        {"remove drops everything", {at(100, start), adjust(3), remove}, std::nullopt, "Remove Drift Correction"},
    };
    for (const auto& c : cases) {
        DriftFixture f;
        // Taken after the fixture has added its ride, so only the drift steps can count as unsaved
        // changes.
        corvanta::testing::take_as_saved(f.s);
        for (const auto& step : c.steps) step(f);
        const auto got = f.correction();
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.name;
        if (got) {
            EXPECT_DOUBLE_EQ(got->start_timeline_seconds, c.want->start_timeline_seconds) << c.name;
            EXPECT_DOUBLE_EQ(got->end_timeline_seconds, c.want->end_timeline_seconds) << c.name;
            // Sums such as 0.5 - 0.2 are not exact in binary, so this field is compared with a
            // tolerance.
            EXPECT_NEAR(got->end_adjustment_seconds, c.want->end_adjustment_seconds, 1e-12) << c.name;
        }
        EXPECT_EQ(f.s.lifecycle.undo_manager.undo_label(), c.last_label) << c.name;
        // Each step makes its own undo entry. Two adjustments in a row are not merged, and the
        // fixture's own track is not counted.
        EXPECT_EQ(f.s.lifecycle.undo_manager.undo_depth(), c.steps.size()) << c.name;
        // Marked while the ride differs from the saved one: a removed correction leaves it as it was.
        EXPECT_EQ(corvanta::testing::unsaved_after(f.s), c.want.has_value()) << c.name;
    }
}

// An edit aimed at an id that is not in the list must leave no undo step and must not touch the
// ride that is there.
TEST(DriftHandlers, UnknownTrackChangesNothing) {
    DriftFixture f;
    run(f.s, edits::set_start_drift, telemetry::TelemetryTrackId::new_v4());
    run(f.s, edits::remove_drift_correction, telemetry::TelemetryTrackId::new_v4());
    EXPECT_FALSE(f.s.lifecycle.undo_manager.can_undo());
    EXPECT_FALSE(f.correction());
}

// Inside a clip synced to the ride the marker is the ride time, where the track is read.
TEST(DriftHandlers, MarkersAreInTelemetryTime) {
    DriftFixture f;
    const ClipId clip = add_clip(f.s, "a.mp4", 60);
    // The clip's start matches second 105 of the ride, so with the playhead 20 s into the clip the
    // marker belongs at 105 + 20 = 125, not at 20.
    timeline::find_clip(f.s.document.timeline, clip)->telemetry_sync_time = 105.0;
    f.s.playhead_time = 20.0;
    run(f.s, edits::set_start_drift, f.id);
    EXPECT_DOUBLE_EQ(f.correction()->start_timeline_seconds, 125.0);
}

TEST(DriftHandlers, UndoRestoresTheTrackWithoutCorrection) {
    DriftFixture f;
    f.s.playhead_time = 30;
    // This adjustment creates the correction, so undoing it must remove the correction altogether,
    // not leave one with a zero adjustment.
    run(f.s, edits::adjust_end_drift, f.id, 2.0);
    ASSERT_TRUE(f.correction());
    handlers::undo::undo(f.s);
    EXPECT_FALSE(f.correction());
}

}  // namespace
}  // namespace corvanta::app
