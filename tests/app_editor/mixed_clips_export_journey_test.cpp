// Two cameras in one export: a 1920 x 1080 clip at 30 fps and, added after it with "+ Add Clip", a
// 1280 x 720 clip at 60 fps. An In/Out range across the cut, Ctrl+E and the dialog's Export
// button write 1080p at the first clip's 30 fps: every frame is there, the second clip's pictures
// fill the frame, and each frame shows the clip at its own instant.
#include <cstdlib>
#include <gtest/gtest.h>

#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "common/coded_clip.h"
#include "export_driving.h"
#include "menu_driving.h"
#include "ui/tree_query.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

// A clip whose every picture shows its frame number (from `first_code`) across the top, over a
// tone, at `fps`.
fs::path coded_clip_with_sound(const std::string& name, int width, int height, int fps, double seconds, int first_code) {
    const fs::path out = test_home() / name;
    if (fs::exists(out)) return out;
    const int band = height / 9;
    const std::string graph = fmt::format(
        "testsrc2=size={0}x{1}:rate={6}:duration={2}[bg];"
        "color=black:size={3}x1:rate={6}:duration={2},format=gray,"
        "geq=lum='if(mod(floor((N+{5})/pow(2\\,X))\\,2)\\,255\\,0)',scale={0}:{4}:flags=neighbor,format=yuv420p[code];"
        "[bg][code]overlay=0:0[v];sine=frequency=440:sample_rate=48000:duration={2}[a]",
        width, height, seconds, corvanta::testing::kCodeBits, band, first_code, fps);
    const std::string cmd = fmt::format(
        "ffmpeg -nostdin -v error -y -filter_complex \"{}\" -map '[v]' -map '[a]' -c:v libx264 -preset ultrafast -g {} "
        "-pix_fmt yuv420p -c:a aac '{}' >/dev/null 2>&1",
        graph, fps, out.string());
    return std::system(cmd.c_str()) == 0 ? out : fs::path{};
}

// Every frame of a file, scaled to w x h, as B, G, R, A pictures.
std::vector<std::vector<std::uint8_t>> all_frames(const fs::path& file, int w, int h) {
    auto r = platform::run_process({"ffmpeg", "-v", "error", "-i", file.string(), "-s", fmt::format("{}x{}", w, h), "-f",
                                    "rawvideo", "-pix_fmt", "bgra", "-"});
    std::vector<std::vector<std::uint8_t>> frames;
    if (!r || r->exit_code != 0) return frames;
    const std::size_t size = std::size_t(w) * h * 4;
    for (std::size_t at = 0; at + size <= r->stdout_text.size(); at += size)
        frames.emplace_back(r->stdout_text.begin() + long(at), r->stdout_text.begin() + long(at + size));
    return frames;
}

std::string probed_stream(const fs::path& file) {
    auto r = platform::run_process({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                    "stream=width,height,r_frame_rate", "-of", "csv=p=0", file.string()});
    return r && r->exit_code == 0 ? r->stdout_text : std::string();
}

// A point of the timeline widget in window coordinates, from its own local coordinates.
std::optional<ui::Point> on_timeline(Driver& d, float x, float y) {
    ui::Node* widget = d.find("timeline.widget");
    if (!widget) return std::nullopt;
    const auto chain = ui::locate(d.runtime().tree(), widget->path, d.runtime().widgets(), {0, 0, 1e6f, 1e6f});
    if (chain.empty()) return std::nullopt;
    return ui::Point{chain.back().rect.x + x, chain.back().rect.y + y};
}

class MixedClipsExportJourney : public ::testing::Test {
protected:
    void SetUp() override { menu::reset_menu_slots_for_test(); }
    void TearDown() override { menu::reset_menu_slots_for_test(); }

    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

TEST_F(MixedClipsExportJourney, ARangeAcrossACutBetweenSizesAndRatesExportsEveryFrameFitted) {
    constexpr int kSeconds = 3;
    constexpr int kSecondCodes = 1000;
    const fs::path wide = coded_clip_with_sound("mixed_1080p30.mp4", 1920, 1080, 30, kSeconds, 0);
    const fs::path small = coded_clip_with_sound("mixed_720p60.mp4", 1280, 720, 60, kSeconds, kSecondCodes);
    ASSERT_FALSE(wide.empty());
    ASSERT_FALSE(small.empty());
    const fs::path folder = test_home() / "mixed_exports";
    fs::remove_all(folder);
    JourneyStart start;
    start.preferences = [folder](preferences::AppPreferences& p) {
        remember_quick_export(p, folder);
        p.export_.last_settings->quality = ExportQuality::Medium1080p;
    };
    JourneyDriver d(journey_editor(opener, start));

    opener->duration = kSeconds;
    opener->width = 1920, opener->height = 1080, opener->fps = 30;
    zenity.answer_video(wide);
    ASSERT_TRUE(d.click("Open Video"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 1; }));
    opener->width = 1280, opener->height = 720, opener->fps = 60;
    zenity.answer_video(small);
    ASSERT_TRUE(d.click("+ Add Clip"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 2; }));
    const double cut = d.state().document.timeline.clips.at(1).timeline_start;
    ASSERT_NEAR(cut, kSeconds, 1e-6);

    // In a second before the cut, Out a second after it, set on the ruler with their keys.
    const auto& canvas = d.state().editor.timeline_canvas;
    for (auto [t, key] : {std::pair{cut - 1.0, 'i'}, std::pair{cut + 1.0, 'o'}}) {
        const auto p = on_timeline(d, canvas.x_of(t), 10);
        ASSERT_TRUE(p);
        d.click(*p);
        press(d, key);
    }
    const double in = d.state().document.in_point;
    const double out = d.state().document.out_point;
    ASSERT_LT(in, cut);
    ASSERT_GT(out, cut);

    press(d, 'e', true);
    ASSERT_TRUE(d.state().export_session.dialog);
    const fs::path made = export_from_dialog(d);
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(probed_stream(made), "1920,1080,30/1\n");

    // One frame every 1/30 s of the range, each showing its clip at that instant: the first clip
    // frame by frame, the second every other of its frames.
    constexpr int kW = 320, kH = 180;
    const auto frames = all_frames(made, kW, kH);
    const auto expected = std::llround((out - in) * 30);
    ASSERT_EQ(static_cast<long long>(frames.size()), expected);
    int before = 0, after = 0;
    for (std::size_t j = 0; j < frames.size(); ++j) {
        SCOPED_TRACE(::testing::Message() << "frame " << j);
        const double t = in + static_cast<double>(j) / 30;
        // The code runs across the whole width: a second-clip picture that did not fill the frame
        // would not read.
        const auto code = corvanta::testing::read_frame_code(frames[j], kW, kH);
        ASSERT_TRUE(code);
        if (t < cut - 1e-6) {
            EXPECT_EQ(*code, std::lround(t * 30));
            ++before;
        } else {
            EXPECT_EQ(*code, kSecondCodes + std::lround((t - cut) * 60));
            ++after;
        }
    }
    EXPECT_GT(before, 20);
    EXPECT_GT(after, 20);
}

}  // namespace
}  // namespace corvanta::app
