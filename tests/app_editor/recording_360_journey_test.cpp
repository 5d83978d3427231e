// A camera's 360 recording opened through the editor's own Open Video button, with no sidecar
// files beside it: the camera data comes from the recording's trailer. The file dialog is
// answered by the stand-in `zenity` and the preview player is scripted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <fmt/format.h>

#include "app/app.h"
#include "common/editor_window.h"
#include "common/insv_trailer_writer.h"
#include "editor_fixtures.h"
#include "journey_editor.h"
#include "panoweld/rig/rig.h"
#include "ui/testing/harness.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;
namespace tw = test::insv_trailer;

// Two ideal fisheye lenses side by side, each L pixels across.
std::string offset_v3_of_lens_size(double L) {
    std::string out = "2";
    for (int lens = 0; lens < 2; ++lens) {
        const double cx = lens == 0 ? L / 2 : 1.5 * L;
        // xi fx fy cx cy, three angles, three kept values, k1 k2 k3 p1 p2, calib width, two kept
        const double group[19] = {1.0, 0.44 * L, 0.44 * L, cx, L / 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2 * L, 0, 0};
        for (double v : group) out += fmt::format(",{}", v);
    }
    return out;
}

// A coded clip renamed as a camera recording, with the camera's records appended when asked.
fs::path camera_recording(const std::string& name, bool with_trailer) {
    const fs::path clip = make_clip("camera_source.mp4", 1);
    const fs::path out = test_home() / name;
    fs::copy_file(clip, out, fs::copy_options::overwrite_existing);
    if (!with_trailer) return out;
    const std::string list = offset_v3_of_lens_size(240);
    std::vector<tw::Motion> motion;
    for (std::uint64_t ms = 0; ms < 1200; ++ms) motion.push_back({ms, {0, 0, 1}, {0, 0, 0}});
    std::vector<tw::Exposure> frames;
    for (int i = 0; i < 30; ++i) frames.push_back({static_cast<std::uint64_t>(i * 100 / 3), 0.004});
    tw::append(out, tw::trailer({tw::metadata(fmt::format(R"({{"offset_v3":[{}],"window_crop_info":{{"dst_width":480}},)"
                                                          R"("first_gps_timestamp":1717236900123}})",
                                                          list)),
                                 tw::inertial(motion), tw::exposures(frames)}));
    return out;
}

TEST(Recording360Journey, ARecordingWithoutSidecarsIsReadFromItsOwnTrailer) {
    struct Case {
        const char* name;
        bool with_trailer;
    };
    const Case cases[] = {{"VID_20240601_101500_00_007.insv", true}, {"VID_20240601_111500_00_008.insv", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path recording = camera_recording(c.name, c.with_trailer);
        ASSERT_FALSE(fs::exists(fs::path(recording).replace_extension(".meta.json")));
        FakeZenity zenity;
        zenity.answer_video(recording);
        auto opener = std::make_shared<ScriptedOpener>();
        JourneyDriver d(journey_editor(opener));
        ASSERT_TRUE(d.click("Open Video"));
        const auto settled = [&] {
            return d.state().recording_rigs.count(recording) || d.state().failed_recordings.count(recording);
        };
        ASSERT_TRUE(run_until(d, [&](const AppState&) { return settled(); }));
        ASSERT_EQ(d.state().timeline.clips.size(), 1u);
        ASSERT_TRUE(d.state().timeline.clips[0].reframe);  // shown as a 360 clip either way
        const auto& notice = d.state().status_notice;
        if (c.with_trailer) {
            const auto& rig = d.state().recording_rigs.at(recording);
            EXPECT_EQ(rig->meta.dst_width, 480);
            EXPECT_TRUE(rig->has_motion);  // 1200 motion samples from the trailer
            EXPECT_EQ(d.state().camera.recording_times.size(), 1u);  // the camera's first GPS time
            EXPECT_FALSE(notice && notice->kind == NoticeKind::Error) << notice->text;
        } else {
            ASSERT_TRUE(notice);
            EXPECT_EQ(notice->text, fmt::format("Couldn't read the 360 camera data in \"{}\"", c.name));
        }
    }
}

}  // namespace
}  // namespace corvanta::app
