// The numbers a project file places its rides by, as every record that carries them reads them: a
// drift or an offset no ride can have is cut to the longest recording, a trim or an In/Out range
// that runs backwards is put in order, and the notice names each one. A project of numbers a ride
// can have opens as it was saved.
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "fixture.h"
#include "project/conversions.h"
#include "telemetry/importers/parse_telemetry_file.h"

namespace corvanta::app {
namespace {

using namespace testing;
using Source = telemetry::ProjectTelemetryTrackSource;

constexpr double kThirtyDays = 30 * 24 * 3600.0;

std::string notice(const AppState& s) { return s.editor.status_notice ? s.editor.status_notice->text : "no notice"; }

// A project of one clip and one ride, stored as `kind` gives it.
enum class Kind { FileTrack, StravaTrack, Legacy };

struct Numbers {
    double offset = 0;
    std::optional<telemetry::TelemetryDriftCorrection> drift{};
    std::optional<project::TelemetryTrim> trim{};
};

project::Project project_of(Kind kind, const Numbers& n) {
    ClipsProject p;
    p.add("a.mp4", 60);
    const fs::path ride = p.folder / "ride.gpx";
    write_file(ride, gpx_text());
    if (kind == Kind::Legacy) {
        p.project.telemetry = project::ProjectTelemetry{};
        p.project.telemetry->file_path = ride;
        p.project.telemetry->offset_seconds = n.offset;
        p.project.telemetry->trim = n.trim;
        return std::move(p.project);
    }
    telemetry::TrackManager manager;
    auto entry =
        kind == Kind::FileTrack
            ? telemetry::TelemetryTrackEntry::create(*telemetry::parse_telemetry_file(ride), {Source::File{ride.string(), "gpx"}})
            : telemetry::TelemetryTrackEntry::create(strava_track(), {Source::Strava{123, "Morning Ride"}});
    entry.name = "the ride";
    manager.add_track(std::move(entry));
    p.project.telemetry_v2 = project::conversions::build_telemetry_v2(manager);
    auto& stored = p.project.telemetry_v2->tracks[0];
    stored.offset_seconds = n.offset;
    stored.drift_correction = n.drift;
    stored.trim = n.trim;
    return std::move(p.project);
}

struct Row {
    const char* what;
    Numbers stored;
    Numbers opened;
    const char* told;  // the notice's sentence for it; "" for none
};

TEST(DocumentNumbers, EveryRecordOpensWithNumbersARideCanHave) {
    home_for_test();
    using Drift = telemetry::TelemetryDriftCorrection;
    const Row rows[] = {
        {"numbers a ride can have",
         {-12.5, Drift{5, 50, 1.5}, project::TelemetryTrim{1, 3}},
         {-12.5, Drift{5, 50, 1.5}, project::TelemetryTrim{1, 3}},
         ""},
        {"a sync offset of 1e300",
         {1e300},
         {kThirtyDays},
         "The project gave \u201cthe ride\u201d a sync offset no ride can have: it opens with the offset cut to 30 days."},
        {"a drift of 1e300",
         {0, Drift{5, 50, 1e300}},
         {0, Drift{5, 50, kThirtyDays}},
         "The project gave \u201cthe ride\u201d a drift correction no ride can have: it opens with the drift cut to 30 days."},
        {"a drift of -1e18 from a start of -1e300",
         {0, Drift{-1e300, 50, -1e18}},
         {0, Drift{-kThirtyDays, 50, -kThirtyDays}},
         "The project gave \u201cthe ride\u201d a drift correction no ride can have: it opens with the drift cut to 30 days."},
        {"a trim run backwards",
         {0, {}, project::TelemetryTrim{3, 1}},
         {0, {}, project::TelemetryTrim{1, 3}},
         "The project gave \u201cthe ride\u201d a trim that runs backwards: it opens put in order."},
        {"a trim of 1e308 to -1e308",
         {0, {}, project::TelemetryTrim{1e308, -1e308}},
         {0, {}, project::TelemetryTrim{-kThirtyDays, kThirtyDays}},
         "The project gave \u201cthe ride\u201d a trim that runs backwards: it opens put in order. The project gave \u201cthe "
         "ride\u201d a "
         "trim no ride can have: it opens with the trim cut to 30 days."},
    };
    for (const Kind kind : {Kind::FileTrack, Kind::StravaTrack, Kind::Legacy})
        for (const Row& row : rows) {
            // The legacy section has no drift correction, and names its ride by its file.
            if (kind == Kind::Legacy && row.stored.drift) continue;
            SCOPED_TRACE(fmt::format("{}, {}",
                                     kind == Kind::FileTrack     ? "a file's track"
                                     : kind == Kind::StravaTrack ? "a Strava ride"
                                                                 : "the legacy ride",
                                     row.what));
            const auto s = applied(project_of(kind, row.stored));
            std::string told = row.told;
            if (kind == Kind::Legacy)
                for (std::size_t at; (at = told.find("the ride")) != std::string::npos;) told.replace(at, 8, "ride.gpx");
            EXPECT_EQ(notice(s), *row.told ? told : "no notice");
            if (kind == Kind::Legacy) {
                EXPECT_EQ(s.document.telemetry_offset, row.opened.offset);
                if (row.opened.trim) {
                    // Held to the ride's own four seconds, as the legacy trim always is.
                    EXPECT_EQ(s.document.telemetry_trim.in_point, std::clamp(row.opened.trim->in_point, 0.0, 4.0));
                    EXPECT_EQ(s.document.telemetry_trim.out_point, std::clamp(row.opened.trim->out_point, 0.0, 4.0));
                }
                continue;
            }
            ASSERT_EQ(s.document.track_manager.entries.size(), 1u);
            const auto& entry = s.document.track_manager.entries[0];
            EXPECT_EQ(entry.offset_seconds, row.opened.offset);
            EXPECT_EQ(entry.drift_correction, row.opened.drift);
            ASSERT_EQ(entry.trim.has_value(), row.opened.trim.has_value());
            if (entry.trim) {
                EXPECT_EQ(entry.trim->start, row.opened.trim->in_point);
                EXPECT_EQ(entry.trim->end, row.opened.trim->out_point);
            }
        }
}

// The In/Out range run backwards opens in order, said so; a range in order opens as it was.
TEST(DocumentNumbers, AnInOutRangeRunBackwardsOpensInOrder) {
    home_for_test();
    for (const bool backwards : {true, false}) {
        SCOPED_TRACE(backwards);
        ClipsProject p;
        p.add("a.mp4", 60);
        p.project.timeline.video_trim = backwards ? project::VideoTrim{40, 10} : project::VideoTrim{10, 40};
        const auto s = applied(std::move(p.project));
        EXPECT_EQ(s.editor.timeline_canvas.export_start, 10.0);
        EXPECT_EQ(s.editor.timeline_canvas.export_end, 40.0);
        EXPECT_EQ(notice(s), backwards ? "The project's In/Out range runs backwards: it opens put in order." : "no notice");
    }
}

}  // namespace
}  // namespace corvanta::app
