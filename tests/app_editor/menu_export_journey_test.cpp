// A clip and a ride opened through the welcome screen and the File menu, then exported twice: from
// File > Export Video... and with Ctrl+E, each started with the dialog's Export button.
#include <cmath>
#include <gtest/gtest.h>

#include "app/state/export_session_state.h"
#include "export_driving.h"
#include "menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::OverlayType;

// A ride whose heart rate is 100 bpm for its first two seconds and 170 bpm after.
fs::path stepped_ride(const std::string& name) {
    // Sixty points, one per second, heading north by about 10 m each, so the ride is longer than
    // the four-second clip.
    std::vector<telemetry::TelemetryPoint> points;
    const auto start = telemetry::UtcTime(std::chrono::seconds(1'700'000'000));
    for (int i = 0; i < 60; ++i) {
        telemetry::TelemetryPoint p;
        p.timestamp = start + std::chrono::seconds(i);
        p.latitude = 46.0 + i * 0.00009;
        p.longitude = 7.0;
        p.elevation_m = 500.0;
        // Points 0 and 1 carry 100 and point 2 onwards 170, so frames at 0.5 s and 1.0 s share a
        // value and one at 3.0 s differs.
        p.heart_rate_bpm = static_cast<std::uint8_t>(i < 2 ? 100 : 170);
        points.push_back(p);
    }
    auto text = telemetry::export_::write_gpx(telemetry::TelemetryTrack::from_points(std::move(points)));
    const fs::path out = test_home() / name;
    // The temporary stream closes at the end of this statement, so the file is fully written
    // before its path is handed to the dialog.
    std::ofstream(out) << *text;
    return out;
}

// Gives -1 when ffprobe cannot be run, fails or prints nothing, which no expected duration comes
// near.
double probed_duration(const fs::path& file) {
    auto r =
        platform::run_process({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", file.string()});
    if (!r || r->exit_code != 0 || r->stdout_text.empty()) return -1;
    return std::stod(r->stdout_text);
}

// Pixels of the region that are not the clip's grey.
int overlay_pixels(const std::string& f, int w, Region r) {
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            // Three bytes per pixel, row after row: x = 10, y = 2 at width 640 starts at byte 3 *
            // 1290 = 3870. The cast matters because plain char may be signed, which would turn
            // bright values negative.
            const auto* p = reinterpret_cast<const unsigned char*>(f.data()) + 3 * (y * w + x);
            // The three channel differences are summed, so small encoding noise is ignored: 20 off
            // in each channel gives 60 and does not count, 21 gives 63 and does.
            if (std::abs(p[0] - 0x40) + std::abs(p[1] - 0x40) + std::abs(p[2] - 0x40) > 60) ++n;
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
    JourneyDriver d(journey_editor(opener, quick_exports_into(test_home() / "exports")));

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
    const auto& elements = d.state().document.overlay.layout.elements;
    const auto hr = std::find_if(elements.begin(), elements.end(),
                                 [](const auto& e) { return e.visible && e.overlay_type == OverlayType::HeartRate; });
    ASSERT_NE(hr, elements.end()) << "the ride's layout shows its heart rate";
    constexpr int kW = 640, kH = 360;
    const auto rect = hr->pixel_rect(kW, kH, std::nullopt, std::nullopt);
    // Clamped to the frame because the pixel loops index without bounds checks: an edge at -5
    // becomes 0 and one at 680 becomes 640.
    const Region region{std::max(0, int(rect.x)), std::max(0, int(rect.y)), std::min(kW, int(rect.x + rect.w)),
                        std::min(kH, int(rect.y + rect.h))};
    ASSERT_LT(region.x0, region.x1);
    const std::string at_100 = frame_at(first, 0.5, kW, kH), at_100_later = frame_at(first, 1.0, kW, kH),
                      at_170 = frame_at(first, 3.0, kW, kH);
    ASSERT_EQ(at_100.size(), std::size_t(kW * kH * 3));
    ASSERT_EQ(at_170.size(), std::size_t(kW * kH * 3));
    EXPECT_GT(overlay_pixels(at_100, kW, region), 20);
    // Two frames with the same heart rate give the baseline: whatever differs here is noise or
    // something other than the value.
    const int same_value = differing_pixels(at_100, at_100_later, kW, 3, region);
    const int new_value = differing_pixels(at_100, at_170, kW, 3, region);
    // The fixed floor is needed beside the ratio below: with a baseline of 0, a single changed
    // pixel would already satisfy the ratio. With a baseline of 10, more than 40 must change.
    EXPECT_GT(new_value, 20);
    EXPECT_GT(new_value, 4 * same_value) << "only the ride's value should change the readout";

    // The same with Ctrl+E, once the first file is out of the way.
    d.click("Done");
    run_until(
        d, [](const AppState& s) { return !s.export_session.dialog; }, 2s);
    // Should the second export choose the same name, a leftover first file would satisfy the
    // existence check without anything having been exported.
    fs::remove(first);
    // press also advances the clock past the menu poll, so the dialog can be checked on the next
    // line without waiting.
    press(d, 'e', true);
    ASSERT_TRUE(d.state().export_session.dialog);
    const fs::path second = export_from_dialog(d);
    ASSERT_TRUE(fs::exists(second));
    EXPECT_NEAR(probed_duration(second), kSeconds, 0.15);
}

}  // namespace
}  // namespace corvanta::app
