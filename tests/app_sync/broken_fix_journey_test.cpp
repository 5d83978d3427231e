// A ride whose device wrote one fix off the globe (latitude 95), picked in File > Import
// Telemetry: the ride comes in whole, that second keeps its heart rate and loses only its place,
// and the window says so in the same words whatever the file's kind.
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "app_editor/menu_driving.h"
#include "telemetry/importers/fit_encoder.h"
#include "telemetry/importers/fit_profile.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;
namespace bt = telemetry::fit::base_type;

// Writes one 30-point ride as GPX and as FIT, imports each through the menu, then checks the
// points and the notice. latitude() and heart_rate() feed both writers, and the checks use the
// same index and heart rate formula, so both files must give the same result. Each file gets a
// fresh application, which is why exactly one track is expected on each pass. kPoints must stay at
// 60 or below, because the GPX writer prints the index as the seconds of a single minute.
constexpr int kPoints = 30, kBroken = 12;  // the fix off the globe
double latitude(int i) { return i == kBroken ? 95.0 : 45.5 + i * 9e-5; }
int heart_rate(int i) { return 120 + i; }

std::string gpx() {
    std::string text =
        R"(<?xml version="1.0"?><gpx version="1.1" creator="t" xmlns="http://www.topografix.com/GPX/1/1"><trk><trkseg>)";
    for (int i = 0; i < kPoints; ++i)
        text += fmt::format(
            R"(<trkpt lat="{:.6f}" lon="7.25"><time>2024-05-01T10:00:{:02}Z</time><extensions><hr>{}</hr></extensions></trkpt>)",
            latitude(i), i, heart_rate(i));
    return text + "</trkseg></trk></gpx>";
}

std::string fit() {
    constexpr std::uint32_t kT0 = 1'083'492'000;  // 2024-05-01 10:00 UTC in FIT seconds
    // 180 degrees are 2^31 semicircles, so latitude 95 becomes about 1,133,394,147. That still
    // fits a signed 32-bit field, so the bad value reaches the reader unclipped.
    constexpr double kSemicircles = 2147483648.0 / 180.0;
    test::FitEncoder e;
    // Each data() call must pass its values in this field order: time, latitude, longitude, heart
    // rate. Heart rate has one byte, and the highest value here, 149, fits.
    e.define(0, telemetry::fit::mesg_num::kRecord,
             {{253, 4, bt::kUInt32}, {0, 4, bt::kSInt32}, {1, 4, bt::kSInt32}, {3, 1, bt::kUInt8}});
    for (int i = 0; i < kPoints; ++i)
        e.data(0, {kT0 + static_cast<std::uint32_t>(i), static_cast<std::int32_t>(latitude(i) * kSemicircles),
                   static_cast<std::int32_t>(7.25 * kSemicircles), static_cast<std::uint32_t>(heart_rate(i))});
    return e.finish();
}

class BrokenFixJourney : public ::testing::Test {
protected:
    void SetUp() override { menu::reset_menu_slots_for_test(); }
    void TearDown() override { menu::reset_menu_slots_for_test(); }
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

TEST_F(BrokenFixJourney, TheRideComesInWholeAndTheWindowSaysWhichPlaceWasTaken) {
    const std::string told = "Telemetry imported with a warning: 1 point kept without its place: a position off the globe";
    for (const auto& [name, bytes] : {std::pair{"broken_fix.gpx", gpx()}, std::pair{"broken_fix.fit", fit()}}) {
        SCOPED_TRACE(name);
        const fs::path file = test_home() / name;
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the import reads the file.
        std::ofstream(file, std::ios::binary) << bytes;
        zenity.answer_telemetry(file);
        JourneyDriver d(menu_application(opener, [](AppState&) {}), {1400, 900});
        ASSERT_TRUE(d.click("Import Telemetry"));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Editor; }))
            << (d.state().editor.status_notice ? d.state().editor.status_notice->text : "no notice");
        ASSERT_EQ(d.state().document.track_manager.entries.size(), 1u);
        const auto& points = d.state().document.track_manager.entries[0].track.points;
        // A wrong count has to stop the test here, because the loop below indexes up to kPoints.
        ASSERT_EQ(points.size(), static_cast<std::size_t>(kPoints));
        for (int i = 0; i < kPoints; ++i) {
            EXPECT_EQ(points[i].heart_rate_bpm, heart_rate(i)) << i;
            // Point 12 must still be in the list with heart rate 132, but without counting as a
            // fix.
            EXPECT_EQ(points[i].is_fix(), i != kBroken) << i;
        }
        d.advance(100ms, 10ms);
        EXPECT_TRUE(d.find(told)) << (d.state().editor.status_notice ? d.state().editor.status_notice->text : "no notice");
        ASSERT_TRUE(d.state().editor.status_notice);
        EXPECT_EQ(d.state().editor.status_notice->kind, NoticeKind::Warning);
    }
}

}  // namespace
}  // namespace corvanta::app
