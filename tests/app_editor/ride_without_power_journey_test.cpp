// A ride picked in File > Import Telemetry that recorded heart rate but no power: the normalized
// power card says there is no power data and the training stress shows no score, for the whole
// ride; they never sit on "30s buffer" or "Calculating..." waiting for power that never comes. The
// same ride with power fills the buffer and shows its figures.
#include <fstream>
#include <gtest/gtest.h>

#include "drawn_texts.h"
#include "journey_steps.h"
#include "menu_driving.h"
#include "preview_pictures.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using compositor::layout::OverlayType;

// Two minutes at 1 Hz along a straight road with heart rate, and power when `watts` is set.
fs::path write_ride(const std::string& name, std::optional<int> watts) {
    const fs::path path = test_home() / name;
    std::ofstream out(path);
    out << R"(<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1"
     xmlns:gpxtpx="http://www.garmin.com/xmlschemas/TrackPointExtension/v1"><trk><trkseg>
)";
    for (int i = 0; i < 120; ++i) {
        out << fmt::format(R"(<trkpt lat="45.0" lon="{:.6f}"><ele>100</ele><time>2024-05-01T10:{:02d}:{:02d}Z</time>)",
                           6.0 + i * 0.0001, i / 60, i % 60)
            << "<extensions>";
        if (watts) out << "<power>" << *watts << "</power>";
        out << "<gpxtpx:TrackPointExtension><gpxtpx:hr>140</gpxtpx:hr></gpxtpx:TrackPointExtension></extensions></trkpt>\n";
    }
    out << "</trkseg></trk></gpx>\n";
    return path;
}

class RideWithoutPowerJourney : public ::testing::Test {
protected:
    void SetUp() override { menu::reset_menu_slots_for_test(); }
    void TearDown() override { menu::reset_menu_slots_for_test(); }
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

TEST_F(RideWithoutPowerJourney, PowerCardsSayWhatTheRideRecorded) {
    struct Case {
        const char* file;
        std::optional<int> watts;
        // What the cards show 5 s in and 100 s in.
        const char* np_early;
        const char* np_late;
        const char* tss_early;
        const char* tss_late;
    };
    const Case cases[] = {
        {"no_power.gpx", std::nullopt, "No power data", "No power data", "--", "--"},
        {"power.gpx", 200, "30s buffer", "200", "Calculating...", nullptr},
    };
    compositor::renders::register_readout_renders();  // as the program's start does
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        menu::reset_menu_slots_for_test();
        zenity.answer_telemetry(write_ride(c.file, c.watts));
        Driver d(menu_application(opener, [](AppState& s) { s.document.overlay.ftp = 250; }), {1400, 900});
        ASSERT_TRUE(d.click("Import Telemetry"));
        ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.screen == Screen::Editor; }));
        ASSERT_EQ(d.state().document.track_manager.entries.size(), 1u);
        ASSERT_EQ(d.state().document.overlay.ftp, std::optional<std::uint16_t>(250));
        ASSERT_TRUE(d.click("rail_Overlays"));
        ASSERT_TRUE(add_from_drawer(d, "Normalized Power"));
        ASSERT_TRUE(add_from_drawer(d, "TSS"));

        set_playhead(d, 5);
        if (HasFatalFailure()) return;
        const auto np_early = drawn_texts(d.state(), OverlayType::NormalizedPower);
        const auto tss_early = drawn_texts(d.state(), OverlayType::TrainingStress);
        EXPECT_TRUE(holds(np_early, c.np_early)) << ::testing::PrintToString(np_early);
        EXPECT_TRUE(holds(tss_early, c.tss_early)) << ::testing::PrintToString(tss_early);

        set_playhead(d, 100);
        if (HasFatalFailure()) return;
        const auto np_late = drawn_texts(d.state(), OverlayType::NormalizedPower);
        const auto tss_late = drawn_texts(d.state(), OverlayType::TrainingStress);
        EXPECT_TRUE(holds(np_late, c.np_late)) << ::testing::PrintToString(np_late);
        EXPECT_FALSE(holds(np_late, "30s buffer")) << ::testing::PrintToString(np_late);
        EXPECT_FALSE(holds(tss_late, "Calculating...")) << ::testing::PrintToString(tss_late);
        if (c.tss_late) EXPECT_TRUE(holds(tss_late, c.tss_late)) << ::testing::PrintToString(tss_late);
        else EXPECT_FALSE(holds(tss_late, "--")) << ::testing::PrintToString(tss_late);
    }
}

}  // namespace
}  // namespace corvanta::app
