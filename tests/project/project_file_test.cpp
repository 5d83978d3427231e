/*
 * Runs whole projects through save and load, mostly on real files in a TempDir, and checks both
 * the bytes written and the records read back. full_project builds one record with its sections
 * filled, which several tests save, reload and compare; the reading tests feed hand-written JSON
 * to project_from_text instead. Times are passed in wherever bytes are compared, because a save
 * stamps modified_at into the file. Other tests look at what a save does to the folder around it:
 * temporaries, links, permissions and the file being replaced. The last tests put non-finite
 * numbers into the document and run the fuzz seeds through a read, write and read.
 */
#include <algorithm>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include "common/created_file_modes.h"
#include "common/source_paths.h"
#include "compositor/overlay_records/kelvo_records.h"
#include "core/json/writer.h"
#include "platform/files.h"
#include "project/project.h"
#include "temp_dir.h"
#include "test_util.h"

namespace corvanta::project {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::read_bytes;
using testing::write_bytes;

// The parse result is dereferenced without a check, so the text given must be valid RFC 3339.
json::DateTime at(std::string_view text) { return *json::parse_rfc3339(text); }

// The names in `folder` that are temporaries of saves of `stem`.
std::vector<std::string> temporaries(const fs::path& folder, std::string_view stem) {
    std::vector<std::string> out;
    // The stem comes without its extension: "a" looks for "a.cvproj.tmp", and by prefix, so a name
    // with something more after ".tmp" is found too.
    const std::string prefix = std::string(stem) + ".cvproj.tmp";
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().starts_with(prefix)) out.push_back(e.path().filename().string());
    return out;
}

ProjectClip clip(std::uint64_t id, fs::path path) {
    ProjectClip c;
    c.id = id;
    // The file name has to be taken before the path is moved into the record on the next line;
    // afterwards the path may be empty.
    c.filename = path.filename().string();
    c.path = std::move(path);
    c.resolution = {1920, 1080};
    c.fps = 30.0;
    c.duration = 10.0;
    return c;
}

// A project touching every section, with its files under `folder`.
Project full_project(const fs::path& folder) {
    Project p = Project::create(at("2024-05-01T10:00:00Z"));
    p.name = "Morning loop";
    // One clip lies under the project folder and one outside it, so a single save shows both the
    // relative and the absolute form. The group below refers to the two clips by these ids, 0 and
    // 1.
    p.timeline.clips.push_back(clip(0, folder / "media" / "c.mp4"));
    p.timeline.clips.push_back(clip(1, "/elsewhere/e.mp4"));
    p.timeline.groups.push_back({7, "Group 1", "#4DB3F2", 1.5, {0, 1}});
    p.timeline.active_clip_id = 1;

    // Both the older single telemetry record and the newer list of tracks are filled, so a round
    // trip has to carry the two sections side by side.
    ProjectTelemetry legacy;
    legacy.file_path = folder / "ride.fit";
    legacy.offset_seconds = -2.5;
    p.telemetry = legacy;

    ProjectTelemetryV2 v2;
    ProjectTelemetryTrack file_track;
    file_track.id = "67e55044-10b1-426f-9247-bb680e5fe0c8";
    file_track.name = "ride";
    // This path is held as text, whereas clip and legacy paths are fs::path, so the save has to
    // shorten it through a separate overload of the path rules.
    file_track.source.kind = ProjectTelemetryTrackSource::File{(folder / "gpx" / "ride.gpx").string(), "gpx"};
    file_track.capabilities = telemetry::TelemetryTrackCapabilities{.has_gps = true};
    ProjectTelemetryTrack strava_track;
    strava_track.id = "0e8f9d4c-55a4-4b0e-8a4e-9a3f0c1d2e3f";
    strava_track.name = "Strava";
    // The Strava track has no file behind it. Its points live in embedded_data and must come back
    // from the project file alone.
    strava_track.source.kind = ProjectTelemetryTrackSource::Strava{123, "Lunch ride"};
    strava_track.embedded_data = EmbeddedTelemetry{
        "Lunch ride", 123, "2024-05-01T10:20:30+00:00",
        testing::stored_points({StoredTelemetryPoint{.timestamp = "2024-05-01T10:20:30+00:00", .lat = 45.5, .hr = 140}})};
    v2.tracks = {file_track, strava_track};
    v2.primary_track_id = file_track.id;
    // The keys go in as "b" and then "a". Whatever order the writer gives them must be the same at
    // every save, or the byte comparisons would fail.
    v2.rider_metadata["b"] = RiderMetadata{.ftp = 250};
    v2.rider_metadata["a"] = RiderMetadata{.max_hr = 190};
    p.telemetry_v2 = v2;

    p.overlay.layout.name = "Mine";
    p.overlay.active_aspect = AspectRatio::Square1x1;
    // The portrait layout takes its content from the main layout after the name was set above, so
    // it is called "Mine" as well.
    p.overlay.aspect_layouts[AspectRatio::Portrait9x16] = {p.overlay.layout, {0.25F, 0.5F}};
    strava::ProjectSegment segment;
    segment.segment_id = 77;
    segment.name = "Col";
    segment.end_time_seconds = 300.5;
    segment.distance = 2400.0F;
    segment.average_grade = 6.5F;
    segment.gradient_profile = std::vector<float>{4.0F, 7.5F};
    p.strava = strava::ProjectStrava{.activity_id = 5, .segments = {segment}};
    p.segment_overlay = compositor::segment_overlay::ProjectSegmentOverlay{
        .theme_type = compositor::segment_overlay::ThemeType::LED, .result_hold_duration = 4.5F};
    p.display.ftp = 250;
    p.display.rider_weight_kg = 72.5F;
    AnimationTrackStore store;
    // The nested call makes the track first and passes its id on, since a clip has to name the
    // track it belongs to.
    store.add_clip(store.add_track().id, "confetti", 4.0);
    p.animation_tracks = store.tracks;
    p.sport = telemetry::SportType::Cycling;
    return p;
}

TEST(ProjectFile, SaveLoadSaveIsByteIdentical) {
    TempDir dir;
    const auto target = dir / "a.cvproj";
    Project p = full_project(dir.path());
    // Both saves get this same time. With the clock instead, modified_at would differ and the two
    // files could not be equal.
    const auto now = at("2025-03-05T15:07:00.250Z");
    ASSERT_TRUE(p.save(target, now));
    // Besides writing the file, save updates the record it is called on: the time given becomes
    // modified_at, and the target becomes project_path.
    EXPECT_EQ(p.modified_at, now);
    EXPECT_EQ(p.project_path, target);
    // The caller's record keeps its absolute paths.
    EXPECT_EQ(p.timeline.clips[0].path, dir / "media" / "c.mp4");
    EXPECT_EQ(temporaries(dir.path(), "a"), std::vector<std::string>{});

    const std::string first = read_bytes(target);
    ASSERT_FALSE(first.empty());
    // The document ends at its closing brace, with no newline after it.
    EXPECT_EQ(first.back(), '}');
    EXPECT_NE(first.find("\"modified_at\": \"2025-03-05T15:07:00.250Z\""), std::string::npos);

    auto loaded = Project::load(target);
    ASSERT_TRUE(loaded) << loaded.error().display();
    EXPECT_EQ(loaded->project.overlay, p.overlay);
    EXPECT_EQ(loaded->project.strava, p.strava);
    EXPECT_EQ(loaded->project.segment_overlay, p.segment_overlay);
    // Index 1 is the Strava track, the one with embedded points, so this compares points that went
    // through text and back.
    EXPECT_EQ(loaded->project.telemetry_v2->tracks[1], p.telemetry_v2->tracks[1]);
    ASSERT_TRUE(loaded->project.save(target, now));
    EXPECT_EQ(read_bytes(target), first);
}

// A project carrying Kelvo overlays: what reads is offered, what does not is written back as it was.
TEST(ProjectFile, KelvoOverlaysAreOfferedOrKeptAsideAndSavedAgainByteIdentically) {
    TempDir dir;
    const auto target = dir / "k.cvproj";
    Project p = full_project(dir.path());
    using compositor::layout::OverlayElement;
    using compositor::layout::OverlayType;
    OverlayElement gauge = OverlayElement::create(OverlayType::Power);
    gauge.style_override = compositor::style::StyleOverride{compositor::style::AngularSideGaugeLook{}};
    gauge.style.angular_side_gauge = compositor::style::AngularSideGaugeConfig{};
    OverlayElement speed = OverlayElement::create(OverlayType::SpeedGauge);
    speed.style.speedometer_style = compositor::style::SpeedometerStyle{};
    speed.style.rider_board_decimals = 2;
    // These three elements are counted again after the load, to show that the overlays inserted
    // below leave the ordinary layout alone.
    p.overlay.layout.elements = {gauge, speed, OverlayElement::create(OverlayType::Clock)};
    // Each entry meets a different case: "good" uses the current key, "odd" has a layer type the
    // reader does not know, and "old" uses the key `document` and gives no schema_version.
    const char* overlays = R"([
        {"id": "good", "definition": {"schema_version": 1, "metadata": {"name": "Good"},
                                      "layers": [{"id": "t1", "type": "text", "text": "Hi"}]}},
        {"id": "odd", "definition": {"schema_version": 1, "metadata": {"name": "Odd"},
                                     "layers": [{"id": "s", "type": "sphere", "radius": 2.5}]}},
        {"id": "old", "document": {"metadata": {"name": "Old", "tags": ["b", "a"]},
            "parameters": [{"id": "gain", "label": "Gain", "type": "number", "default": 2, "range": {"min": 0, "max": 10}}],
            "layers": [{"id": "t2", "type": "text", "text": "Lo", "transform": {"opacity": 0.1}}],
            "timelines": [{"id": "main", "duration_seconds": 10, "clips": [{"id": "k", "target_type": "layer", "layer": "t2",
                "start_seconds": 0, "duration_seconds": 2, "keyframes": [{"time_seconds": 0.25, "target": "opacity", "value": 0.5}]}]}]}}])";
    const char* clips = R"([{"overlay_id": "good", "clip": {"id": "c1", "target_type": "layer", "layer": "t1",
                                                         "start_seconds": 0.5, "duration_seconds": 2}}])";
    // The lists are written as a hand-edited file would hold them, then opened from disk.
    ASSERT_TRUE(p.save(target, at("2025-03-05T15:07:00Z")));
    std::string text = read_bytes(target);
    const std::string section = "\"overlay\": {";
    const auto overlay_at = text.find(section);
    // Without this check a missing section would go unnoticed: npos plus the 12 characters of
    // `section` wraps round to 11, and the lists would be inserted in the middle of some other
    // member.
    ASSERT_NE(overlay_at, std::string::npos);
    // The lists go directly behind the section's opening brace and end in a comma, because the
    // section's own members follow them.
    text.insert(overlay_at + section.size(),
                std::string("\"kelvo_overlays\": ") + overlays + ", \"kelvo_timeline_clips\": " + clips + ",");
    write_bytes(target, text);

    auto loaded = Project::load(target);
    ASSERT_TRUE(loaded) << loaded.error().display();
    const auto& kelvo = loaded->project.overlay.kelvo_overlays;
    // Two of the three entries are offered. The one between them is set aside, and the remaining
    // two keep their order.
    ASSERT_EQ(kelvo.items.size(), 2u);
    EXPECT_EQ(kelvo.items[0].id, "good");
    // The legacy key is read as the definition, taken as schema version 1.
    EXPECT_EQ(kelvo.items[1].id, "old");
    EXPECT_EQ(kelvo.items[1].definition.schema_version, 1u);
    ASSERT_EQ(kelvo.items[1].definition.timelines.size(), 1u);
    EXPECT_EQ(kelvo.items[1].definition.timelines[0].clips[0].keyframes[0].time_seconds, 0.25);
    ASSERT_EQ(kelvo.set_aside.size(), 1u);
    // The entry set aside is compared as a JSON value with entry 1 of the input, so its content
    // has to match but its spacing does not.
    EXPECT_EQ(kelvo.set_aside[0], json::parse(overlays).value().as_array()[1]);
    ASSERT_EQ(loaded->project.overlay.kelvo_timeline_clips.items.size(), 1u);
    EXPECT_EQ(loaded->project.overlay.kelvo_timeline_clips.items[0].clip.start_seconds, 0.5);
    EXPECT_EQ(loaded->project.overlay.layout.elements.size(), 3u);
    EXPECT_EQ(loaded->project.telemetry_v2->tracks[1], p.telemetry_v2->tracks[1]);

    ASSERT_TRUE(loaded->project.save(target, at("2025-03-05T15:08:00Z")));
    const std::string first = read_bytes(target);
    // The overlay that could not be read must still be in the saved text. Dropping it would lose a
    // user's data merely by opening and saving the project.
    EXPECT_NE(first.find("\"sphere\""), std::string::npos);
    // Offered documents are written from their records: every key, under the current names.
    EXPECT_EQ(first.find("\"document\""), std::string::npos);
    EXPECT_NE(first.find("\"picker_group\": null"), std::string::npos);
    auto again = Project::load(target);
    ASSERT_TRUE(again) << again.error().display();
    EXPECT_EQ(again->project.overlay, loaded->project.overlay);
    ASSERT_TRUE(again->project.save(target, at("2025-03-05T15:08:00Z")));
    EXPECT_EQ(read_bytes(target), first);
}

TEST(ProjectFile, PathsUnderTheFolderAreRelativeAndResolveWhereLoaded) {
    TempDir dir;
    // full_project only puts paths together, so the folder can be made afterwards. It has to exist
    // before the save, which does not create missing folders.
    Project p = full_project(dir / "P");
    fs::create_directories(dir / "P");
    ASSERT_TRUE(p.save(dir / "P" / "a.cvproj", at("2025-01-01T00:00:00Z")));
    const std::string text = read_bytes(dir / "P" / "a.cvproj");
    EXPECT_NE(text.find("\"path\": \"media/c.mp4\""), std::string::npos);
    EXPECT_NE(text.find("\"path\": \"/elsewhere/e.mp4\""), std::string::npos);
    EXPECT_NE(text.find("\"file_path\": \"ride.fit\""), std::string::npos);
    EXPECT_NE(text.find("\"path\": \"gpx/ride.gpx\""), std::string::npos);

    // The project folder moved with its media: paths follow the folder it is loaded from.
    write_bytes(dir / "Q" / "a.cvproj", text);
    // The clip is the one media file made at the new place. The ride and the GPX file stay absent,
    // so that both appear among the missing files below.
    write_bytes(dir / "Q" / "media" / "c.mp4", "video");
    auto loaded = Project::load(dir / "Q" / "a.cvproj");
    ASSERT_TRUE(loaded) << loaded.error().display();
    const Project& q = loaded->project;
    EXPECT_EQ(q.project_path, dir / "Q" / "a.cvproj");
    EXPECT_EQ(q.timeline.clips[0].path, dir / "Q" / "media" / "c.mp4");
    EXPECT_EQ(q.timeline.clips[1].path, fs::path("/elsewhere/e.mp4"));
    EXPECT_EQ(q.telemetry->file_path, dir / "Q" / "ride.fit");
    // Alternative 0 of the source variant is the File kind; std::get would throw if the track had
    // come back as another kind.
    EXPECT_EQ(std::get<0>(q.telemetry_v2->tracks[0].source.kind).path, (dir / "Q" / "gpx" / "ride.gpx").string());
    // Clip, legacy and track entries in that order; the Strava track has no file.
    EXPECT_EQ(loaded->missing_files, (std::vector<std::string>{"/elsewhere/e.mp4", (dir / "Q" / "ride.fit").string(),
                                                               (dir / "Q" / "gpx" / "ride.gpx").string()}));
}

TEST(ProjectFile, MissingFilesKeepDuplicatesAndForeignPaths) {
    TempDir dir;
    Project p = Project::create(at("2025-01-01T00:00:00Z"));
    // Two clips share one missing file and it is reported twice, once per clip. The relative name
    // is resolved against the project's folder before it is reported, while the drive path is
    // neither joined to that folder nor changed.
    p.timeline.clips = {clip(0, "gone.mp4"), clip(1, "gone.mp4"), clip(2, "D:\\Rides\\old.mp4")};
    ASSERT_TRUE(p.save(dir / "a.cvproj"));
    auto loaded = Project::load(dir / "a.cvproj");
    ASSERT_TRUE(loaded);
    const std::string gone = (dir / "gone.mp4").string();
    EXPECT_EQ(loaded->missing_files, (std::vector<std::string>{gone, gone, "D:\\Rides\\old.mp4"}));
    EXPECT_EQ(loaded->project.timeline.clips[2].path, fs::path("D:\\Rides\\old.mp4"));
}

TEST(ProjectFile, SaveFailuresLeaveTheOldFileAndNoTemporary) {
    TempDir dir;
    Project p = Project::create(at("2025-01-01T00:00:00Z"));

    // A folder that does not exist is not created.
    auto missing = p.save(dir / "nope" / "a.cvproj");
    ASSERT_FALSE(missing);
    // The whole message can be compared here, while the failed rename below is checked by its
    // beginning only.
    EXPECT_EQ(missing.error().display(), "File error: No such file or directory");
    EXPECT_FALSE(fs::exists(dir / "nope"));

    // The rename cannot replace a non-empty folder: our temporary goes, the folder stays.
    write_bytes(dir / "busy.cvproj" / "inside", "x");
    auto blocked = p.save(dir / "busy.cvproj");
    ASSERT_FALSE(blocked);
    // rfind with start position 0 can match only at the beginning, so a result of 0 means the
    // message starts with this text, whatever reason follows it.
    EXPECT_EQ(blocked.error().display().rfind("File error: Failed to save project: ", 0), 0u);
    EXPECT_EQ(temporaries(dir.path(), "busy"), std::vector<std::string>{});
    EXPECT_EQ(read_bytes(dir / "busy.cvproj" / "inside"), "x");

    // Links planted at temporary names are neither followed nor removed; the save takes a free name.
    write_bytes(dir / "victim", "keep");
    write_bytes(dir / "b.cvproj", "old");
    ASSERT_EQ(::symlink((dir / "victim").c_str(), (dir / "b.cvproj.tmp").c_str()), 0);
    // The number is asked for just before the save, so that the second link stands at the numbered
    // name the save would try next. Another atomic write in between could use the number up and
    // leave the link untested.
    const auto next = platform::test_hooks::next_atomic_temp_number();
    const auto numbered = platform::atomic_temp_path(dir / "b.cvproj", ".tmp", next);
    ASSERT_EQ(::symlink((dir / "victim").c_str(), numbered.c_str()), 0);
    ASSERT_TRUE(p.save(dir / "b.cvproj"));
    // A save that had opened either link would have put the project's text into this file.
    EXPECT_EQ(read_bytes(dir / "victim"), "keep");
    EXPECT_TRUE(fs::is_symlink(dir / "b.cvproj.tmp"));
    EXPECT_TRUE(fs::is_symlink(numbered));
    // A successful load shows that the target no longer holds "old", so the save did find a free
    // name and finished its rename.
    EXPECT_TRUE(Project::load(dir / "b.cvproj"));

    // A stale regular temporary from a crash is replaced; an autosave name gets ".cvproj.tmp".
    write_bytes(dir / "untitled.cvproj.tmp", "stale");
    ASSERT_TRUE(p.save(dir / "untitled.autosave"));
    EXPECT_FALSE(fs::exists(dir / "untitled.cvproj.tmp"));
}

// A save keeps the replaced file's permissions, and through a symbolic link (also a chain of
// them, relative or not) it writes the file the link leads to and leaves the link a link.
TEST(ProjectFile, SaveKeepsTheModeAndWritesThroughLinks) {
    TempDir dir;
    fs::create_directories(dir / "real");
    Project p = Project::create(at("2024-05-01T10:00:00Z"));
    ASSERT_TRUE(p.save(dir / "real" / "p.cvproj"));
    // Under a usual umask a new file would also be readable by others, so 0600 can only survive if
    // the save carries the old mode over.
    ASSERT_EQ(::chmod((dir / "real" / "p.cvproj").c_str(), 0600), 0);
    // The chain runs from far.cvproj to near.cvproj to real/p.cvproj. The first link's target is
    // relative and counts from the link's own folder; the second link's target is absolute.
    fs::create_symlink("real/p.cvproj", dir / "near.cvproj");
    fs::create_symlink((dir / "near.cvproj").native(), dir / "far.cvproj");
    const fs::path through[] = {dir / "real" / "p.cvproj", dir / "near.cvproj", dir / "far.cvproj"};
    int n = 0;
    for (const fs::path& path : through) {
        // Each round saves a different name, so reading that name from the real file proves that
        // this save reached it and not an earlier one.
        p.name = fmt::format("Saved {}", ++n);
        ASSERT_TRUE(p.save(path)) << path;
        struct stat st {};
        ASSERT_EQ(::stat((dir / "real" / "p.cvproj").c_str(), &st), 0);
        // The mask 07777 drops the file type bits from st_mode and keeps the permissions together
        // with the set-id and sticky bits.
        EXPECT_EQ(st.st_mode & 07777, 0600u) << path;
        EXPECT_TRUE(fs::is_symlink(dir / "near.cvproj"));
        EXPECT_TRUE(fs::is_symlink(dir / "far.cvproj"));
        auto loaded = Project::load(dir / "real" / "p.cvproj");
        ASSERT_TRUE(loaded) << loaded.error().display();
        EXPECT_EQ(loaded->project.name, p.name) << path;
        EXPECT_EQ(temporaries(dir / "real", "p"), std::vector<std::string>{});
    }
    // A new file gets the usual permissions.
    ASSERT_TRUE(p.save(dir / "fresh.cvproj"));
    // Only the owner's read bit is checked, because the other bits depend on the umask the tests
    // run under.
    EXPECT_NE(fs::status(dir / "fresh.cvproj").permissions() & fs::perms::owner_read, fs::perms::none);
}

// A save of a private project is private from the moment its temporary appears, not only once
// it is renamed over the file: a save killed half-way leaves nothing others may read.
TEST(ProjectFile, ASaveOfAPrivateProjectIsPrivateFromItsFirstByte) {
    TempDir dir;
    Project p = Project::create(at("2024-05-01T10:00:00Z"));
    p.name = std::string(24u << 20, 'n');  // long enough to be seen half-written
    const fs::path file = dir / "private.cvproj";
    ASSERT_TRUE(p.save(file));
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    // Watching begins after the first save and the chmod. The first save creates a new file with
    // the usual permissions, which would fail the check below.
    corvanta::testing::CreatedFileModes created(dir.path());
    ASSERT_TRUE(p.save(file));
    const auto seen = created.stop();
    // With nothing seen, the loop below would pass without having checked a single file.
    ASSERT_FALSE(seen.empty());
    // The mask 077 keeps the bits of group and others: 0600 gives 0, while 0644 would give 044 and
    // fail.
    for (const auto& [name, bits] : seen) EXPECT_EQ(bits & 077, 0u) << name << " " << std::oct << bits;
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// Text that is not UTF-8 (a Latin-1 file name, a name carried in from a ride file) is saved in
// a form the load gives back byte for byte, inside and outside the project's folder.
TEST(ProjectFile, TextThatIsNotUtf8ComesBackFromSaveAndLoad) {
    TempDir dir;
    Project p = Project::create(at("2024-05-01T10:00:00Z"));
    p.name = "Tour de l'\xe9t\xe9";
    // The folder name is split into two literals because a hex escape takes every hex digit that
    // follows it: in "\xe9dia" the `d` would be read as a third digit.
    p.timeline.clips.push_back(clip(0, dir /
                                           "m\xe9"
                                           "dia" /
                                           "caf\xe9.mp4"));
    // 0xff occurs nowhere in UTF-8, and 0xc3 opens a two-byte character that the dot after it does
    // not complete. This path lies outside the folder and so is saved in its absolute form.
    p.timeline.clips.push_back(clip(1, "/v/clip\xff\xc3.mp4"));
    p.telemetry = ProjectTelemetry{};
    p.telemetry->file_path = (dir / "ride\xe0.gpx").native();
    ASSERT_TRUE(p.save(dir / "c.cvproj"));
    const std::string text = read_bytes(dir / "c.cvproj");
    EXPECT_TRUE(json::is_valid_utf8(text));
    // The byte e9 is written as the escape for 0xdc00 + 0xe9 = 0xdce9. That is a lone low
    // surrogate, which valid text never contains, so a load can tell it from a real character and
    // restore the byte.
    EXPECT_NE(text.find("caf\\udce9.mp4"), std::string::npos);
    EXPECT_NE(text.find("m\\udce9dia/caf"), std::string::npos) << text;

    auto loaded = Project::load(dir / "c.cvproj");
    ASSERT_TRUE(loaded) << loaded.error().display();
    const Project& back = loaded->project;
    EXPECT_EQ(back.name, p.name);
    ASSERT_EQ(back.timeline.clips.size(), 2u);
    EXPECT_EQ(back.timeline.clips[0].path, p.timeline.clips[0].path);
    EXPECT_EQ(back.timeline.clips[0].filename, "caf\xe9.mp4");
    EXPECT_EQ(back.timeline.clips[1].path, fs::path("/v/clip\xff\xc3.mp4"));
    ASSERT_TRUE(back.telemetry && back.telemetry->file_path);
    EXPECT_EQ(*back.telemetry->file_path, p.telemetry->file_path);
}

TEST(ProjectFile, NewProjectCarriesTheCyclingLayoutThroughSaveAndLoad) {
    TempDir dir;
    Project p = Project::create();
    ASSERT_TRUE(p.save(dir / "new.cvproj"));
    auto loaded = Project::load(dir / "new.cvproj");
    ASSERT_TRUE(loaded) << loaded.error().display();
    const auto& section = loaded->project.overlay;
    // The built-in layouts give fresh element ids at every call: compare with the ids taken over.
    auto expected = compositor::layout::overlay_layout::cycling_default_layout();
    // The sizes must agree before the ids are copied by index, or the loop could read past the end
    // of the shorter list.
    ASSERT_EQ(section.layout.elements.size(), expected.elements.size());
    for (std::size_t i = 0; i < expected.elements.size(); ++i) expected.elements[i].id = section.layout.elements[i].id;
    EXPECT_EQ(section.layout, expected);
    EXPECT_NE(section.layout.name, "No Telemetry");
    EXPECT_EQ(section.styles, compositor::style::OverlayStyles{});
    EXPECT_TRUE(section.aspect_layouts.empty());
    EXPECT_TRUE(section.kelvo_overlays.empty());
}

// The extension gives way to ".cvproj.tmp", and a name without one has it appended. The folder
// stays the same, so the later rename does not leave it.
TEST(ProjectFile, TempPathReplacesTheExtension) {
    EXPECT_EQ(project_temp_path("/a/Ride.cvproj"), fs::path("/a/Ride.cvproj.tmp"));
    EXPECT_EQ(project_temp_path("/a/untitled.autosave"), fs::path("/a/untitled.cvproj.tmp"));
    EXPECT_EQ(project_temp_path("/a/name"), fs::path("/a/name.cvproj.tmp"));
}

// Leaves out the sections that the next test expects at their defaults, gives created_at with an
// offset from UTC, and carries an unknown nested member that has to be skipped.
constexpr const char* kMinimalDocument =
    R"({"version": "1.7", "name": "N", "created_at": "2024-05-01T10:00:00+02:00",
        "modified_at": "2024-05-01T10:00:00Z", "timeline": {"clips": [], "last_position": 0},
        "overlay": {}, "display": {}, "unknown": {"deep": [[[{"x": 1}]]]}})";

TEST(ProjectFile, DocumentDefaultsAndWrittenForm) {
    auto p = project_from_text(kMinimalDocument);
    ASSERT_TRUE(p) << p.error().display();
    // The version is kept as it was read; reading does not raise an older one.
    EXPECT_EQ(p->version, "1.7");
    // 10:00 at +02:00 is 08:00 UTC. The instant is kept but the offset is not, and the text
    // written below has the Z form.
    EXPECT_EQ(p->created_at, at("2024-05-01T08:00:00Z"));
    EXPECT_TRUE(p->animation_tracks.empty());
    EXPECT_EQ(p->audio, AudioSettings{});
    EXPECT_FALSE(p->sport);
    EXPECT_FALSE(p->strava);
    EXPECT_FALSE(p->segment_overlay);
    EXPECT_FALSE(p->telemetry);
    EXPECT_FALSE(p->project_path);

    const std::string text = *project_to_text(*p);
    // Absent sections are written in two ways: these two as null, while telemetry and sport below
    // are left out entirely.
    EXPECT_NE(text.find("\n  \"strava\": null,\n  \"segment_overlay\": null,"), std::string::npos);
    // The search text has no closing quote, so it would find `telemetry_v2` as well as
    // `telemetry`.
    EXPECT_EQ(text.find("\"telemetry"), std::string::npos);
    EXPECT_EQ(text.find("\"sport\""), std::string::npos);
    // Unknown members at the top of the document are dropped on writing, unlike Kelvo overlays
    // that cannot be read.
    EXPECT_EQ(text.find("unknown"), std::string::npos);
    EXPECT_NE(text.find("\"created_at\": \"2024-05-01T08:00:00Z\""), std::string::npos);
}

TEST(ProjectFile, DocumentReadErrors) {
    const std::string head = R"({"version": "2.0", "name": "N", "created_at": "2024-05-01T10:00:00Z",
                                 "modified_at": "2024-05-01T10:00:00Z", "timeline": {"clips": [], "last_position": 0},
                                 )";
    struct Case {
        std::string text;
        std::string error;  // "ok" when it reads
    };
    // A list is read as the record's members by position, which is why the row with five values
    // fails on its length and not on its type.
    const Case cases[] = {
        {head + "\"overlay\": {}\n}", "Failed to parse project: missing field `display` at line 4 column 1"},
        {"\xEF\xBB\xBF" + std::string(kMinimalDocument), "ok"},  // a byte order mark is skipped
        {std::string(kMinimalDocument) + " {}", "Failed to parse project: trailing characters at line 3 column 76"},
        {R"({"version": 2})", "Failed to parse project: invalid type: integer `2`, expected a string at line 1 column 13"},
        {head + R"("overlay": 5, "display": {}})",
         "Failed to parse project: invalid type: integer `5`, expected struct ProjectOverlay at line 3 column 45"},
        {head + R"("overlay": {}, "display": {}, "strava": null, "segment_overlay": null})", "ok"},
        {R"(["2.0", "N", "2024-05-01T10:00:00Z", "2024-05-01T10:00:00Z", {"clips": [], "last_position": 0}])",
         "Failed to parse project: invalid length 7, expected struct Project with 15 elements at line 1 column 95"},
        {head + R"("overlay": {}, "display": {}, "sport": "cycling"})",
         "Failed to parse project: unknown variant `cycling`, expected one of `Cycling`, `Running`, `Walking`, "
         "`Swimming`, `Drone`, `Motorsport`, `Other` at line 3 column 81"},
    };
    for (const auto& c : cases) {
        auto p = project_from_text(c.text);
        // Success becomes the text "ok", so one comparison serves rows that read and rows that
        // fail, and an unexpected error is printed in full.
        EXPECT_EQ(p ? std::string("ok") : p.error().display(), c.error) << c.text;
    }
}

// The overlay, Strava and segment-overlay sections are read by their own record readers while the
// project is read: a bad value fails the project with its place, an unknown value of any depth is
// skipped as anywhere else in the document.
TEST(ProjectFile, SectionsReadByTheirRecordReaders) {
    const std::string head = R"({"version": "2.0", "name": "N", "created_at": "2024-05-01T10:00:00Z",
"modified_at": "2024-05-01T10:00:00Z", "timeline": {"clips": [], "last_position": 0}, "display": {},
)";
    // At 200 levels this is deeper than the 127 at which a nested record is refused, so the rows
    // that use it show that skipped values are not held to that limit.
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    struct Case {
        std::string sections;
        std::string error;  // "ok" when it reads; else after "Failed to parse project: "
    };
    // A repeated member is refused even when both values agree, as the rows with `active_aspect`,
    // `activity_id` and `theme_type` given twice show.
    const Case cases[] = {
        {R"("overlay": {"active_aspect": "bogus"}})",
         "unknown variant `bogus`, expected one of `original`, `landscape16x9`, `portrait9x16`, `square1x1`, `portrait4x5` at "
         "line 3 column 36"},
        {R"("overlay": {"active_aspect": 3}})", "expected value at line 3 column 30"},
        {R"("overlay": [], "overlay": {}})", "duplicate field `overlay` at line 3 column 24"},
        {R"("overlay": {"active_aspect": "original", "active_aspect": "original"}})",
         "duplicate field `active_aspect` at line 3 column 56"},
        {R"("overlay": {"layout": {"name": 5}}})", "invalid type: integer `5`, expected a string at line 3 column 32"},
        {R"("overlay": {"future": )" + deep + "}}", "ok"},
        {R"("overlay": {}, "strava": {"segments": [{"segment_id": "x"}]}})",
         "invalid type: string \"x\", expected i64 at line 3 column 57"},
        {R"("overlay": {}, "strava": {"segment_filter": "pr"}})",
         "unknown variant `pr`, expected one of `all`, `pronly`, `komonly`, `top10only`, `climbsonly`, `smart` at line 3 column "
         "48"},
        {R"("overlay": {}, "strava": {"activity_id": 1, "activity_id": 1}})",
         "duplicate field `activity_id` at line 3 column 57"},
        {R"("overlay": {}, "strava": "none"})",
         "invalid type: string \"none\", expected struct ProjectStrava at line 3 column 31"},
        {R"("overlay": {}, "strava": {"future": {"a": )" + deep + "}}}", "ok"},
        {R"("overlay": {}, "segment_overlay": {"theme_type": "Neon"}})",
         "unknown variant `Neon`, expected one of `Modern`, `Gradient`, `LED`, `Cyberpunk`, `Minimal`, `RetroPixel` at line 3 "
         "column 55"},
        {R"("overlay": {}, "segment_overlay": {"result_hold_duration": "4"}})",
         "invalid type: string \"4\", expected f32 at line 3 column 62"},
        {R"("overlay": {}, "segment_overlay": {"theme_type": "LED", "theme_type": "LED"}})",
         "duplicate field `theme_type` at line 3 column 68"},
        {R"("overlay": {}, "segment_overlay": {"theme_type": "LED", "future": )" + deep + "}}", "ok"},
    };
    for (const auto& c : cases) {
        auto p = project_from_text(head + c.sections);
        // The rows leave out the prefix their errors share. It is put back here, except for "ok",
        // which is no error text.
        EXPECT_EQ(p ? std::string("ok") : p.error().display(), c.error == "ok" ? c.error : "Failed to parse project: " + c.error)
            << c.sections;
    }

    // Loading a broken file from disk gives the same error and writes nothing beside it.
    TempDir dir;
    const std::string broken = head + cases[0].sections;
    write_bytes(dir / "broken.cvproj", broken);
    auto loaded = Project::load(dir / "broken.cvproj");
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().display(), "Failed to parse project: " + cases[0].error);
    EXPECT_EQ(read_bytes(dir / "broken.cvproj"), broken);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 1);
}

TEST(ProjectFile, LoadFileErrors) {
    TempDir dir;
    auto none = Project::load(dir / "none.cvproj");
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().display(), "File error: No such file or directory");
    // Bytes that are no UTF-8 anywhere in the file: in a known string, a skipped member, a key,
    // between values, after the document; in a small file and in one large enough to be mapped.
    const std::string valid = *project_to_text(Project::create(*json::parse_rfc3339("2024-05-01T10:00:00Z")));
    const std::string filler = "\"x\": \"" + std::string(2 << 20, 'a') + "\", ";
    // valid.substr(1) drops the document's opening brace, so that a bad member can be put in front
    // behind a brace of its own. The bad bytes differ in kind: 0xc3 without its second byte, a
    // surrogate encoded in three bytes, and a five-byte form that UTF-8 does not have.
    for (const std::string& bad : {std::string("{\"version\": \"\xff\"}"), "{\"unknown\": [\"\xc3\x28\"], " + valid.substr(1),
                                   "{\"\xed\xa0\x80\": 1, " + valid.substr(1), "{\xff " + valid.substr(1), valid + "\xff",
                                   "{" + filler + "\"unknown\": \"\xf8\x88\x80\x80\x80\", " + valid.substr(1)}) {
        write_bytes(dir / "bin.cvproj", bad);
        auto bin = Project::load(dir / "bin.cvproj");
        // Only the first 40 bytes go into the message, since the last of these texts is over two
        // megabytes long.
        ASSERT_FALSE(bin) << bad.substr(0, 40);
        EXPECT_EQ(bin.error().display(), "File error: stream did not contain valid UTF-8") << bad.substr(0, 40);
    }
    // The same filler around a valid document loads, so the refusals above come from the bad bytes
    // and not from the size or the unknown member.
    write_bytes(dir / "big.cvproj", "{" + filler + valid.substr(1));
    EXPECT_TRUE(Project::load(dir / "big.cvproj"));
    // Opening a FIFO for reading normally waits until someone opens it for writing. Nobody does
    // here, so a load that waited would hang the test.
    ASSERT_EQ(::mkfifo((dir / "fifo.cvproj").c_str(), 0600), 0);
    auto fifo = Project::load(dir / "fifo.cvproj");  // must not block
    ASSERT_FALSE(fifo);
    EXPECT_EQ(fifo.error().kind, ProjectError::Kind::Io);
}

// Every number the document holds, found by walking the written form of a project that fills every
// section: "a/b/3/c" paths into the value tree.
void number_paths(const json::Value& v, const std::string& at, std::vector<std::string>& out) {
    // Strings, booleans and nulls add no path. The walk starts from an empty path and each step
    // adds a slash and a name, so {"audio": {"volume": 0.5}} gives "/audio/volume". Keys are not
    // escaped, so a key holding a slash could not be followed back.
    if (v.is_number()) {
        out.push_back(at);
    } else if (v.is_object()) {
        for (const auto& m : v.as_object()) number_paths(m.value, at + "/" + m.key, out);
    } else if (v.is_array()) {
        for (std::size_t i = 0; i < v.as_array().size(); ++i) number_paths(v.as_array()[i], at + "/" + std::to_string(i), out);
    }
}

// Follows a path made by number_paths and returns the value itself, so the caller can overwrite
// it. An empty path gives the root and an unknown key gives null. An array index is not checked
// against the size, so the path must come from a document of the same shape.
json::Value* value_at(json::Value& root, const std::string& path) {
    json::Value* v = &root;
    // Starts behind the leading slash; from there "/timeline/clips/0/fps" is taken as timeline,
    // clips, 0 and fps.
    std::size_t from = 1;
    while (from <= path.size()) {
        // No slash follows the last part, so find gives npos and min turns that into the path's
        // length. The next `from` is then one past the end, which stops the loop.
        const std::size_t to = std::min(path.find('/', from), path.size());
        const std::string part = path.substr(from, to - from);
        from = to + 1;
        if (v->is_array()) {
            v = &v->as_array()[std::stoul(part)];
        } else {
            auto& members = v->as_object();
            auto it = std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.key == part; });
            if (it == members.end()) return nullptr;
            v = &it->value;
        }
    }
    return v;
}

// A NaN or infinity in any float member must not make a save that the next load refuses: the
// writer puts the member's default in its place.
TEST(ProjectFile, NonFiniteFloatsSaveAsTheirDefaultsAndLoadAgain) {
    TempDir dir;
    Project full = full_project(dir.path());
    full.timeline.last_position = 12.5;
    full.audio.volume = 0.5F;
    const auto doc = json::parse(*project_to_text(full));
    ASSERT_TRUE(doc);
    std::vector<std::string> paths;
    number_paths(*doc, "", paths);

    // A default-constructed Project, and not one from Project::create, supplies the members' own
    // defaults for the comparisons below.
    const Project defaults;
    std::vector<std::string> float_paths;
    for (const auto& path : paths) {
        for (const double bad : {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()}) {
            // Each try starts from a fresh copy, so exactly one member is bad at a time and a
            // failure names its path.
            json::Value poisoned = *doc;
            *value_at(poisoned, path) = json::Value(bad);
            // JSON text has no form for NaN or infinity, so the bad value has to enter through a
            // value tree and not through a parsed file.
            auto record = json::read_tree<Project>(poisoned);
            // The break leaves only the loop over the two bad values, and the walk goes on with
            // the next path.
            if (!record) break;  // an integer member: it cannot hold a NaN
            // NaN is the one value unequal to itself, so the path is noted in the NaN round only
            // and appears once in the list.
            if (bad != bad) float_paths.push_back(path);
            ASSERT_TRUE(record->save(dir / "nan.cvproj", at("2025-01-01T00:00:00Z"))) << path;
            auto loaded = Project::load(dir / "nan.cvproj");
            // One test run saves and loads the project twice for each float member. A writer that
            // put `null` where a plain number is required would fail here, with the path printed.
            ASSERT_TRUE(loaded) << path << ": " << loaded.error().display();
            // The member's default is what was written (an optional member is written absent).
            if (path == "/audio/volume") {
                EXPECT_EQ(loaded->project.audio.volume, defaults.audio.volume);
            }
            if (path == "/timeline/last_position") {
                EXPECT_EQ(loaded->project.timeline.last_position, defaults.timeline.last_position);
            }
        }
    }
    // The walk reached the float members of the nested records.
    for (const char* expected : {"/timeline/last_position", "/timeline/clips/0/fps", "/audio/volume", "/telemetry/offset_seconds",
                                 "/display/rider_weight_kg", "/overlay/layout/elements/0/position/x",
                                 "/strava/segments/0/distance", "/segment_overlay/result_hold_duration"}) {
        // Had read_tree refused every poisoned tree, the loop above would have passed without a
        // single save. Finding these paths rules that out.
        EXPECT_NE(std::find(float_paths.begin(), float_paths.end(), expected), float_paths.end()) << expected;
    }
}

}  // namespace
}  // namespace corvanta::project

namespace corvanta::project {
namespace {

// The project fuzz target's seeds hold what it holds: a file that reads is written again and the
// text written reads back.
TEST(ProjectFile, FuzzSeedsReadWriteAndReadBack) {
    // The seeds are read from the source tree, so this test needs the sources at hand when it runs
    // and not just the built program.
    const fs::path seeds = fs::path(corvanta::testing::source_dir()) / "tests/fuzz/seeds/project";
    std::size_t seen = 0;
    for (const auto& entry : fs::directory_iterator(seeds)) {
        // Counted before unreadable seeds are skipped: a seed may fail to read, but an empty
        // folder fails the test at the end.
        ++seen;
        const auto project = project_from_text(testing::read_bytes(entry.path()));
        if (!project) continue;
        const auto text = project_to_text(*project);
        ASSERT_TRUE(text) << entry.path();
        // Only the fact that the text reads again is checked; the two records are not compared.
        EXPECT_TRUE(project_from_text(*text)) << entry.path();
    }
    EXPECT_GT(seen, 0u);
}

}  // namespace
}  // namespace corvanta::project
