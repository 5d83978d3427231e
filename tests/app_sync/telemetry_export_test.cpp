// The primary track written as CSV or GPX: suggested names, outcomes and a failed write.
#include "app/handlers/telemetry/telemetry_export.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/handlers/telemetry.h"
#include "app/state/editor_view_state.h"
#include "app/state/project_lifecycle_state.h"
#include "sync_fixtures.h"

namespace corvanta::app {
namespace {

using namespace sync_testing;
using editor_testing::editor_state;
using editor_testing::test_home;
namespace tracks = handlers::telemetry::tracks;

// A character that is no letter, digit, dash or underscore becomes one underscore each, without
// merging runs: the colon and space in "Ride: Hill" give two, and the space, three-byte star and
// space give three. Folders in either slash style and the extension go first, non-ASCII letters
// stay, and a name with nothing but underscores left falls back to "telemetry".
TEST(TelemetryExport, SuggestedBaseNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"Morning Ride: Hill Loop", "Morning_Ride__Hill_Loop"},
        {"ride.fit", "ride"},
        {"C:\\rides\\2024-05-01.gpx", "2024-05-01"},
        {"/home/a/evening.gpx", "evening"},
        {"___", "telemetry"},
        {"", "telemetry"},
        {"\xC3\x84tna-Tour", "\xC3\x84tna-Tour"},
        {"caf\xC3\xA9 \xE2\x98\x85 run", "caf\xC3\xA9___run"},  // the star is no letter
        {".hidden", "hidden"},
    };
    for (const auto& [name, want] : cases) EXPECT_EQ(tracks::telemetry_export_base_name(name), want) << name;
}

TEST(TelemetryExport, WritesThePrimaryTrackOrExplains) {
    AppState s = editor_state();
    // No path means nothing was chosen, so no notice may appear, not even the one about a missing
    // track.
    tracks::finish_telemetry_export(s, std::nullopt);
    EXPECT_FALSE(s.editor.status_notice);
    tracks::finish_telemetry_export(s, test_home() / "none.gpx");
    ASSERT_TRUE(s.editor.status_notice);
    EXPECT_EQ(s.editor.status_notice->text, "No telemetry track to export");
    EXPECT_EQ(s.editor.status_notice->kind, NoticeKind::Error);

    s.document.telemetry_track = ride(utc(1'700'000'000), 60);
    for (const bool csv : {true, false}) {
        s.editor.telemetry_export_as_csv = csv;
        const auto out = test_home() / (csv ? "out.csv" : "out.gpx");
        tracks::finish_telemetry_export(s, out);
        EXPECT_EQ(s.editor.status_notice->text, "Exported telemetry to " + out.string());
        std::ifstream in(out);
        std::string first;
        std::getline(in, first);
        // rfind with start 0 can match only at the very beginning, so 0 means "starts with" and
        // anything else is npos.
        EXPECT_EQ(first.rfind(csv ? "timestamp" : "<?xml", 0), 0u) << first;
    }
}

// The ride written out is as private as the project it comes from; an unsaved project's is made as
// any new file.
TEST(TelemetryExport, ANewFileIsAsPrivateAsItsProject) {
    AppState s = editor_state();
    s.document.telemetry_track = ride(utc(1'700'000'000), 60);
    // umask can be read only by setting it, so it is set to 0 and put back at once, before any
    // file is created.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const auto project = test_home() / "private ride.cvproj";
    std::ofstream(project) << "{}";
    // Pairs of project mode and expected export mode. With a mask of 027, a 0640 project gives
    // 0640 and an unsaved one 0644 & ~027 = 0640.
    const std::pair<std::optional<unsigned>, unsigned> cases[] = {
        {0600u, 0600u}, {0640u, 0640u & ~mask}, {std::nullopt, 0644u & ~mask}};
    for (const auto& [project_mode, written_mode] : cases) {
        // to_string prints decimal, so a failure for mode 0600 is traced as 384.
        SCOPED_TRACE(project_mode ? std::to_string(*project_mode) : "unsaved");
        if (project_mode) ::chmod(project.c_str(), *project_mode);
        s.lifecycle.project_path = project_mode ? std::optional<std::filesystem::path>(project) : std::nullopt;
        const auto out = test_home() / "private ride.gpx";
        // The three cases share one path; without the removal a later case could see the mode left
        // by the earlier one.
        std::filesystem::remove(out);
        tracks::finish_telemetry_export(s, out);
        struct stat st {};
        ASSERT_EQ(::stat(out.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, written_mode);
    }
}

TEST(TelemetryExport, UnwritablePathLeavesNoFile) {
    AppState s = editor_state();
    s.document.telemetry_track = ride(utc(1'700'000'000), 60);
    // The parent folder is not created here, so opening the file for writing has to fail.
    const auto out = test_home() / "missing-folder" / "ride.gpx";
    tracks::finish_telemetry_export(s, out);
    ASSERT_TRUE(s.editor.status_notice);
    EXPECT_EQ(s.editor.status_notice->kind, NoticeKind::Error);
    EXPECT_EQ(s.editor.status_notice->text.rfind("Failed to export telemetry: ", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
}  // namespace corvanta::app
