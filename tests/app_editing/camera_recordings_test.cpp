// 360 camera editing: the recordings' rigs and alignments.
#include "app/state/camera_edit_state.h"
#include "app/state/editor_view_state.h"
#include "camera_fixture.h"

namespace corvanta::app::editing_testing {
namespace {

using namespace camera_testing;

// ---- recordings ----

TEST(PrepareClip, ASecondClipOfARecordingInheritsItsSettings) {
    std::vector<timeline::Clip> clips(3);
    // Ids start at 1, so the id 2 passed below means clips[1] and the id 3 means clips[2].
    for (std::size_t i = 0; i < clips.size(); ++i) clips[i].id = i + 1;
    timeline::ClipReframe first{"/r/VID_1_00_1.insv", {20, 0, 0, 120, 1}, false, timeline::MeDirection{5, 5}, {}};
    // Three Shots make the comparison below cover the list of Shots too, not just the base view
    // and Me.
    first.shots = {CameraShot{}, CameraShot{}, CameraShot{}};
    clips[0].reframe = first;
    const auto same = [](const Path& a, const Path& b) { return reframe::same_recording(a, b); };
    // The new file is the LRV proxy of the VID recording that the first clip uses. The clip takes
    // over the whole reframe, including the VID path as its original, while its filename comes
    // from the path given here.
    timeline::reframe::prepare_360_clip(clips, 2, "/r/LRV_1_01_1.lrv", same);
    EXPECT_EQ(clips[1].reframe, first);
    EXPECT_EQ(clips[1].filename, "LRV_1_01_1.lrv");
    timeline::reframe::prepare_360_clip(clips, 3, "/r/VID_2_00_2.insv", same);
    // No other clip has this recording, so there is nothing to inherit: the clip gets a level view
    // 100 degrees wide, no Me and no Shots.
    EXPECT_EQ(clips[2].reframe, (timeline::ClipReframe{"/r/VID_2_00_2.insv", {0, 0, 0, 100, 0}, true, std::nullopt, {}}));
    EXPECT_EQ(clips[2].resolution, (timeline::Resolution{1920, 1080}));
}

// Adds a synchronous way to run the recording jobs with replaced loader and aligner functions. A
// test installs those first, then calls run, which takes the job's result through the same update
// function as any other message.
class Recordings : public Camera360 {
public:
    // Runs a job and hands its one message to the update function.
    template <class Job>
    void run(Job job) {
        std::vector<Message> sent;
        // The job only collects its message here. The state changes after the job has returned, so
        // the job never sees a half-updated s.
        job([&](Message m) { sent.push_back(std::move(m)); });
        ASSERT_EQ(sent.size(), 1u);
        update_dispatch(s, std::move(sent.front()));
    }
    // The loader and aligner are set outside the fixture's state, so they are emptied after each
    // test to keep a stub from reaching the next one.
    void TearDown() override {
        reframe::set_rig_loader({});
        reframe::set_lens_aligner({});
    }
};

TEST_F(Recordings, AFailingRigShowsOneNoticeAndIsNeverRetried) {
    reframe::set_rig_loader([](const Path&) -> Recording360Outcome { return std::string("no calibration block"); });
    for (int i = 0; i < 2; ++i) {
        // Clears the first notice, otherwise the second pass could not tell a repeated notice from
        // the one left over.
        s.editor.status_notice.reset();
        run([&](auto send) { reframe::read_recording_job(recording, send, {}); });
        if (i == 0) {
            EXPECT_EQ(notice(s), "Couldn't read the 360 camera data in \"VID_20240601_101500_00_007.insv\"");
            EXPECT_EQ(s.editor.status_notice->kind, NoticeKind::Error);
        } else {
            EXPECT_FALSE(s.editor.status_notice);
        }
    }
    // The failure counts as an answer: the recording no longer asks for a rig. As the fixture's
    // clips share this recording, the search over the document then finds nothing to prepare.
    EXPECT_FALSE(reframe::needs_rig(s.camera, recording));
    EXPECT_FALSE(reframe::next_360_recording(s.document, [&](const Path& p) { return reframe::needs_rig(s.camera, p); }));
}

TEST_F(Recordings, ARigStoresTheRecordingTimeAndAlignmentsOfEveryKindMarkTheRecording) {
    struct Case {
        std::optional<std::int64_t> gps;
        LensAlignmentOutcome alignment;
        bool corrected;
    };
    // The outcomes are a correction, nothing to correct, and an error text. Only the first may
    // leave an alignment on the rig, yet after any of them the recording must stop asking for one.
    const Case cases[] = {
        {1717236900123, LensAlignment{1, 2, 3, 0.8, 0.6, 0.9}, true},
        {std::nullopt, std::monostate{}, false},
        {std::nullopt, std::string("seam not found"), false},
    };
    for (const auto& c : cases) {
        SetUp();
        // The time is copied into the lambda, so the stored function does not depend on the loop
        // variable.
        reframe::set_rig_loader([gps = c.gps](const Path&) -> Recording360Outcome {
            panoweld::rig::Rig rig;
            rig.meta.first_gps_timestamp = gps;
            rig.has_motion = true;
            return std::make_shared<const panoweld::rig::Rig>(std::move(rig));
        });
        reframe::set_lens_aligner(
            [a = c.alignment](const Path&, const panoweld::rig::Rig&, const std::function<bool()>&) { return a; });
        run([&](auto send) { reframe::read_recording_job(recording, send, {}); });
        ASSERT_TRUE(s.camera.rigs.count(recording));
        // One time is stored per clip of the recording, hence three. Without a GPS timestamp the
        // map stays empty instead of holding a zero time.
        EXPECT_EQ(s.camera.recording_times.size(), c.gps ? 3u : 0u);
        if (c.gps) {
            EXPECT_EQ(s.camera.recording_times.at(id(2)).time_since_epoch(), std::chrono::milliseconds(*c.gps));
        }
        EXPECT_TRUE(reframe::needs_alignment(s.camera, recording));
        // Keeps the rig from before the alignment alive, to show below that aligning puts a new
        // rig in the map and does not write to the shared one.
        const auto before = s.camera.rigs.at(recording);
        run([&](auto send) { reframe::align_lenses_job(recording, before, send, {}); });
        EXPECT_FALSE(reframe::needs_alignment(s.camera, recording));
        const auto& after = s.camera.rigs.at(recording)->alignment;
        ASSERT_EQ(after.has_value(), c.corrected);
        // Lens B turns by Rx(pitch) * Ry(yaw) * Rz(roll).
        if (after) {
            // The outcome's 1, 2, 3 reach rotation_of as 2, 1, 3. The first two change places, so
            // passing them on in the same order would fail here.
            EXPECT_EQ(after->m, panoweld::align::rotation_of({2, 1, 3}).m);
        }
        EXPECT_FALSE(before->alignment);  // a holder of the old rig keeps it unchanged
    }
}

TEST_F(Recordings, TheActiveClipsRecordingIsPreparedFirst) {
    // Clips 0 and 1 keep the fixture's recording, so a search in plain timeline order would return
    // that one. The active clip has to win although it is last.
    reframe(2).original = "/rides/VID_20240601_120000_00_009.insv";
    s.document.active_clip = id(2);
    const auto next = reframe::next_360_recording(s.document, [&](const Path& p) { return reframe::needs_rig(s.camera, p); });
    EXPECT_EQ(next, Path("/rides/VID_20240601_120000_00_009.insv"));
}

}  // namespace
}  // namespace corvanta::app::editing_testing
