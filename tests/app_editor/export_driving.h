#pragma once
// Exports as a user starts them, and the frames of the files they write: a grey clip whose every
// non-grey pixel is overlay, the export dialog's Export button, and a frame read back by ffmpeg.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fmt/format.h>

#include "common/tone_clip.h"
#include "dialog_export.h"
#include "journey_editor.h"
#include "platform/process.h"

namespace corvanta::app::editor_testing {

// A flat grey clip with sound (640 x 360 at 30 fps unless told): everything that is not grey in an
// exported frame is overlay.
inline fs::path grey_clip(const std::string& name, int seconds, int width = 640, int height = 360, int fps = 30) {
    const fs::path out = test_home() / name;
    if (fs::exists(out)) return out;
    auto r = platform::run_process(corvanta::testing::tone_clip_command(
        fmt::format("color=c=0x404040:size={}x{}:rate={}", width, height, fps), seconds, out));
    return r && r->exit_code == 0 ? out : fs::path{};
}

// A returning user's start whose last export was small and quick (720p, smallest, software
// encoding) into `folder`, which is made.
inline JourneyStart quick_exports_into(const fs::path& folder) {
    JourneyStart start;
    start.preferences = [folder](preferences::AppPreferences& p) { remember_quick_export(p, folder); };
    fs::create_directories(folder);
    return start;
}

// The same start, its last export of 1080 lines.
inline JourneyStart quick_1080p_exports_into(const fs::path& folder) {
    JourneyStart start = quick_exports_into(folder);
    start.preferences = [folder](preferences::AppPreferences& p) {
        remember_quick_export(p, folder);
        p.export_.last_settings->quality = ExportQuality::High1080p;
    };
    return start;
}

// Exports of clips that scripted players of `seconds` at width x height stand in for, the files
// picked answered by the stand-in zenity; the menu bar's slots are reset either side.
class ScriptedExports : public ::testing::Test {
protected:
    ScriptedExports(double seconds, std::uint32_t width, std::uint32_t height) {
        opener->duration = seconds;
        opener->width = width, opener->height = height;
    }
    void SetUp() override { menu::reset_menu_slots_for_test(); }
    void TearDown() override { menu::reset_menu_slots_for_test(); }
    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
    FakeZenity zenity;
};

// The bytes an export wrote: its file, or every file of its folder (a PNG sequence).
inline std::uint64_t bytes_under(const fs::path& p) {
    if (fs::is_regular_file(p)) return fs::file_size(p);
    std::uint64_t n = 0;
    for (const auto& e : fs::recursive_directory_iterator(p))
        if (e.is_regular_file()) n += e.file_size();
    return n;
}

// The frame at `t`, scaled to w x h, as RGB bytes.
inline std::string frame_at(const fs::path& file, double t, int w, int h) {
    auto r =
        platform::run_process({"ffmpeg", "-v", "error", "-ss", std::to_string(t), "-i", file.string(), "-frames:v", "1", "-s",
                               std::to_string(w) + "x" + std::to_string(h), "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    return r && r->exit_code == 0 ? r->stdout_text : std::string();
}

// A rectangle of a picture in whole pixels, [x0, x1) x [y0, y1).
struct Region {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Pixels of the region that differ between two pictures of `width` pixels a row and `channels`
// bytes a pixel (summed channel difference above 60); -1 when their sizes differ.
inline int differing_pixels(const std::string& a, const std::string& b, int width, int channels, Region r) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * width + x) * channels;
            int d = 0;
            for (int c = 0; c < channels; ++c)
                d += std::abs(static_cast<unsigned char>(a[at + c]) - static_cast<unsigned char>(b[at + c]));
            n += d > 60;
        }
    return n;
}

}  // namespace corvanta::app::editor_testing
