// ProRes exports, as a returning user whose last export was one starts them with Ctrl+E and the
// dialog's Export button: every frame header says BT.709, as the container's colour atom does.
#include <gtest/gtest.h>

#include "app/state/export_session_state.h"
#include "export_driving.h"
#include "menu_driving.h"
#include "telemetry/importers/export.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

fs::path short_ride(const std::string& name) {
    std::vector<telemetry::TelemetryPoint> points;
    const auto start = telemetry::UtcTime(std::chrono::seconds(1'700'000'000));
    for (int i = 0; i < 30; ++i) {
        telemetry::TelemetryPoint p;
        p.timestamp = start + std::chrono::seconds(i);
        p.latitude = 46.0 + i * 0.00009;
        p.longitude = 7.0;
        p.elevation_m = 500.0 + i;
        p.heart_rate_bpm = static_cast<std::uint8_t>(120 + i);
        points.push_back(p);
    }
    auto text = telemetry::export_::write_gpx(telemetry::TelemetryTrack::from_points(std::move(points)));
    const fs::path out = test_home() / name;
    std::ofstream(out) << *text;
    return out;
}

// ffprobe's "key=value" lines of the first video stream's `entries`.
std::string probed(const fs::path& file, const std::string& entries) {
    auto r = platform::run_process(
        {"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", entries, "-of", "default=nw=1", file.string()});
    return r && r->exit_code == 0 ? r->stdout_text : std::string();
}

std::size_t count_of(const std::string& text, const std::string& line) {
    std::size_t n = 0;
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
}

class ProResColourJourney : public ::testing::TestWithParam<project::ExportFormat> {
protected:
    void SetUp() override { menu::reset_menu_slots_for_test(); }
    void TearDown() override { menu::reset_menu_slots_for_test(); }

    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

TEST_P(ProResColourJourney, EveryFrameIsTaggedBt709AsTheContainerIs) {
    constexpr int kSeconds = 2;
    const fs::path clip = grey_clip("prores_colour.mp4", kSeconds);
    ASSERT_FALSE(clip.empty());
    zenity.answer_video(clip);
    zenity.answer_telemetry(short_ride("prores_colour.gpx"));
    opener->duration = kSeconds;
    opener->width = 640, opener->height = 360;
    const fs::path folder = test_home() / "prores_colour_exports";
    fs::remove_all(folder);
    JourneyStart start;
    start.preferences = [folder](preferences::AppPreferences& p) {
        remember_quick_export(p, folder);
        p.export_.last_settings->format = GetParam();
    };
    JourneyDriver d(journey_editor(opener, start));
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.timeline.clips.empty(); }));
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));

    press(d, 'e', true);
    ASSERT_TRUE(d.state().export_session.dialog);
    const fs::path made = export_from_dialog(d);
    ASSERT_FALSE(made.empty());
    const std::string stream = probed(made, "stream=codec_name,color_primaries,color_transfer,color_space");
    EXPECT_EQ(count_of(stream, "codec_name=prores\n"), 1u) << stream;
    for (const char* tag : {"color_primaries=bt709\n", "color_transfer=bt709\n", "color_space=bt709\n"})
        EXPECT_EQ(count_of(stream, tag), 1u) << tag << stream;
    // Each frame header says the same.
    const std::string frames = probed(made, "frame=color_primaries,color_transfer,color_space");
    const std::size_t count = count_of(frames, "color_primaries=");
    EXPECT_EQ(count, std::size_t(kSeconds * 30));
    for (const char* tag : {"color_primaries=bt709\n", "color_transfer=bt709\n", "color_space=bt709\n"})
        EXPECT_EQ(count_of(frames, tag), count) << tag;
}

INSTANTIATE_TEST_SUITE_P(Formats, ProResColourJourney,
                         ::testing::Values(project::ExportFormat::MovProRes, project::ExportFormat::OverlayOnlyProRes4444),
                         [](const ::testing::TestParamInfo<project::ExportFormat>& info) {
                             return info.param == project::ExportFormat::MovProRes ? "MovProRes" : "OverlayOnlyProRes4444";
                         });

}  // namespace
}  // namespace corvanta::app
