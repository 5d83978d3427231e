// Rows, details, highlight and actions of the telemetry tracks panel.
#include "app/views/sidebars/tracks_panel.h"

#include <gtest/gtest.h>
#include <limits>

#include "app/state/editor_view_state.h"
#include "app/views/look/button_style.h"
#include "sidebar_test_support.h"

namespace corvanta::app::views {
namespace {

namespace bs = button_style;
using telemetry::ProjectTelemetryTrackSource;
using testing::expect_colour;
using testing::file_track;
using testing::track_sent;
using ui::testing::ViewHarness;

constexpr const char* kEmbeddedNote =
    "Embedded telemetry is active. Add matching GPX/FIT/SRT below to enrich missing fields, or disable tracks you do "
    "not want to use.";

// Starts from a three-point file track and swaps only its source, so differences in the panel come
// from the source kind.
telemetry::TelemetryTrackEntry dji_track() {
    auto e = file_track("clip.mp4", 3);
    e.source = ProjectTelemetryTrackSource{ProjectTelemetryTrackSource::DjiMp4Metadata{"clip.mp4"}};
    return e;
}

// The container holding a row: the nearest framed container above the name text.
const ui::Node* row_frame(ViewHarness& h, const std::string& name) {
    // Stays null when the name is shown but no container around it has a border of width 2. Tests
    // use that to tell an unframed row from a framed one. The pointer leads into the harness's
    // tree, so the harness must outlive it.
    const ui::Node* found = nullptr;
    ui::visit(h.root(), [&](ui::Node& n) {
        if (n.kind == ui::Kind::Container && n.container.border.width == 2) {
            ui::visit(n, [&](ui::Node& inner) {
                // Each match overwrites the one before, which gives the nearest frame as long as
                // outer nodes are visited before inner ones.
                if (inner.kind == ui::Kind::Text && inner.text.content == name) found = &n;
                return true;
            });
        }
        return true;
    });
    return found;
}

TEST(TracksPanel, EmptyStateHasOnlyTheTextsAndTheAddButton) {
    AppState s;
    ViewHarness h(telemetry_tracks_panel(s));
    EXPECT_TRUE(h.exists("No telemetry loaded"));
    EXPECT_TRUE(h.exists("Import GPX/FIT or load from Strava"));
    EXPECT_TRUE(h.exists("Add Telemetry"));
    EXPECT_FALSE(h.exists("Merge Telemetry"));
    EXPECT_FALSE(h.exists(kEmbeddedNote));
    EXPECT_TRUE(track_sent<TrackMessage::AddTrackDialog>(h.click<Message>("Add Telemetry")));
}

TEST(TracksPanel, NoteActionsAndAddButtonBySourcesCountAndBeta) {
    // A lone file track gets neither actions nor an add button, and a second one brings the merge
    // and sort actions. The beta preference brings the add button back for a single track. An
    // embedded track alone shows the note and a differently labelled button.
    struct Case {
        const char* name;
        bool dji, second, beta;
        bool note, actions;
        const char* add;  // nullptr: no add button
    } cases[] = {
        {"one file", false, false, false, false, false, nullptr},
        {"two files", false, true, false, false, true, nullptr},
        {"beta", false, false, true, false, false, "Add Telemetry"},
        {"dji only", true, false, false, true, false, "Add External Telemetry"},
    };
    for (const auto& c : cases) {
        AppState s;
        s.document.track_manager.add_track(c.dji ? dji_track() : file_track("ride.gpx"));
        if (c.second) s.document.track_manager.add_track(file_track("bike.fit"));
        s.preferences.labs.multi_track_telemetry = c.beta;
        ViewHarness h(telemetry_tracks_panel(s));
        EXPECT_EQ(h.exists(kEmbeddedNote), c.note) << c.name;
        EXPECT_EQ(h.exists("Merge Telemetry"), c.actions) << c.name;
        EXPECT_EQ(h.exists("Auto-Sort by Time"), c.actions) << c.name;
        // The null check must come first, because building a std::string from a null pointer is
        // undefined.
        EXPECT_EQ(h.exists("Add Telemetry"), c.add && std::string(c.add) == "Add Telemetry") << c.name;
        EXPECT_EQ(h.exists("Add External Telemetry"), c.add && std::string(c.add) == "Add External Telemetry") << c.name;
        EXPECT_FALSE(h.exists("No telemetry loaded"));
    }
}

TEST(TracksPanel, ActiveFallsBackToTheFirstTrackAndSelectionShowsWhite) {
    AppState s;
    s.document.track_manager.add_track(file_track("ride.gpx"));
    s.document.track_manager.add_track(file_track("bike.fit"));
    s.document.track_manager.entries[1].color = telemetry::TrackColor{0.2f, 0.4f, 0.6f, 1};
    s.document.track_manager.active_track_id = telemetry::TelemetryTrackId{};  // names no listed track
    // Selection and the active track are set apart on purpose: the second track is selected while
    // the first becomes active by fallback.
    s.editor.selected_telemetry_track = s.document.track_manager.entries[1].id;
    ViewHarness h(telemetry_tracks_panel(s));
    ASSERT_NE(row_frame(h, "ride.gpx"), nullptr);
    EXPECT_EQ(row_frame(h, "bike.fit"), nullptr);
    // The active name takes the palette colour of position 0, as this track has no colour of its
    // own. The selected but inactive one below ignores its own colour and takes the plain text
    // colour.
    expect_colour(h.find("ride.gpx")->text.color.value(), {0.95f, 0.55f, 0.25f, 1});
    expect_colour(h.find("bike.fit")->text.color.value(), bs::TEXT);

    // Made active, the selected track takes its own colour and the frame.
    s.document.track_manager.active_track_id = s.document.track_manager.entries[1].id;
    // The tree in h was built before the change, so a new panel is needed to see the new active
    // track.
    ViewHarness h2(telemetry_tracks_panel(s));
    ASSERT_NE(row_frame(h2, "bike.fit"), nullptr);
    // The row background is the track's colour with alpha lowered to 0.08, while the name keeps
    // the full alpha.
    expect_colour(row_frame(h2, "bike.fit")->container.background.value(), {0.2f, 0.4f, 0.6f, 0.08f});
    expect_colour(h2.find("bike.fit")->text.color.value(), {0.2f, 0.4f, 0.6f, 1});
    expect_colour(h2.find("ride.gpx")->text.color.value(), bs::TEXT_MUTED);
}

TEST(TracksPanel, PaletteByPositionWhenTheTrackHasNoColour) {
    auto e = file_track("x");
    expect_colour(track_display_colour(e, 7), {0.25f, 0.75f, 0.95f, 1});
    expect_colour(track_display_colour(e, 0), {0.95f, 0.55f, 0.25f, 1});
    // A colour set on the track replaces the palette entry whole, alpha 0.5 included, whatever the
    // position.
    e.color = telemetry::TrackColor{0.1f, 0.2f, 0.3f, 0.5f};
    expect_colour(track_display_colour(e, 7), {0.1f, 0.2f, 0.3f, 0.5f});
}

TEST(TracksPanel, DetailsShowCountDurationAndRoundedOffset) {
    // The duration is one second less than the number of points: 1234 points give 1233 s, which is
    // 20:33, and 61 give 60 s, which is 1:00. With no point or a single one the line is left out.
    // The offset rounds to one decimal before its sign is taken, so -1.75 reads -1.8 and a NaN
    // reads +0.0.
    struct Case {
        std::size_t points;
        double offset;
        const char* count;
        const char* duration;  // nullptr: none shown
        const char* offset_text;
    } cases[] = {
        {1234, 2.5, "1234 points", "20:33", "Offset: +2.5s"},
        {61, -1.75, "61 points", "1:00", "Offset: -1.8s"},
        {0, 0.04, "0 points", nullptr, "Offset: +0.0s"},
        {1, std::numeric_limits<double>::quiet_NaN(), "1 points", nullptr, "Offset: +0.0s"},
    };
    for (const auto& c : cases) {
        AppState s;
        s.document.track_manager.add_track(file_track("ride.gpx", c.points));
        s.document.track_manager.entries[0].offset_seconds = c.offset;
        // Details appear only for ids in expanded_track_ids, so this panel is built before the id
        // is inserted.
        ViewHarness closed(telemetry_tracks_panel(s));
        EXPECT_FALSE(closed.exists(c.count));

        s.editor.expanded_track_ids.insert(s.document.track_manager.entries[0].id);
        ViewHarness h(telemetry_tracks_panel(s));
        EXPECT_TRUE(h.exists(c.count)) << c.count;
        EXPECT_TRUE(h.exists(c.offset_text)) << c.offset_text;
        if (c.duration) {
            EXPECT_TRUE(h.exists(c.duration)) << c.duration;
        }
        // A missing duration must not turn up as a zero time either.
        EXPECT_FALSE(h.exists("0:00")) << c.count;
    }
}

TEST(TracksPanel, RowControlsCarryTheTracksId) {
    AppState s;
    s.document.track_manager.add_track(file_track("ride.gpx"));
    const auto id = s.document.track_manager.entries[0].id;
    ViewHarness h(telemetry_tracks_panel(s));
    const auto primary = track_sent<TrackMessage::SetPrimaryTrack>(h.click<Message>("ride.gpx"));
    ASSERT_TRUE(primary);
    EXPECT_EQ(primary->track_id, id);

    // Chevron, eye and trash are the row's other buttons, in that order; the diagnostics export
    // follows the rows.
    std::vector<const Message*> presses;
    ui::visit(h.root(), [&](ui::Node& n) {
        if (n.kind == ui::Kind::Button && n.on_press)
            if (const auto* m = std::any_cast<Message>(&*n.on_press)) presses.push_back(m);
        return true;
    });
    // With one file track and no beta there is no add button, which leaves four row buttons and
    // the export. The order is that of the tree walk, so moving a button in the row changes the
    // indices below. Index 1 is not unpacked, as the name was already clicked above.
    ASSERT_EQ(presses.size(), 5u);
    EXPECT_TRUE(track_sent<TrackMessage::ExportDiagnosticsDialog>({*presses[4]}));
    const auto expand = track_sent<TrackMessage::ToggleTrackIdInSet>({*presses[0]});
    const auto toggle = track_sent<TrackMessage::ToggleTrack>({*presses[2]});
    const auto remove = track_sent<TrackMessage::RemoveTelemetryTrack>({*presses[3]});
    ASSERT_TRUE(expand && toggle && remove);
    EXPECT_EQ(expand->track_id, id);
    EXPECT_EQ(toggle->track_id, id);
    EXPECT_EQ(remove->track_id, id);
}

}  // namespace
}  // namespace corvanta::app::views
