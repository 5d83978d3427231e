// A GoPro clip recorded with its GPS off opens with a word that it holds no position, where a clip
// with positions brings its ride and says nothing of the kind.
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "app_editor/journey_editor.h"
#include "app_editor/journey_steps.h"
#include "video/data_track_mp4.h"
#include "video/gpmf_builder.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
namespace g = test::gpmf;

// A picture with a GoPro metadata track beside it: one payload a second, with or without GPS5.
fs::path gopro_clip(const std::string& name, bool with_gps) {
    const fs::path picture = make_clip(name + ".picture.mp4", 3);
    const fs::path metadata = test_home() / (name + ".gpmd.mp4");
    const fs::path out = test_home() / name;
    if (picture.empty()) return {};
    std::vector<std::vector<std::uint8_t>> packets;
    for (int s = 0; s < 3; ++s) {
        const g::Bytes accel = g::klv("ACCL", 's', 6, 1, {0, 1, 0, 2, 0, 3});
        packets.push_back(with_gps ? g::nest("DEVC", {g::nest("STRM", {accel}),
                                                      g::nest("STRM", {g::gps5_scale(), g::gpsf(3),
                                                                       g::gpsu("250716101530.000"), g::gps5(18, 46.5 + s * 1e-3, 7.5)})})
                                   : g::nest("DEVC", {g::nest("STRM", {accel})}));
    }
    if (!test::write_data_tracks(metadata, {test::DataTrack{"gpmd", "GoPro MET", packets}}, "mp4").empty()) return {};
    const std::string cmd = "ffmpeg -v error -y -i '" + picture.string() + "' -i '" + metadata.string() +
                            "' -map 0:v -map 1:d -c copy -tag:d gpmd '" + out.string() + "' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0 ? out : fs::path{};
}

TEST(GoproWithoutGpsJourney, AClipWithoutPositionsSaysSoAndOneWithThemBringsItsRide) {
    struct Case {
        const char* name;
        bool with_gps;
    };
    for (const Case c : {Case{"GX010001.MP4", false}, Case{"GX010002.MP4", true}}) {
        SCOPED_TRACE(c.name);
        const fs::path clip = gopro_clip(c.name, c.with_gps);
        ASSERT_FALSE(clip.empty());
        auto opener = std::make_shared<ScriptedOpener>();
        opener->duration = 3;
        FakeZenity zenity;
        JourneyDriver d(journey_editor(opener));
        zenity.answer_video(clip);
        ASSERT_TRUE(d.click("Open Video"));
        const std::string said = std::string("“") + c.name + "” holds no GPS position";
        const auto told = [&](const AppState& s) {
            return s.editor.status_notice && s.editor.status_notice->text.find(said) != std::string::npos;
        };
        if (!c.with_gps) {
            ASSERT_TRUE(run_until(d, told));
            EXPECT_TRUE(d.find(said + " (the camera's GPS was off or had no fix), so no ride comes with it."));
            EXPECT_TRUE(d.state().document.track_manager.entries.empty());
            continue;
        }
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));
        EXPECT_FALSE(told(d.state()));
    }
}

}  // namespace
}  // namespace corvanta::app
