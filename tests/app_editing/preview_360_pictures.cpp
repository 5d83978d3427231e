/*
 * Makes synthetic two-lens recordings, opens them in a driven editor and takes pictures of the
 * result for tests to compare. A recording is encoded by ffmpeg with one video stream per lens,
 * then gets the camera's records appended. Once opened, it must pass ready() before a picture is
 * taken, or the lenses may still be loading or unaligned. Pictures come from the preview, drawn
 * into an offscreen texture, or from a video file, decoded by ffmpeg; both are kW x kH RGB, so
 * they can be compared pixel by pixel. Failures come back as false, an empty path, an empty
 * picture or nullopt, for the caller to assert on.
 */
#include "app_editing/preview_360_pictures.h"

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <thread>

#include "app/app.h"
#include "app/state/camera_edit_state.h"
#include "app/state/export_session_state.h"
#include "app/state/playback_session.h"
#include "app_editor/dialog_export.h"
#include "app_editor/editor_fixtures.h"
#include "app_editor/menu_driving.h"
#include "common/insv_trailer_writer.h"
#include "common/review_png.h"
#include "platform/process.h"
#include "ui/traverse.h"
#include "video/mpv/primitive.h"

namespace corvanta::app::preview360 {

using namespace std::chrono_literals;

namespace {
// The ideal lens calibration and the frame times, as the camera writes them at the file's end.
void append_camera_records(const fs::path& path, int seconds) {
    namespace tw = test::insv_trailer;
    std::string offsets;
    for (double v : panoweld::scene::ideal_offset_v3(L)) offsets += (offsets.empty() ? "" : ",") + fmt::format("{}", v);
    std::vector<tw::Exposure> frames;
    // Frame times in milliseconds at 30 frames a second: 0, 33, 66, 100. Multiplying before the
    // division keeps the rounding from adding up, so frame 30 is at exactly 1000.
    for (int i = 0; i < seconds * 30; ++i) frames.push_back({static_cast<std::uint64_t>(i * 100 / 3), 0.004});
    tw::append(
        path, tw::trailer({tw::metadata(fmt::format(R"({{"offset_v3":[{}],"window_crop_info":{{"dst_width":{}}}}})", offsets, L)),
                           tw::exposures(frames)}));
}
}  // namespace

// Finished files are remembered by name alone: a second call with the same name returns the first
// file, whatever its scene, levels or length, so different content needs a different name. A
// failed encode is not remembered and is tried again.
fs::path two_lens_recording(std::string_view name, const panoweld::scene::SceneFn& scene, Levels levels, int seconds) {
    static std::map<std::string, fs::path, std::less<>> made;
    if (const auto it = made.find(name); it != made.end()) return it->second;
    const fs::path path = test_home() / std::string(name);
    const auto sbs = panoweld::scene::render_side_by_side(panoweld::scene::ideal_meta(L), L, scene);
    std::vector<std::string> inputs;
    for (int lens = 0; lens < 2; ++lens) {
        const fs::path raw = test_home() / fmt::format("{}_lens_{}.rgb", path.stem().string(), lens);
        // Declared inside the loop so that the file is flushed and closed before ffmpeg reads it.
        std::ofstream f(raw, std::ios::binary);
        // Written row by row, because a lens covers only half of each row of the side-by-side
        // picture: lens 0 starts at column 0, lens 1 at column L.
        for (std::uint32_t y = 0; y < L; ++y)
            f.write(reinterpret_cast<const char*>(sbs.at(std::uint32_t(lens) * L, y)), std::streamsize(L) * 3);
        inputs.push_back(raw.string());
    }
    // One still picture per lens, looped for the length of the recording.
    const bool full = levels == Levels::Full;
    std::vector<std::string> command{"ffmpeg", "-nostdin", "-v", "error", "-y"};
    // -stream_loop counts the repeats after the first showing: 8 s are 240 frames, so 239 repeats.
    // These options describe the input that follows them and must stand before its -i.
    for (const auto& raw : inputs)
        command.insert(command.end(), {"-stream_loop", std::to_string(seconds * 30 - 1), "-f", "rawvideo", "-pix_fmt", "rgb24",
                                       "-s", fmt::format("{}x{}", L, L), "-r", "30", "-i", raw});
    // Without both -map options ffmpeg would keep just one of the two video streams. The scale
    // filter converts to bt709 in the chosen range and the colour flags declare the same, so a
    // decoder undoes the conversion that was made. The format is named because the .insv extension
    // does not tell it.
    command.insert(command.end(), {"-map",
                                   "0",
                                   "-map",
                                   "1",
                                   "-vf",
                                   fmt::format("scale=out_color_matrix=bt709:out_range={},format=yuv420p", full ? "full" : "tv"),
                                   "-c:v",
                                   "libx264",
                                   "-preset",
                                   "veryfast",
                                   "-color_range",
                                   full ? "pc" : "tv",
                                   "-colorspace",
                                   "bt709",
                                   "-color_primaries",
                                   "bt709",
                                   "-color_trc",
                                   "bt709",
                                   "-f",
                                   "mp4",
                                   path.string()});
    auto run = platform::run_process(command);
    if (!run || run->exit_code != 0) return {};
    // Only after ffmpeg has finished, since the records have to be the last thing in the file.
    append_camera_records(path, seconds);
    made.emplace(std::string(name), path);
    return path;
}

fs::path brightening_recording(std::string_view name, int seconds) {
    static std::map<std::string, fs::path, std::less<>> made;
    if (const auto it = made.find(name); it != made.end()) return it->second;
    const fs::path path = test_home() / std::string(name);
    // Frame n is n / (30 s) x 200 grey levels above black.
    const std::string lens = fmt::format("color=c=black:size={0}x{0}:rate=30:duration={1},eq=brightness='n/{2}':eval=frame", L,
                                         seconds, 30.0 * seconds * 256.0 / 200.0);
    // -g 240 puts a key frame every 8 s at 30 frames a second, and -sc_threshold 0 keeps the
    // encoder from adding others at scene changes. A picture at 5 s thus has to be decoded on from
    // the key frame at 0.
    auto run = platform::run_process(
        {"ffmpeg",   "-nostdin", "-v",  "error",         "-y", "-f",       "lavfi",   "-i",   lens,      "-f",
         "lavfi",    "-i",       lens,  "-map",          "0",  "-map",     "1",       "-c:v", "libx264", "-preset",
         "veryfast", "-g",       "240", "-sc_threshold", "0",  "-pix_fmt", "yuv420p", "-f",   "mp4",     path.string()});
    if (!run || run->exit_code != 0) return {};
    append_camera_records(path, seconds);
    made.emplace(std::string(name), path);
    return path;
}

// Rec. 709 weights, which add up to 1, so white stays 255. Only the first three bytes are read, so
// RGB and RGBA pixels both work.
double luma(const std::uint8_t* p) { return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]; }

// Each step needs the one before, and a failure leaves fb_ empty; read() checks that and returns
// nullopt, so a machine without a usable GL context does not crash here.
PreviewReader::PreviewReader() {
    auto ctx = gpu::HeadlessContext::create();
    if (!ctx) return;
    ctx_ = std::move(*ctx);
    auto tex = gpu::Texture::create_2d(kW, kH, gpu::TextureFormat::Rgba8);
    if (!tex) return;
    target_ = std::move(*tex);
    auto fb = gpu::Framebuffer::create(*target_);
    if (fb) fb_ = std::move(*fb);
}

std::optional<Picture> PreviewReader::read(Driver& d) {
    if (!fb_) return std::nullopt;
    std::shared_ptr<ui::GpuPrimitive> shown;
    ui::visit(d.runtime().tree(), [&](ui::Node& n) {
        // The first video primitive met in the tree is the one drawn; the test on shown keeps
        // later ones from replacing it.
        if (!shown && std::dynamic_pointer_cast<video::mpv::VideoPrimitive>(n.primitive)) shown = n.primitive;
        return !shown;
    });
    if (!shown || !ctx_->make_current()) return std::nullopt;
    const ui::GpuViewport vp{0, 0, kW, kH, kW, kH};
    fb_->bind();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    shown->prepare(vp);
    // Bound again because prepare() may draw into framebuffers of its own and leave another one
    // bound.
    fb_->bind();
    shown->render(vp);
    auto rgba = gpu::read_texture(*target_);
    if (!rgba) return std::nullopt;
    Picture p;
    // Drops the alpha byte, so the result has the same three bytes per pixel as frame_at().
    for (std::size_t i = 0; i + 3 < rgba->size(); i += 4) p.rgb.insert(p.rgb.end(), rgba->begin() + i, rgba->begin() + i + 3);
    return p;
}

namespace {

JourneyStart own_player(const fs::path& exports) {
    JourneyStart start;
    start.seed = [](AppState& s) { s.playback.open_player = nullptr; };
    // The callback outlives this call inside the returned start, so it holds its own copy of the
    // path.
    start.preferences = [exports](preferences::AppPreferences& p) { remember_quick_export(p, exports); };
    return start;
}

}  // namespace

Editor360::Editor360(const fs::path& exports) : d(journey_editor(std::make_shared<ScriptedOpener>(), own_player(exports))) {}

bool Editor360::open(const fs::path& recording) {
    // The answer has to be in place before the click, which opens the file dialog that takes it.
    zenity.answer_video(recording);
    return d.click("Open Video") && ready(d, recording);
}

// True once the same side-by-side frame, 2L x L with its pixels present, has stayed for more than
// 300 ms; false after 10 s. Waiting for it to settle avoids comparing a frame that is about to be
// replaced.
bool lenses_shown(Driver& d) {
    const auto start = std::chrono::steady_clock::now();
    auto steady = start;
    SharedVideoFrame last;
    while (std::chrono::steady_clock::now() - start < 10s) {
        // The player works in real time while the window's clock moves only through advance(), so
        // the loop has to do both: sleep and step.
        std::this_thread::sleep_for(4ms);
        d.advance(16ms, 16ms);
        const auto& f = d.state().playback.current_video_frame;
        const auto now = std::chrono::steady_clock::now();
        if (!f || !f->bgra || f->width != 2 * L || f->height != L) continue;
        // The first fitting frame differs from the empty last, so the 300 ms count from its
        // arrival and not from the start of the wait.
        if (f != last) last = f, steady = now;
        if (now - steady > 300ms) return true;
    }
    return false;
}

// The camera data and the lens alignment come first, with 60 s for them; only then is the picture
// awaited, as a frame settled earlier could still be drawn without them.
bool ready(Driver& d, const fs::path& recording) {
    return run_until(
               d,
               [&](const AppState& s) {
                   return s.playback.player && s.camera.rigs.count(recording) && s.camera.aligned_recordings.count(recording);
               },
               60s) &&
           lenses_shown(d);
}

Picture frame_at(const fs::path& file, double t) {
    // -ss before -i seeks in the input, and ffmpeg decodes on from the key frame before t. The
    // pixels arrive raw on standard output. A time past the end can succeed with no bytes, so
    // callers have to check the size as well.
    auto r = platform::run_process({"ffmpeg", "-v", "error", "-ss", std::to_string(t), "-i", file.string(), "-frames:v", "1",
                                    "-vf", fmt::format("scale={}:{}:in_color_matrix=bt709", kW, kH), "-f", "rawvideo", "-pix_fmt",
                                    "rgb24", "-"});
    Picture p;
    if (r && r->exit_code == 0) p.rgb.assign(r->stdout_text.begin(), r->stdout_text.end());
    return p;
}

std::vector<Picture> export_frames(Driver& d, const std::vector<double>& times) {
    press(d, 'e', /*ctrl=*/true);
    const fs::path file = export_from_dialog(d);
    if (file.empty()) return {};
    std::vector<Picture> out;
    for (const double t : times) out.push_back(frame_at(file, t));
    // Removed only once all the times have been read from it.
    fs::remove(file);
    d.click("Done");
    // Waits for the dialog to go, so that the caller can use the editor or export again.
    EXPECT_TRUE(run_until(
        d, [](const AppState& s) { return !s.export_session.dialog; }, 2s));
    // Checked after the dialog is closed, so a bad frame does not leave it open. One incomplete
    // picture empties the whole list, which keeps the results matched to the times asked for.
    for (const auto& p : out)
        if (p.rgb.size() != std::size_t(kW) * kH * 3) return {};
    return out;
}

std::optional<Picture> export_frame(Driver& d) {
    auto frames = export_frames(d, {0.5});
    if (frames.empty()) return std::nullopt;
    return std::move(frames.front());
}

void review(std::string_view name, const Picture& left, const Picture& right) {
    const auto path = corvanta::testing::review_png_path(name);
    if (!path || left.rgb.size() != right.rgb.size()) return;
    // Filled with 255, so the 8 columns between the pictures stay white and alpha is opaque
    // throughout; opaque pixels are the same premultiplied or not.
    std::vector<std::uint8_t> rgba(std::size_t(2 * kW + 8) * kH * 4, 255);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            for (int c = 0; c < 3; ++c) {
                rgba[(std::size_t(y) * (2 * kW + 8) + x) * 4 + c] = left.at(x, y)[c];
                // The right picture starts at column kW + 8, past the left one and the gap.
                rgba[(std::size_t(y) * (2 * kW + 8) + kW + 8 + x) * 4 + c] = right.at(x, y)[c];
            }
    corvanta::testing::write_premultiplied_png(*path, rgba, 2 * kW + 8, kH);
}

}  // namespace corvanta::app::preview360
