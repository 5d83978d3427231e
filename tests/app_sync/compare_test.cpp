// Other riders' files as athletes: colours, notices, the main athlete, renames and removal.
#include "app/handlers/compare.h"

#include <gtest/gtest.h>

#include "app/handlers/compare/athletes.h"
#include "app/handlers/document_edit_calls.h"
#include "app/handlers/embedded_telemetry.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "common/unsaved_mark.h"
#include "sync_fixtures.h"

namespace corvanta::app {
namespace {

using namespace sync_testing;
using editor_testing::editor_state;
using editor_testing::make_gpx;
using editor_testing::write_text;
namespace compare = handlers::compare;

// Checks the comparison handlers by calling them directly on an editor state, with no window.
// Rider files go in through add_rider_files, and the tests then read back the track list, the
// status notice, the primary track and the undo history that the handlers share. Expected colours
// are built here from a hex value and a darkening factor, which scales red, green and blue but
// leaves alpha at 1. Later steps in a test build on the state left by earlier ones, so their order
// matters.
telemetry::TrackColor rgb(std::uint32_t hex, float factor = 1.0F) {
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0F * factor, static_cast<float>((hex >> 8) & 0xFF) / 255.0F * factor,
            static_cast<float>(hex & 0xFF) / 255.0F * factor, 1.0F};
}

TEST(AthleteColours, PaletteAndDarkening) {
    // The palette has eight colours, and each further round is darker by 0.12, down to a floor of
    // 0.5. Index 17 is colour 1 in round 2, so its factor is 1 - 2 * 0.12 = 0.76. Index 39 is
    // colour 7 in round 4, giving 0.52. Index 40 would give 0.4 and is held at 0.5, as is 200.
    const struct {
        std::size_t index;
        telemetry::TrackColor want;
    } cases[] = {{0, rgb(0xE69F00)},         {1, rgb(0x56B4E9)},         {7, rgb(0xBBBBBB)},        {8, rgb(0xE69F00, 0.88F)},
                 {17, rgb(0x56B4E9, 0.76F)}, {39, rgb(0xBBBBBB, 0.52F)}, {40, rgb(0xE69F00, 0.5F)}, {200, rgb(0xE69F00, 0.5F)}};
    for (const auto& c : cases) {
        const auto got = compare::athlete_color(c.index);
        EXPECT_NEAR(got.r, c.want.r, 1e-6) << c.index;
        EXPECT_NEAR(got.g, c.want.g, 1e-6) << c.index;
        EXPECT_NEAR(got.b, c.want.b, 1e-6) << c.index;
        EXPECT_EQ(got.a, 1.0F);
    }
}

TEST(AddRiderFiles, Notices) {
    const auto good = make_gpx("rider_a.gpx", 30), other = make_gpx("rider_b.gpx", 30);
    const auto bad = write_text("rider_bad.gpx", "not a ride");
    struct Case {
        std::vector<std::vector<Path>> batches;
        const char* text;
        NoticeKind kind;
        std::size_t tracks;
    };
    // The notice checked is the one left after the last batch. In the third case the second batch
    // replaces the "add one more" text, and its count covers that batch alone: 1 athlete added,
    // though 2 tracks exist. In the last case the same bad file listed twice counts as 2 failures.
    const Case cases[] = {
        {{{good, bad}}, "Added 1 athlete \u00b7 1 file couldn't be loaded", NoticeKind::Warning, 1},
        {{{good}}, "Athlete added \u00b7 add one more to compare", NoticeKind::Success, 1},
        {{{good}, {other}}, "Added 1 athlete \u00b7 adjust offsets on the timeline if needed", NoticeKind::Success, 2},
        {{{bad, bad}}, "Couldn't load 2 files", NoticeKind::Error, 0},
    };
    for (const auto& c : cases) {
        AppState s = editor_state();
        // The saved mark has to be set before the files are added, so that only the added athletes
        // can make the state differ from it.
        corvanta::testing::take_as_saved(s);
        for (const auto& batch : c.batches) compare::add_rider_files(s, batch);
        ASSERT_TRUE(s.editor.status_notice) << c.text;
        EXPECT_EQ(s.editor.status_notice->text, c.text);
        EXPECT_EQ(s.editor.status_notice->kind, c.kind) << c.text;
        EXPECT_EQ(s.document.track_manager.entries.size(), c.tracks) << c.text;
        // A batch in which no file loads must leave the project without unsaved changes, even
        // though it shows an error.
        EXPECT_EQ(corvanta::testing::unsaved_after(s), c.tracks > 0) << c.text;
    }
    AppState untouched = editor_state();
    // No selection and an empty selection both have to pass silently, without even an error
    // notice.
    compare::add_rider_files(untouched, std::nullopt);
    compare::add_rider_files(untouched, PathList{});
    EXPECT_FALSE(untouched.editor.status_notice);
}

TEST(AddRiderFiles, FirstAthleteColourResetAndVideoGpsNeverCounts) {
    AppState s = editor_state();
    const ClipId clip = add_clip(s, "GX010001.MP4", 30);
    DecodedEmbeddedTelemetry gps;
    gps.points = ride_points(utc(1'700'000'000), 30);
    // The video's GPS goes in first, so it takes entry 0 and the rider file added next lands at
    // entry 1.
    embedded_telemetry::handle_embedded_gps_result(s, clip, s.find_clip(clip)->path, std::move(gps));

    compare::add_rider_files(s, PathList{make_gpx("rider_c.gpx", 30)});
    ASSERT_EQ(s.document.track_manager.entries.size(), 2u);
    const auto& athlete = s.document.track_manager.entries[1];
    // The rider gets colour 0 although it is the second entry, because the video's GPS is not
    // counted as an athlete.
    EXPECT_EQ(athlete.color, compare::athlete_color(0));
    EXPECT_TRUE(athlete.rider_id);
    // The rider file takes over from the video's GPS as the primary track.
    EXPECT_EQ(s.document.track_manager.primary_track_id, athlete.id);

    handlers::edit_document(s, [&](edits::DocumentEdit& edit) { edits::reset_athlete_color(edit, athlete.id); });
    // After a reset the expected colour is the one for the entry's index in the list, 1, not the
    // colour 0 it was given when added.
    EXPECT_EQ(s.document.track_manager.entries[1].color, compare::athlete_color(1));

    // The video's GPS cannot be the main athlete.
    const auto depth = s.lifecycle.undo_manager.undo_depth();
    compare::select_primary_athlete(s, s.document.track_manager.entries[0].id);
    compare::select_primary_athlete(s, athlete.id);  // already the main athlete
    // Neither call may add an undo step: the first is refused and the second changes nothing. The
    // depth was read after the colour reset, so that edit does not blur the comparison.
    EXPECT_EQ(s.lifecycle.undo_manager.undo_depth(), depth);
    EXPECT_EQ(s.document.track_manager.primary_track_id, athlete.id);
}

TEST(Athletes, RenameSelectAndRemove) {
    AppState s = editor_state();
    compare::add_rider_files(s, PathList{make_gpx("rider_d.gpx", 30), make_gpx("rider_e.gpx", 30)});
    ASSERT_EQ(s.document.track_manager.entries.size(), 2u);
    // The ids are copied out because the removals below change the list the entries live in.
    const auto a = s.document.track_manager.entries[0].id, b = s.document.track_manager.entries[1].id;

    compare::begin_rename_athlete(s, a);
    EXPECT_EQ(s.editor.athlete_name_edit, "rider_d.gpx");
    // A name of only spaces ends the rename but keeps the old name. The typed text is held in the
    // editor state, so the track's name changes only on commit.
    compare::edit_athlete_name(s.editor, "   ");
    compare::commit_athlete_rename(s);
    EXPECT_EQ(s.document.track_manager.entries[0].name, "rider_d.gpx");
    EXPECT_FALSE(s.editor.athlete_rename);
    compare::begin_rename_athlete(s, a);
    // Surrounding spaces are trimmed on commit, so "  Anna " is stored as "Anna".
    compare::edit_athlete_name(s.editor, "  Anna ");
    compare::commit_athlete_rename(s);
    EXPECT_EQ(s.document.track_manager.entries[0].name, "Anna");
    EXPECT_TRUE(s.editor.athlete_name_edit.empty());

    compare::select_primary_athlete(s, b);
    EXPECT_EQ(s.document.track_manager.primary_track_id, b);
    EXPECT_EQ(s.lifecycle.undo_manager.undo_label(), "Set Primary Track");
    ASSERT_TRUE(s.editor.status_notice);
    EXPECT_EQ(s.editor.status_notice->text, "Main athlete updated \u00b7 manual offsets unchanged");

    // b is the main athlete at this point, so removing it must hand the role to the remaining a.
    // Removing a as well leaves no primary or active track, rather than an id that points at
    // nothing.
    compare::remove_athlete(s, b);
    EXPECT_EQ(s.document.track_manager.primary_track_id, a);
    compare::remove_athlete(s, a);
    EXPECT_FALSE(s.document.track_manager.primary_track_id);
    EXPECT_FALSE(s.document.track_manager.active_track_id);
}

}  // namespace
}  // namespace corvanta::app
