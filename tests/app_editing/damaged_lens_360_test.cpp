// A 360 recording whose front lens cannot be decoded from 0:02: the preview shows grey where that
// lens is seen from there, as its notice says, and the export draws the same pictures.
#include <cmath>
#include <gtest/gtest.h>

#include "app/state/camera_edit_state.h"
#include "app/state/editor_view_state.h"
#include "app_editing/preview_360_pictures.h"
#include "app_editor/editor_gestures.h"
#include "video/two_lens_recording.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace preview360;
using namespace std::chrono_literals;

constexpr int kSeconds = 4;
constexpr double kBroken = 2.0;

// The share of a picture within four levels of the damaged lens's grey, and its pixels of the
// scene's red disc.
double grey_share(const Picture& p) {
    double near = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) near += std::fabs(luma(p.at(x, y)) - 130.0) <= 4 ? 1 : 0;
    return near / (double(kW) * kH);
}
int red_pixels(const Picture& p) {
    int n = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) n += p.at(x, y)[0] > 160 && p.at(x, y)[1] < 100 ? 1 : 0;
    return n;
}

double mean_difference(const Picture& a, const Picture& b) {
    double sum = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) sum += std::fabs(luma(a.at(x, y)) - luma(b.at(x, y)));
    return sum / (double(kW) * kH);
}

// The editor on the program's own player with a recording of the disc scene whose lens is damaged
// as `broken` says, opened and checked.
struct DamagedLens360 : ::testing::Test {
    Editor360 editor{test_home() / "damaged_lens_exports"};
    JourneyDriver& d = editor.d;
    fs::path recording;

    void open(const std::string& whole_name, const std::string& name, int seconds, const test::LensBreak& broken) {
        const fs::path whole = two_lens_recording(whole_name, panoweld::scene::disc_scene, Levels::Video, seconds);
        ASSERT_FALSE(whole.empty());
        recording = test::damaged_copy(whole, test_home() / name, broken);
        ASSERT_FALSE(recording.empty());
        ASSERT_TRUE(editor.open(recording));
        ASSERT_TRUE(run_until(
            d, [&](const AppState& s) { return s.camera.lens_damage.contains(recording); }, 60s));
    }
};

TEST_F(DamagedLens360, ThePreviewAndTheExportShowTheLensGreyFromWhereItsDamageStarts) {
    open("VID_20240610_100000_00_050.insv", "VID_20240610_100000_00_051.insv", kSeconds, {0, kBroken, std::nullopt});
    if (HasFatalFailure()) return;
    ASSERT_EQ(d.state().camera.lens_damage.at(recording).size(), 1u);
    ASSERT_TRUE(d.state().editor.status_notice);
    const std::string notice = d.state().editor.status_notice->text;
    EXPECT_NE(notice.find("\"VID_20240610_100000_00_051.insv\": the front lens cannot be decoded from 0:0"), std::string::npos)
        << notice;
    EXPECT_NE(notice.find("so the preview and the export show grey in its place from there."), std::string::npos) << notice;

    // The view ahead looks through the front lens: its own picture before the damage, grey after.
    struct Seen {
        double at;
        bool grey;
    };
    const Seen instants[] = {{1.0, false}, {3.0, true}, {1.5, false}};
    std::vector<Picture> shown;
    for (const Seen& s : instants) {
        SCOPED_TRACE(s.at);
        d.click(*ruler_point(d, s.at));
        ASSERT_TRUE(lenses_shown(d));
        const auto picture = editor.reader.read(d);
        ASSERT_TRUE(picture) << "no headless GL here, or no video picture in the preview";
        if (s.grey) {
            EXPECT_GT(grey_share(*picture), 0.99);
            EXPECT_EQ(red_pixels(*picture), 0);
        } else {
            EXPECT_GT(red_pixels(*picture), 100);
        }
        shown.push_back(*picture);
    }

    // The export draws what the preview showed at each instant.
    std::vector<double> times;
    for (const Seen& s : instants) times.push_back(s.at);
    const auto exported = export_frames(d, times);
    ASSERT_EQ(exported.size(), shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(instants[i].at);
        review("damaged_lens_" + std::to_string(i) + "_preview_and_export.png", shown[i], exported[i]);
        EXPECT_LT(mean_difference(shown[i], exported[i]), 3.0);
    }
}

// Damage between two whole keyframes is not found when the file opens; playback that meets it has
// the place checked, which tells it to the picture and shows it grey up to the next keyframe.
TEST_F(DamagedLens360, DamageBetweenWholeKeyframesIsToldWherePlaybackMeetsIt) {
    constexpr int kLong = 10;  // keyframes at 0 and 8.33 s
    open("VID_20240610_110000_00_052.insv", "VID_20240610_110000_00_053.insv", kLong, {0, 3.0, 4.0});
    if (HasFatalFailure()) return;
    EXPECT_TRUE(d.state().camera.lens_damage.at(recording).empty());

    d.click(*ruler_point(d, 2.5));
    ASSERT_TRUE(lenses_shown(d));
    d.key(ui::keys::Space);
    const auto told = [&](const AppState& s) { return !s.camera.lens_damage.at(recording).empty(); };
    ASSERT_TRUE(run_until(d, told, 60s));
    d.key(ui::keys::Space);
    const auto damage = d.state().camera.lens_damage.at(recording);
    ASSERT_EQ(damage.size(), 1u);
    EXPECT_EQ(damage[0].lens, 0);
    EXPECT_NEAR(damage[0].from, 3.0, 0.1);
    ASSERT_TRUE(damage[0].until);
    EXPECT_NEAR(*damage[0].until, 25.0 / 3, 0.05);
    ASSERT_TRUE(d.state().editor.status_notice);
    EXPECT_NE(d.state().editor.status_notice->text.find("the front lens cannot be decoded from 0:0"), std::string::npos)
        << d.state().editor.status_notice->text;
    EXPECT_NE(
        d.state().editor.status_notice->text.find(" to 0:08.33, so the preview and the export show grey in its place there."),
        std::string::npos)
        << d.state().editor.status_notice->text;

    // Inside the stretch the lens is grey, after its keyframe it shows again.
    for (const auto& [at, grey] : {std::pair{3.5, true}, std::pair{9.0, false}}) {
        SCOPED_TRACE(at);
        d.click(*ruler_point(d, at));
        ASSERT_TRUE(lenses_shown(d));
        const auto picture = editor.reader.read(d);
        ASSERT_TRUE(picture);
        EXPECT_EQ(red_pixels(*picture) == 0, grey);
    }
}

}  // namespace
}  // namespace corvanta::app
