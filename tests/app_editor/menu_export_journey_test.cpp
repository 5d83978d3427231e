// A clip and a ride opened through the welcome screen and the File menu, then exported twice: from
// File > Export Video... and with Ctrl+E, each started with the dialog's Export button.
#include <cmath>
#include <gtest/gtest.h>

#include "common/tone_clip.h"
#include "dialog_export.h"
#include "menu_driving.h"
#include "platform/process.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::OverlayType;

// A flat grey clip with sound: everything that is not grey in an exported frame is overlay.
fs::path grey_clip(const std::string& name, int seconds) {
    const fs::path out = test_home() / name;
    if (fs::exists(out)) return out;
    auto r = platform::run_process(corvanta::testing::tone_clip_command("color=c=0x404040:size=640x360:rate=30", seconds, out));
    return r && r->exit_code == 0 ? out : fs::path{};
}

// A ride whose heart rate is 100 bpm for its first two seconds and 170 bpm after.
fs::path stepped_ride(const std::string& name) {
    std::vector<telemetry::TelemetryPoint> points;
    const auto start = telemetry::UtcTime(std::chrono::seconds(1'700'000'000));
    for (int i = 0; i < 60; ++i) {
        telemetry::TelemetryPoint p;
        p.timestamp = start + std::chrono::seconds(i);
        p.latitude = 46.0 + i * 0.00009;
        p.longitude = 7.0;
        p.elevation_m = 500.0;
        p.heart_rate_bpm = static_cast<std::uint8_t>(i < 2 ? 100 : 170);
        points.push_back(p);
    }
    auto text = telemetry::export_::write_gpx(telemetry::TelemetryTrack::from_points(std::move(points)));
    const fs::path out = test_home() / name;
    std::ofstream(out) << *text;
    return out;
}

double probed_duration(const fs::path& file) {
    auto r =
        platform::run_process({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", file.string()});
    if (!r || r->exit_code != 0 || r->stdout_text.empty()) return -1;
    return std::stod(r->stdout_text);
}

// The frame at `t`, scaled to w x h, as RGB bytes.
std::string frame_at(const fs::path& file, double t, int w, int h) {
    auto r =
        platform::run_process({"ffmpeg", "-v", "error", "-ss", std::to_string(t), "-i", file.string(), "-frames:v", "1", "-s",
                               std::to_string(w) + "x" + std::to_string(h), "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    return r && r->exit_code == 0 ? r->stdout_text : std::string();
}

struct Region {
    int x0, y0, x1, y1;
};

// Pixels of the region that are not the clip's grey, and pixels that differ between two frames.
int overlay_pixels(const std::string& f, int w, Region r) {
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const auto* p = reinterpret_cast<const unsigned char*>(f.data()) + 3 * (y * w + x);
            if (std::abs(p[0] - 0x40) + std::abs(p[1] - 0x40) + std::abs(p[2] - 0x40) > 60) ++n;
        }
    return n;
}

int differing_pixels(const std::string& a, const std::string& b, int w, Region r) {
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const auto* p = reinterpret_cast<const unsigned char*>(a.data()) + 3 * (y * w + x);
            const auto* q = reinterpret_cast<const unsigned char*>(b.data()) + 3 * (y * w + x);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60) ++n;
        }
    return n;
}

class MenuExportJourney : public ::testing::Test {
protected:
    void SetUp() override { menu::reset_menu_slots_for_test(); }
    void TearDown() override { menu::reset_menu_slots_for_test(); }

    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

TEST_F(MenuExportJourney, FileMenuAndCtrlEExportTheClipWithTheRidesValues) {
    constexpr int kSeconds = 4;
    const fs::path clip = grey_clip("menu_export.mp4", kSeconds);
    ASSERT_FALSE(clip.empty());
    zenity.answer_video(clip);
    zenity.answer_telemetry(stepped_ride("menu_export.gpx"));
    opener->duration = kSeconds;
    opener->width = 640, opener->height = 360;
    JourneyStart start;
    start.preferences = [](preferences::AppPreferences& p) { remember_quick_export(p, test_home() / "exports"); };
    JourneyDriver d(journey_editor(opener, start));

    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.timeline.clips.empty(); }));
    ASSERT_TRUE(click_menu(d, "File", "Import Telemetry..."));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return !s.document.track_manager.entries.empty(); }));

    ASSERT_TRUE(click_menu(d, "File", "Export Video..."));
    const fs::path first = export_from_dialog(d);
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(fs::exists(first));
    EXPECT_NEAR(probed_duration(first), kSeconds, 0.15);

    // The heart-rate readout shows the ride: drawn over the grey, and changed where the ride's
    // value changed.
    const auto& elements = d.state().overlay_canvas.layout.elements;
    const auto hr = std::find_if(elements.begin(), elements.end(),
                                 [](const auto& e) { return e.visible && e.overlay_type == OverlayType::HeartRate; });
    ASSERT_NE(hr, elements.end()) << "the ride's layout shows its heart rate";
    constexpr int kW = 640, kH = 360;
    const auto rect = hr->pixel_rect(kW, kH, std::nullopt, std::nullopt);
    const Region region{std::max(0, int(rect.x)), std::max(0, int(rect.y)), std::min(kW, int(rect.x + rect.w)),
                        std::min(kH, int(rect.y + rect.h))};
    ASSERT_LT(region.x0, region.x1);
    const std::string at_100 = frame_at(first, 0.5, kW, kH), at_100_later = frame_at(first, 1.0, kW, kH),
                      at_170 = frame_at(first, 3.0, kW, kH);
    ASSERT_EQ(at_100.size(), std::size_t(kW * kH * 3));
    ASSERT_EQ(at_170.size(), std::size_t(kW * kH * 3));
    EXPECT_GT(overlay_pixels(at_100, kW, region), 20);
    const int same_value = differing_pixels(at_100, at_100_later, kW, region);
    const int new_value = differing_pixels(at_100, at_170, kW, region);
    EXPECT_GT(new_value, 20);
    EXPECT_GT(new_value, 4 * same_value) << "only the ride's value should change the readout";

    // The same with Ctrl+E, once the first file is out of the way.
    d.click("Done");
    run_until(
        d, [](const AppState& s) { return !s.export_session.dialog; }, 2s);
    fs::remove(first);
    press(d, 'e', true);
    ASSERT_TRUE(d.state().export_session.dialog);
    const fs::path second = export_from_dialog(d);
    ASSERT_TRUE(fs::exists(second));
    EXPECT_NEAR(probed_duration(second), kSeconds, 0.15);
}

}  // namespace
}  // namespace corvanta::app
