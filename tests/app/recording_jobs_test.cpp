// The 360 recording jobs: reading a rig from a recording's sidecars, and what they answer on
// recordings that cannot be used.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/handlers/reframe.h"
#include "app/handlers/reframe_jobs.h"
#include "app/state/auto_sync_runs.h"
#include "app/state/camera_edit_state.h"
#include "app/state/defaults.h"
#include "panoweld/rig/rig.h"
#include "panoweld/scene/scene.h"
#include "telemetry/importers/temp_dir.h"

namespace corvanta::app::reframe {
namespace {

// Sidecar text for a recording: the ideal calibration list for a width of 960 with only the value
// at index 2 replaced by fx. The tests pass 422.4 for a rig that reads well and 0 for one that is
// refused. The doubled braces are fmt's escapes and come out as single ones.
std::string meta_json(double fx) {
    auto values = panoweld::scene::ideal_offset_v3(960);
    values[2] = fx;
    std::string list;
    for (double v : values) list += (list.empty() ? "" : ",") + fmt::format("{}", v);
    return fmt::format(R"({{"offset_v3":[{}],"window_crop_info":{{"dst_width":960}}}})", list);
}

TEST(RecordingJobs, ReadsTheRigFromTheSidecars) {
    test::TempDir dir;
    // The recording itself holds just "x", so everything the rig knows must come from the
    // .meta.json written beside it under the same stem.
    const auto vid = dir.write("VID_20240101_120000_00_001.insv", "x");
    dir.write("VID_20240101_120000_00_001.meta.json", meta_json(422.4));
    auto outcome = read_recording(vid);
    // The outcome is a variant of a shared rig or an error text; on failure the text is printed.
    // The stream is evaluated only when the check fails, so std::get does not throw on success.
    ASSERT_TRUE(std::holds_alternative<SharedRecording360>(outcome)) << std::get<std::string>(outcome);
    const auto& rig = std::get<SharedRecording360>(outcome);
    EXPECT_EQ(rig->meta.dst_width, 960);
    EXPECT_FALSE(rig->has_motion);

    std::vector<Message> sent;
    // The job reports through the callback instead of returning. It runs on this thread, so its
    // one message is already in the list when the size is checked.
    read_recording_job(vid, [&](Message m) { sent.push_back(std::move(m)); }, {});
    ASSERT_EQ(sent.size(), 1u);
}

TEST(RecordingJobs, AnEmptyLoaderOrAlignerBringsTheLibraryBack) {
    test::TempDir dir;
    const auto vid = dir.write("VID_20240101_120000_00_001.insv", "x");
    dir.write("VID_20240101_120000_00_001.meta.json", meta_json(422.4));
    // Fakes go in first so that the empty functions set afterwards have something to replace. Were
    // a fake still in place, the read would yield the text "fake" instead of a rig, and the
    // alignment text would not begin with "open ".
    set_rig_loader([](const Path&) -> Recording360Outcome { return std::string("fake"); });
    set_lens_aligner([](const Path&, const panoweld::rig::Rig&, const std::function<bool()>&) -> LensAlignmentOutcome {
        return std::string("fake");
    });
    set_rig_loader({});
    set_lens_aligner({});
    std::vector<Message> sent;
    const auto send = [&](Message m) { sent.push_back(std::move(m)); };
    read_recording_job(vid, send, {});
    ASSERT_EQ(sent.size(), 1u);
    const auto* read = get_if<Message::Recording360Read>(&sent[0]);
    ASSERT_TRUE(read);
    ASSERT_TRUE(std::holds_alternative<SharedRecording360>(read->outcome));
    // The file is no video: the library's lining up says so.
    align_lenses_job(vid, std::get<SharedRecording360>(read->outcome), send, {});
    ASSERT_EQ(sent.size(), 2u);
    const auto* aligned = get_if<Message::LensAlignmentFinished>(&sent[1]);
    ASSERT_TRUE(aligned);
    ASSERT_TRUE(std::holds_alternative<std::string>(aligned->outcome));
    // rfind with position 0 can match only at the start, so a result of 0 means the text begins
    // with "open ". The rest of the message is left unchecked.
    EXPECT_EQ(std::get<std::string>(aligned->outcome).rfind("open ", 0), 0u);
}

TEST(RecordingJobs, AReadRecordingAutoSyncsOnlyItsUnsyncedClipsAndOnlyWithAutoSyncOn) {
    test::TempDir dir;
    const auto vid = dir.write("VID_20240101_120000_00_001.insv", "x");
    dir.write("VID_20240101_120000_00_001.meta.json", meta_json(422.4));
    const auto outcome = read_recording(vid);
    ASSERT_TRUE(std::holds_alternative<SharedRecording360>(outcome));
    struct Case {
        bool auto_sync;
        bool ride;
        std::size_t asked;  // one run per clip of this recording without a sync time
    } cases[] = {{true, true, 1}, {false, true, 0}, {true, false, 0}};
    // Every case starts from a fresh state, so runs queued by one case cannot count in the next.
    // Only the first case, with both the preference and a ride present, expects a run.
    for (const auto& c : cases) {
        AppState s;
        s.preferences.ui.auto_sync_on_import = c.auto_sync;
        if (c.ride) s.document.track_manager.entries.push_back(corvanta::telemetry::TelemetryTrackEntry::create({}, {}));
        // Clip 1 is of this recording and has no sync time, clip 2 is of it but already synced at
        // 12.0, and clip 3 comes from another file. Only clip 1 qualifies, which gives the single
        // run asked for in the first case.
        for (const ClipId id : {1, 2, 3}) {
            timeline::Clip clip;
            clip.id = id;
            clip.reframe = timeline::ClipReframe{};
            clip.reframe->original = id == 3 ? dir.path() / "other.insv" : vid;
            if (id == 2) clip.telemetry_sync_time = 12.0;
            s.document.timeline.clips.push_back(clip);
        }
        (void)handle_recording_read(s, vid, outcome);
        // The run is asked for here and matched later on a worker.
        ASSERT_EQ(s.auto_sync.waiting.size(), c.asked) << c.auto_sync << c.ride;
        // front() needs a non-empty queue, so the run is looked at only in the case that expects
        // one.
        if (c.asked) {
            EXPECT_EQ(s.auto_sync.waiting.front().ask, AutoSyncAsk::OneClip);
            EXPECT_EQ(s.auto_sync.waiting.front().clip, 1);
        }
        // Checked in every case: handling the read must leave an existing sync time as it was.
        EXPECT_EQ(s.find_clip(2)->telemetry_sync_time, 12.0);
    }
}

TEST(RecordingJobs, UnusableRecordingsBecomeErrorTexts) {
    test::TempDir dir;
    const auto vid = dir.write("VID_20240101_120000_00_001.insv", "x");
    // A zero at index 2 still makes a sidecar that parses, so the refusal comes from judging the
    // calibration and has its own text.
    dir.write("VID_20240101_120000_00_001.meta.json", meta_json(0));
    auto zero = read_recording(vid);
    ASSERT_TRUE(std::holds_alternative<std::string>(zero));
    EXPECT_EQ(std::get<std::string>(zero), "360 recording has an unusable lens calibration");

    // No file of this name was written to the folder, so the failure is in opening it.
    auto missing = read_recording(dir.path() / "VID_20240101_130000_00_001.insv");
    ASSERT_TRUE(std::holds_alternative<std::string>(missing));
    EXPECT_EQ(std::get<std::string>(missing).rfind("open ", 0), 0u);

    // Lining up needs two lens streams; a file that is no video says so as an error text.
    const auto rig = std::make_shared<const panoweld::rig::Rig>();
    auto aligned = align_lenses(vid, *rig, {});
    ASSERT_TRUE(std::holds_alternative<std::string>(aligned));
    EXPECT_EQ(std::get<std::string>(aligned).rfind("open ", 0), 0u);
    // With the same non-video file the stitcher comes back empty rather than as an error text, so
    // a caller has to test it before use.
    EXPECT_FALSE(recording_stitcher(vid, rig, 0.0, 0));
}

TEST(RecordingJobs, ThePictureShowsTheViewsOwnDirections) {
    test::TempDir dir;
    const auto vid = dir.write("VID_20240101_120000_00_001.insv", "x");
    dir.write("VID_20240101_120000_00_001.meta.json", meta_json(422.4));
    auto outcome = read_recording(vid);
    ASSERT_TRUE(std::holds_alternative<SharedRecording360>(outcome));
    AppState state = state::defaults::build_initial_state_from(preferences::AppPreferences{}, false);
    // Rigs are looked up by recording path. The same path is passed to the calls below, while the
    // last check uses a path with no entry and gets no direction.
    state.camera.rigs[vid] = std::get<SharedRecording360>(outcome);
    set_picture_ray({});
    const timeline::CameraView view{30.0, 10.0, 0.0, 90.0, 0.0};
    // A 16:9 area: the picture's centre looks where the view looks.
    const auto centre = direction_under_point(state, vid, view, 800, 450, 1600, 900);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->first, 30.0, 1e-6);
    EXPECT_NEAR(centre->second, 10.0, 1e-6);
    // The right edge of a level 90 degree view is 45 degrees to the right.
    const timeline::CameraView level{0.0, 0.0, 0.0, 90.0, 0.0};
    // x = 1600 is the right edge of the 1600 wide area and y = 450 its middle height. Half of the
    // 90 degree view lies right of centre, hence 45 across and 0 up or down.
    const auto right = direction_under_point(state, vid, level, 1600, 450, 1600, 900);
    ASSERT_TRUE(right);
    // The edge is held to a tenth of a degree, much looser than the 1e-6 used at the centre.
    EXPECT_NEAR(right->first, 45.0, 0.1);
    EXPECT_NEAR(right->second, 0.0, 1e-6);
    // Without a rig nothing is aimed.
    EXPECT_FALSE(direction_under_point(state, dir.path() / "other.insv", view, 800, 450, 1600, 900));
}

}  // namespace
}  // namespace corvanta::app::reframe
