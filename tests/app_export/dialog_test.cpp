/*
 * Checks what the export dialog shows when it opens and the helpers it leans on. Most dialog tests
 * fill a fresh AppState with clips, preferences or in and out points, call open_export_dialog with
 * a fixed date and folder, and read the resulting dialog from the export session. That order
 * matters, since the name, format, quality and range are settled during the open call. Other tests
 * call the path, size, range and date helpers directly, and some use real files in scratch
 * folders. The last one runs a document edit and looks at its undo entry.
 */
#include <fstream>
#include <gtest/gtest.h>

#include "app/edits/aspect_ratio.h"
#include "app/export_state/output_path.h"
#include "app/handlers/document_edit_calls.h"
#include "app/handlers/export.h"
#include "app/handlers/export_dialog.h"
#include "app/handlers/undo.h"
#include "app/state/export_session_state.h"
#include "app/state/playback_session.h"
#include "app/state/project_lifecycle_state.h"
#include "common/scripted_player.h"
#include "common/unsaved_mark.h"
#include "export_fixture.h"
#include "preferences/preferences_file.h"

namespace corvanta::app {
namespace {

using namespace testing;
using handlers::export_::dialog::export_time_range;
using handlers::export_::dialog::open_export_dialog;

// The proposed name is the project's stem, or "corvanta" when there is no project or its stem
// cannot be shown as text, followed by "_export_" and the date from the environment.
TEST(ExportDialogDefaults, NameFromProjectStemAndDateInTheDefaultFolder) {
    const fs::path videos = scratch("videos");
    struct Case {
        std::optional<fs::path> project;
        std::string name;
    } cases[] = {
        {std::nullopt, "corvanta_export_20250131"},
        {fs::path("/rides/Ride.cvproj"), "Ride_export_20250131"},
        {fs::path("/rides/\xff\xfe.cvproj"), "corvanta_export_20250131"},  // stem not UTF-8
    };
    for (const auto& c : cases) {
        AppState s = base_state();
        s.lifecycle.project_path = c.project;
        s.document.timeline.clips.push_back(clip_at(0, 10));
        open_export_dialog(s, fixed_env(videos));
        ASSERT_TRUE(s.export_session.dialog);
        EXPECT_EQ(s.export_session.dialog->file_name, c.name);
        // The extension is appended to the name as text, and the path is already filled in before
        // the user touches anything.
        EXPECT_EQ(s.export_session.dialog->output_path, videos / (c.name + ".mp4"));
        EXPECT_TRUE(s.export_session.dialog->job_state.is<ExportJobState::Idle>());
    }
}

// With neither a remembered folder nor a default one, the dialog still opens, so callers must be
// ready for an output path without a value.
TEST(ExportDialogDefaults, WithoutAnyFolderThereIsNoOutputPath) {
    AppState s = base_state();
    s.document.timeline.clips.push_back(clip_at(0, 10));
    open_export_dialog(s, fixed_env(std::nullopt));
    EXPECT_FALSE(s.export_session.dialog->output_path);
}

// Separators and NUL bytes become underscores, so "../../etc/x" turns into the single name
// ".._.._etc_x.mp4". The name ".." is harmless as a video because the extension makes it "...mp4",
// but a PNG sequence is a folder without an extension, where "." and ".." would mean the folder
// itself or its parent; those give no path. The explicit length 3 keeps the NUL, at which a plain
// literal would end.
TEST(ExportOutputPath, ExtensionsEmptyNamesAndNamesThatTryToLeaveTheFolder) {
    const fs::path f = "/out";
    struct Case {
        std::string name;
        ExportFormat format;
        std::optional<fs::path> path;
    } cases[] = {
        {"ride", ExportFormat::Mp4H264, f / "ride.mp4"},
        {"ride", ExportFormat::Mp4H265, f / "ride.mp4"},
        {"ride", ExportFormat::MovProRes, f / "ride.mov"},
        {"ride", ExportFormat::OverlayOnlyProRes4444, f / "ride.mov"},
        {"ride", ExportFormat::OverlayOnlyPngSequence, f / "ride"},
        {"", ExportFormat::Mp4H264, std::nullopt},
        {"../../etc/x", ExportFormat::Mp4H264, f / ".._.._etc_x.mp4"},
        {"/abs", ExportFormat::Mp4H264, f / "_abs.mp4"},
        {"..", ExportFormat::OverlayOnlyPngSequence, std::nullopt},
        {".", ExportFormat::OverlayOnlyPngSequence, std::nullopt},
        {"..", ExportFormat::Mp4H264, f / "...mp4"},
        {std::string("a\0b", 3), ExportFormat::Mp4H264, f / "a_b.mp4"},
    };
    for (const auto& c : cases) {
        const auto p = export_output_path(f, c.name, c.format);
        EXPECT_EQ(p, c.path) << c.name;
        // Whatever the name contains, a path that is returned must be a direct child of the chosen
        // folder.
        if (p) {
            EXPECT_EQ(p->parent_path(), f) << c.name;
        }
    }
}

TEST(ExportDialogOpen, RememberedSettingsAndTimelineRules) {
    struct Case {
        const char* what;
        preferences::LastExportSettings last;
        std::vector<timeline::Clip> clips;
        ExportFormat format;
        ExportQuality quality;
        bool preserve_hdr;
    };
    // Starts from default settings and applies one change, so each row shows just the remembered
    // values that matter to it.
    auto with = [](auto f) {
        preferences::LastExportSettings l;
        f(l);
        return l;
    };
    auto hdr = clip_at(0, 10);
    hdr.is_hdr = true;
    auto c360 = clip_at(0, 10);
    // An engaged reframe, even one with default values, is what makes this a 360 clip for the
    // dialog.
    c360.reframe = timeline::ClipReframe{};
    // The expected values show the order of precedence: the timeline's content overrides what was
    // remembered. HDR survives only if a clip has it, and then it moves the format to H.265;
    // without clips there is no video to encode, so a video format gives way to an overlay one.
    const Case cases[] = {
        {"HDR remembered without an HDR clip",
         with([](auto& l) { l.preserve_hdr = true, l.format = ExportFormat::MovProRes; }),
         {clip_at(0, 10)},
         ExportFormat::MovProRes,
         ExportQuality::Medium1080p,
         false},
        {"HDR remembered with an HDR clip selects H.265",
         with([](auto& l) { l.preserve_hdr = true; }),
         {hdr},
         ExportFormat::Mp4H265,
         ExportQuality::Medium1080p,
         true},
        {"360 clip caps 4K at 1080p",
         with([](auto& l) { l.quality = ExportQuality::Ultra4K; }),
         {c360},
         ExportFormat::Mp4H264,
         ExportQuality::High1080p,
         false},
        {"no clips: video format becomes overlay",
         with([](auto&) {}),
         {},
         ExportFormat::OverlayOnlyProRes4444,
         ExportQuality::Medium1080p,
         false},
        {"no clips: overlay format stays",
         with([](auto& l) { l.format = ExportFormat::OverlayOnlyPngSequence; }),
         {},
         ExportFormat::OverlayOnlyPngSequence,
         ExportQuality::Medium1080p,
         false},
    };
    for (const auto& c : cases) {
        AppState s = base_state();
        s.preferences.export_.last_settings = c.last;
        s.document.timeline.clips = c.clips;
        open_export_dialog(s, fixed_env(fs::path("/v")));
        EXPECT_EQ(s.export_session.dialog->format, c.format) << c.what;
        EXPECT_EQ(s.export_session.dialog->quality, c.quality) << c.what;
        EXPECT_EQ(s.export_session.dialog->preserve_hdr, c.preserve_hdr) << c.what;
        // The path has to follow the format after these rules, not the remembered one. With no
        // clips, the default MP4 setting ends up as ProRes 4444, so the file must end in ".mov".
        EXPECT_EQ(s.export_session.dialog->output_path,
                  export_output_path(fs::path("/v"), s.export_session.dialog->file_name, c.format))
            << c.what;
    }
}

// No remembered settings is a different case from remembered settings with default values: the
// first opens at Ultra4K, while the default struct in the table above gives Medium1080p.
TEST(ExportDialogOpen, NothingRememberedOpensAtUltraAndAudioComesFromTheRememberedSettings) {
    AppState s = base_state();
    s.document.timeline.clips.push_back(clip_at(0, 10));
    open_export_dialog(s, fixed_env(fs::path("/v")));
    EXPECT_EQ(s.export_session.dialog->quality, ExportQuality::Ultra4K);

    AppState r = base_state();
    r.document.timeline.clips.push_back(clip_at(0, 10));
    preferences::LastExportSettings last;
    // A volume above 1 is clamped when it reaches playback, so 1.7 arrives as 1.0; the muted flag
    // is carried over separately.
    last.audio_volume = 1.7f;
    last.audio_muted = true;
    r.preferences.export_.last_settings = last;
    r.preferences.export_.output_dir = fs::path("/remembered");
    open_export_dialog(r, fixed_env(fs::path("/v")));
    EXPECT_EQ(r.playback.audio_volume, 1.0f);
    EXPECT_TRUE(r.playback.audio_muted);
    // The remembered folder wins over the environment's "/v", and both the dialog and the session
    // must hold it.
    EXPECT_EQ(r.export_session.dialog->output_folder, fs::path("/remembered"));
    EXPECT_EQ(r.export_session.output_folder, fs::path("/remembered"));
}

// A point 0.005 s from either end still counts as the whole timeline, while one 0.02 s away counts
// as a real trim. This keeps tiny differences in the points from switching the range on.
TEST(ExportDialogOpen, InOutPointsPreselectTheRangeBeyondATolerance) {
    struct Case {
        double in, out;
        bool use;
    } cases[] = {{0.005, 60, false}, {0.02, 60, true}, {0, 59.995, false}, {0, 50, true}};
    for (const auto& c : cases) {
        AppState s = base_state();
        s.document.timeline.clips.push_back(clip_at(0, 60));
        set_timeline(s, 60, c.in, c.out);
        open_export_dialog(s, fixed_env(fs::path("/v")));
        EXPECT_EQ(s.export_session.dialog->use_trim_points, c.use) << c.in << " " << c.out;
    }
}

TEST(ExportDialogOpen, PausesPlaybackAndKeepsAPreviewCopy) {
    AppState s = base_state();
    s.playback.player = corvanta::testing::scripted_video_player(false, 1920, 1080);
    s.playback.state = PlaybackState::Playing;
    open_export_dialog(s, fixed_env(fs::path("/v")));
    // The player and the playback state are separate, so both have to be paused; changing only the
    // state would leave the video running behind the dialog.
    EXPECT_TRUE(s.playback.player->paused());
    EXPECT_EQ(s.playback.state, PlaybackState::Paused);
    EXPECT_TRUE(s.export_session.preview_canvas);
}

// Clips cover 0 to 8 and 12 to 20, leaving a gap of 4 s. For the range 5 to 15, a video format
// counts 3 s from each clip, so 6 s are covered, although start and end stay at 5 and 15.
TEST(ExportTimeRange, NarrowsToTheCoveredClipsForVideoFormats) {
    AppState s = base_state();
    s.document.timeline.clips = {clip_at(0, 8), clip_at(12, 8)};
    set_timeline(s, 20, 5, 15);
    const auto r = export_time_range(s, true, ExportFormat::Mp4H264);
    EXPECT_DOUBLE_EQ(r.start, 5);
    EXPECT_DOUBLE_EQ(r.end, 15);
    EXPECT_DOUBLE_EQ(r.covered, 6);

    // An overlay needs no footage under it, so the gap counts too and all 10 s are covered. With
    // the trim flag off, the in and out points are ignored and the two clips give 16 s out of 20.
    const auto overlay = export_time_range(s, true, ExportFormat::OverlayOnlyProRes4444);
    EXPECT_DOUBLE_EQ(overlay.covered, 10);
    const auto whole = export_time_range(s, false, ExportFormat::Mp4H264);
    EXPECT_DOUBLE_EQ(whole.start, 0);
    EXPECT_DOUBLE_EQ(whole.end, 20);
    EXPECT_DOUBLE_EQ(whole.covered, 16);

    // A range without footage keeps its ends and reports 0 covered, which lets a caller tell it
    // apart from a range that can be exported as video.
    set_timeline(s, 20, 8.5, 11.5);  // only the gap
    const auto gap = export_time_range(s, true, ExportFormat::Mp4H264);
    EXPECT_DOUBLE_EQ(gap.start, 8.5);
    EXPECT_DOUBLE_EQ(gap.end, 11.5);
    EXPECT_DOUBLE_EQ(gap.covered, 0);
}

// The unit is picked before rounding, so 1,048,575 bytes stay in KB and read "1024 KB". Halves go
// to the even number: 1536 bytes are 1.5 KB and 2560 are 2.5 KB, and both read "2 KB". Only GB
// shows a decimal.
TEST(FormatFileSize, UnitsAndRounding) {
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0 bytes"},
        {1023, "1023 bytes"},
        {1024, "1 KB"},
        {1536, "2 KB"},
        {2560, "2 KB"},
        {1'048'575, "1024 KB"},
        {1'572'864, "2 MB"},
        {13'440'000, "13 MB"},
        {1'073'741'824, "1.0 GB"},
        {1'610'612'736, "1.5 GB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(format_file_size(bytes), text) << bytes;
}

// The file system decides the answer: with nothing on disk there is no result, even though the
// dialog has a folder and a name.
TEST(ResolveExportedFile, OutputOrComparisonSibling) {
    const fs::path dir = scratch("resolve");
    ExportDialogState d;
    d.output_folder = dir;
    d.set_file_name("ride");
    EXPECT_FALSE(resolve_exported_file(d));

    d.set_format(ExportFormat::OverlayOnlyProRes4444);
    d.separate_comparison = true;
    // The temporary stream closes at the end of the statement, so the file exists before the
    // lookup. Only the comparison file is present, and it is accepted only while
    // separate_comparison is set.
    std::ofstream(dir / "ride_comparison.mov") << "x";
    EXPECT_EQ(resolve_exported_file(d), dir / "ride_comparison.mov");
    d.separate_comparison = false;
    EXPECT_FALSE(resolve_exported_file(d));

    d.set_format(ExportFormat::OverlayOnlyPngSequence);
    fs::create_directories(dir / "ride");
    EXPECT_EQ(resolve_exported_file(d), dir / "ride");

    // a sequence folder with a dot in its name takes the suffix after the whole name
    d.set_file_name("ride.v2");
    fs::create_directories(dir / "ride.v2_comparison");
    d.separate_comparison = true;
    EXPECT_EQ(resolve_exported_file(d), dir / "ride.v2_comparison");
}

// The flag says whether the whole name takes the suffix, as sequence folders need. Otherwise it
// goes before the last dot, so "archive.tar.gz" keeps ".tar" in front of it, and the leading dot
// of ".hidden" does not start an extension. An empty path, "/" and ".." have no name to extend and
// come back unchanged.
TEST(ComparisonFileName, SuffixBeforeTheLastExtensionOrAfterTheWholeName) {
    const std::tuple<const char*, bool, const char*> rows[] = {
        {"exports/ride.mov", false, "exports/ride_comparison.mov"},
        {"exports/ride.mov", true, "exports/ride.mov_comparison"},
        {"ride", false, "ride_comparison"},
        {"ride", true, "ride_comparison"},
        {"a/archive.tar.gz", false, "a/archive.tar_comparison.gz"},
        {"a/.hidden", false, "a/.hidden_comparison"},
        {"a/name.", false, "a/name_comparison."},
        {"exports/frames/", true, "exports/frames_comparison"},
        {"/ride.mov", false, "/ride_comparison.mov"},
        {"", false, ""},
        {"/", true, "/"},
        {"a/..", false, "a/.."},
    };
    for (const auto& [in, whole, out] : rows)
        EXPECT_EQ(file_stem_with_comparison_suffix(in, whole), fs::path(out)) << in << " " << whole;
}

// The volume is set on playback and not on the dialog, so finding 0.4 in the file shows that
// saving takes the audio from the project's state.
TEST(SaveExportPreferences, WritesFolderAndSettingsWithTheProjectAudio) {
    AppState s = base_state();
    s.playback.audio_volume = 0.4f;
    ExportDialogState d;
    d.output_folder = fs::path("/exports");
    d.format = ExportFormat::MovProRes;
    d.quality_level = ExportQualityLevel::Small;
    handlers::export_::dialog::save_export_preferences(s, d);
    EXPECT_EQ(s.export_session.output_folder, fs::path("/exports"));

    // Reading the preferences back from disk checks the written file, not just the copy in memory.
    auto loaded = preferences::load_preferences();
    ASSERT_TRUE(loaded) << loaded.error().display();
    ASSERT_TRUE(loaded->export_.last_settings);
    EXPECT_EQ(loaded->export_.output_dir, fs::path("/exports"));
    EXPECT_EQ(loaded->export_.last_settings->format, ExportFormat::MovProRes);
    EXPECT_EQ(loaded->export_.last_settings->quality_level, ExportQualityLevel::Small);
    EXPECT_FLOAT_EQ(loaded->export_.last_settings->audio_volume, 0.4f);
}

// The zone is pinned because the result depends on it: 23:00 UTC on 31 January is already 1
// February in a zone one hour ahead. tzset makes the C library pick up the changed variable.
TEST(LocalDateText, EightDigitsOfTheLocalDate) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    const auto t = std::chrono::sys_days{std::chrono::year{2025} / 1 / 31} + std::chrono::hours{23};
    EXPECT_EQ(handlers::export_::dialog::local_date_text(t), "20250131");
}

}  // namespace
}  // namespace corvanta::app

namespace corvanta::app {
namespace {

TEST(ChangeAspectRatio, UndoableAndMarksTheProjectChanged) {
    AppState s = testing::base_state();
    // The saved mark has to be taken before the edit, since the unsaved check compares against it.
    corvanta::testing::take_as_saved(s);
    handlers::edit_document(s,
                            [](edits::DocumentEdit& e) { edits::change_aspect_ratio(e, project::AspectPreset::Portrait9x16); });
    EXPECT_EQ(s.document.overlay.aspect_ratio, 2);
    EXPECT_TRUE(corvanta::testing::unsaved_after(s));
    ASSERT_TRUE(s.lifecycle.undo_manager.undo_label());
    EXPECT_EQ(*s.lifecycle.undo_manager.undo_label(), "Change Aspect Ratio");
}

}  // namespace
}  // namespace corvanta::app
