// The export dialog's preview is the file's frame at every shape: a landscape, an upright and a
// square clip of a test pattern, each with a ride, in a project of each output shape (the header's
// pick list), played by the program's own player. With the playhead on a frame, File > Export
// Video... shows the preview; its video picture and overlay layers, drawn in a box of the file's
// size, are the frame the dialog's Export button then writes at that instant: both shrunk to the
// dialog's box, pixel by pixel within what the encoder and the scaling lose.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <epoxy/gl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <thread>

#include "app/state/export_range.h"
#include "app/state/export_session_state.h"
#include "app/state/playback_session.h"
#include "common/review_png.h"
#include "gpu/context.h"
#include "gpu/resources.h"
#include "gpu_layer_picture.h"
#include "journey_steps.h"
#include "menu_driving.h"
#include "preview_pictures.h"
#include "video/mpv/primitive.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;

struct ClipShape {
    const char* name;
    int width, height;
};
constexpr ClipShape kClips[] = {{"Landscape", 640, 360}, {"Upright", 360, 640}, {"Square", 480, 480}};
constexpr const char* kOutputs[] = {"Original", "16:9 Landscape", "9:16 Portrait", "1:1 Square", "4:5 Portrait"};
constexpr double kAt = 0.5;  // on a frame of the 30 fps clips, mid-way through their first picture

// Two seconds of ffmpeg's test pattern with sound, one picture a second at 30 fps: every crop, fit
// and stretch moves its bars and circle, and a frame either side of an instant shows the same
// picture. Coded and tagged BT.709, so that the player and the export read its colours alike.
fs::path pattern_clip(const ClipShape& shape) {
    const fs::path out = test_home() / fmt::format("pattern_{}x{}.mp4", shape.width, shape.height);
    if (fs::exists(out)) return out;
    auto command = corvanta::testing::tone_clip_command(
        fmt::format("testsrc=size={}x{}:rate=1,fps=30,scale=out_color_matrix=bt709:out_range=tv", shape.width, shape.height), 2,
        out);
    command.insert(command.end() - 1, {"-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709"});
    auto r = platform::run_process(command);
    return r && r->exit_code == 0 ? out : fs::path{};
}

// RGB rows, top first.
struct Rgb {
    int w = 0, h = 0;
    std::vector<float> px;
    float* at(int x, int y) { return &px[(std::size_t(y) * w + x) * 3]; }
    const float* at(int x, int y) const { return &px[(std::size_t(y) * w + x) * 3]; }
};

// Premultiplied pixels of w x h laid over the picture; `bgr` for B, G, R, A order.
void lay_over(Rgb& picture, const std::vector<std::uint8_t>& px, bool bgr) {
    for (int y = 0; y < picture.h; ++y)
        for (int x = 0; x < picture.w; ++x) {
            const std::size_t i = (std::size_t(y) * picture.w + x) * 4;
            const float a = px[i + 3] / 255.0f;
            float* p = picture.at(x, y);
            for (int c = 0; c < 3; ++c) p[c] = px[i + (bgr ? 2 - c : c)] + p[c] * (1 - a);
        }
}

// What the video primitive draws when its box is a w x h target: RGBA rows, top first.
std::optional<std::vector<std::uint8_t>> video_at_size(ui::Node& n, int w, int h) {
    auto* video = dynamic_cast<corvanta::video::mpv::VideoPrimitive*>(n.primitive.get());
    if (!video) return std::nullopt;
    auto context = gpu::HeadlessContext::create();
    if (!context) return std::nullopt;
    auto texture = gpu::Texture::create_2d(std::uint32_t(w), std::uint32_t(h), gpu::TextureFormat::Rgba8);
    if (!texture) return std::nullopt;
    auto fb = gpu::Framebuffer::create(*texture);
    if (!fb) return std::nullopt;
    const ui::GpuViewport vp{0, 0, w, h, w, h};
    fb->bind();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    video->prepare(vp);
    fb->bind();
    glEnable(GL_SCISSOR_TEST);  // the window's renderer keeps a primitive to its box
    glScissor(0, 0, w, h);
    video->render(vp);
    glDisable(GL_SCISSOR_TEST);
    auto rgba = gpu::read_texture(*texture);
    if (!rgba) return std::nullopt;
    return std::vector<std::uint8_t>(rgba->begin(), rgba->end());
}

// The dialog's preview, every layer of its stack in order, drawn with the file's w x h as its box:
// the video picture, then the overlays' canvas runs and GPU looks.
std::optional<Rgb> dialog_picture(Driver& d, int w, int h) {
    Rgb picture{w, h, std::vector<float>(std::size_t(w) * h * 3, 0.0f)};
    ui::Node* video = d.find("export_preview.video");
    std::optional<std::vector<std::uint8_t>> shown;
    if (video)
        ui::visit(*video, [&](ui::Node& n) {
            if (n.kind == ui::Kind::Primitive && n.primitive && !shown) shown = video_at_size(n, w, h);
            return !shown;
        });
    if (!shown) return std::nullopt;
    lay_over(picture, *shown, false);
    ui::visit(d.runtime().tree(), [&](ui::Node& n) {
        if (n.id.starts_with("export_preview.run.") && n.canvas) {
            std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
            ui::PixelBuffer buf{px.data(), w, h, w * 4, 1};
            n.canvas->draw(n.canvas->create_state(), buf, {float(w), float(h)}, std::nullopt, ui::Theme{});
            lay_over(picture, px, true);
        } else if (n.id.starts_with("export_preview.") && n.kind == ui::Kind::Primitive && n.primitive) {
            if (auto px = gpu_layer_at_size(n, w, h)) lay_over(picture, *px, false);
        }
        return true;
    });
    return picture;
}

Rgb from_bytes(const std::string& rgb, int w, int h) {
    Rgb p{w, h, std::vector<float>(rgb.begin(), rgb.end())};
    for (auto& v : p.px) v = float(static_cast<unsigned char>(v));
    return p;
}

// The picture averaged down to w x h: each pixel the mean of the source pixels whose centres it holds.
Rgb shrunk(const Rgb& from, int w, int h) {
    Rgb out{w, h, std::vector<float>(std::size_t(w) * h * 3, 0.0f)};
    std::vector<int> counts(std::size_t(w) * h, 0);
    for (int y = 0; y < from.h; ++y)
        for (int x = 0; x < from.w; ++x) {
            const int tx = std::min(w - 1, int((x + 0.5) * w / from.w)), ty = std::min(h - 1, int((y + 0.5) * h / from.h));
            for (int c = 0; c < 3; ++c) out.at(tx, ty)[c] += from.at(x, y)[c];
            ++counts[std::size_t(ty) * w + tx];
        }
    for (std::size_t i = 0; i < counts.size(); ++i)
        for (int c = 0; c < 3; ++c) out.px[i * 3 + c] /= float(std::max(counts[i], 1));
    return out;
}

Picture bytes_of(const Rgb& p) {
    Picture out;
    out.w = p.w, out.h = p.h;
    for (const float v : p.px) out.rgb.push_back(std::uint8_t(std::clamp(std::lround(v), 0L, 255L)));
    return out;
}

// The preview, the file's frame and their difference side by side, for a person to look at (only
// with CORVANTA_TEST_PNG_DIR set).
void review(const std::string& name, const Rgb& left, const Rgb& right) {
    const auto path = corvanta::testing::review_png_path(name);
    if (!path) return;
    const int w = 3 * left.w + 32;
    std::vector<std::uint8_t> rgba(std::size_t(w) * left.h * 4, 255);
    for (int y = 0; y < left.h; ++y)
        for (int x = 0; x < left.w; ++x)
            for (int c = 0; c < 3; ++c) {
                rgba[(std::size_t(y) * w + x) * 4 + c] = std::uint8_t(std::clamp(std::lround(left.at(x, y)[c]), 0L, 255L));
                rgba[(std::size_t(y) * w + left.w + 16 + x) * 4 + c] =
                    std::uint8_t(std::clamp(std::lround(right.at(x, y)[c]), 0L, 255L));
                rgba[(std::size_t(y) * w + 2 * left.w + 32 + x) * 4 + c] =
                    std::uint8_t(std::clamp(std::lround(4 * std::abs(right.at(x, y)[c] - left.at(x, y)[c])), 0L, 255L));
            }
    corvanta::testing::write_premultiplied_png(*path, rgba, w, left.h);
}

// Lets the program's player work in real time while the runtime's timers run.
template <class Done>
bool wait_for(Driver& d, Done done) {
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (!done() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(5ms);
        d.advance(16ms, 16ms);
    }
    return done();
}

// With the playhead on a frame `at` seconds into the file, File > Export Video...: the dialog's
// preview, its layers drawn in a box of the file's size, is the frame its Export button then writes
// at that instant (both shrunk to the dialog's box). `pick`: a choice pressed in the dialog first.
void expect_dialog_preview_is_the_files_frame(Driver& d, double at, const std::string& review_name, const char* pick = nullptr) {
    ASSERT_TRUE(click_menu(d, "File", "Export Video..."));
    ASSERT_TRUE(corvanta::testing::export_dialog_open(d.state()));
    if (pick) {
        ASSERT_TRUE(d.click(pick)) << pick;
    }
    d.pump();
    const auto box = placed(d, "export_preview_box");
    ASSERT_TRUE(box);
    ASSERT_TRUE(d.find("export_preview.video")) << "the preview draws no video picture";

    // The preview's layers drawn in a box of the file's size; then the file written.
    const auto [w, h] = [&] {
        const auto framed = handlers::export_::dialog::exported_picture(d.state(), *d.state().export_session.dialog);
        return std::pair{int(framed.width), int(framed.height)};
    }();
    ASSERT_GT(w * h, 0);
    const auto drawn = dialog_picture(d, w, h);
    ASSERT_TRUE(drawn) << "the dialog's preview could not be drawn";
    const fs::path written = export_from_dialog(d);
    ASSERT_FALSE(written.empty());
    auto probe = platform::run_process({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                        "stream=width,height", "-of", "csv=p=0:s=x", written.string()});
    ASSERT_TRUE(probe && probe->exit_code == 0);
    EXPECT_EQ(probe->stdout_text, fmt::format("{}x{}\n", w, h)) << "the file is not the size the dialog drew";
    EXPECT_NEAR(box->width / box->height, float(w) / float(h), 0.01f) << "the preview's box is not the file's shape";

    // Both shrunk to the box the dialog shows: what differs is what the encoder and the two ways of
    // scaling the video lose.
    const int bw = int(std::lround(box->width)), bh = int(std::lround(box->height));
    const Rgb shown = shrunk(*drawn, bw, bh);
    const Rgb file = shrunk(from_bytes(frame_at(written, at, w, h), w, h), bw, bh);
    review(review_name, shown, file);
    const int differ = unmatched(bytes_of(shown), bytes_of(file), {0, 0, bw, bh});
    // The colour edges, which the two scalings and the coded colour's half resolution blend a little
    // apart, and the encoder's loss leave under 1.5 % of the pixels unmatched; a picture fitted or
    // cropped otherwise than the file's leaves half of them or more.
    EXPECT_LE(differ, 2 * bw * bh * 3 / 100)
        << differ << " of " << 2 * bw * bh << " pixels of the dialog's preview and the " << w << " x " << h
        << " file's frame, both at " << bw << " x " << bh << ", have no like pixel beside them in the other";
}

using Case = std::tuple<ClipShape, const char*>;

class ExportPreviewShapes : public ExportJourney<Case> {};

TEST_P(ExportPreviewShapes, TheDialogsPreviewIsTheFilesFrame) {
    const auto& [clip_shape, output] = GetParam();
    const fs::path clip = pattern_clip(clip_shape);
    ASSERT_FALSE(clip.empty());
    const fs::path folder = test_home() / fmt::format("preview_shapes_{}_{}", clip_shape.name, output[0]);
    JourneyStart start = export_start(2, folder);
    start.seed = [](AppState& s) { s.playback.open_player = nullptr; };  // the program's own player
    JourneyDriver d(journey_editor(opener, start));
    open_clip_and_ride(d, zenity, clip, moving_ride("preview_shapes.gpx", telemetry::SportType::Cycling));
    if (std::string_view(output) != "Original") {
        ASSERT_TRUE(choose(d, "header.aspect", output));
    }
    set_playhead(d, kAt);
    ASSERT_TRUE(wait_for(d, [&] {
        const auto& f = d.state().playback.current_video_frame;
        return f && f->bgra && f->position && std::abs(*f->position - kAt) < 0.5 / 30;
    })) << "the player shows no frame at the playhead";

    ASSERT_NO_FATAL_FAILURE(expect_dialog_preview_is_the_files_frame(
        d, kAt, fmt::format("export_preview_{}_{}.png", clip_shape.name, output[0] == 'O' ? "original" : output)));
}

INSTANTIATE_TEST_SUITE_P(EveryClipIntoEveryShape, ExportPreviewShapes,
                         ::testing::Combine(::testing::ValuesIn(kClips), ::testing::ValuesIn(kOutputs)), [](const auto& info) {
                             std::string out = std::get<1>(info.param);
                             std::erase_if(out, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
                             return fmt::format("{}Into{}", std::get<0>(info.param).name, out);
                         });

// A clip whose turn is held only in its pictures (none in the file's header), before or after an
// unturned clip: with the playhead on either clip, the dialog's preview, as the program's own
// player shows that clip, is the file's frame there.
using TurnedCase = std::tuple<bool, std::size_t>;  // the turned clip first; the clip looked at

class ExportPreviewTurnedInPictures : public ExportJourney<TurnedCase> {};

TEST_P(ExportPreviewTurnedInPictures, TheDialogsPreviewOfEachClipIsTheFilesFrame) {
    const auto [turned_first, clip] = GetParam();
    const fs::path plain = pattern_clip(kClips[0]);
    ASSERT_FALSE(plain.empty());
    const fs::path turned = test_home() / "pattern_640x360_turned_in_pictures.mp4";
    if (!fs::exists(turned)) {
        auto r = platform::run_process({"ffmpeg", "-v", "error", "-y", "-i", plain.string(), "-c", "copy", "-bsf:v",
                                        "h264_metadata=display_orientation=insert:rotate=90", turned.string()});
        ASSERT_TRUE(r && r->exit_code == 0);
    }
    const std::string name = fmt::format("turned_in_pictures_{}_clip{}", turned_first ? "first" : "later", clip + 1);
    JourneyStart start = export_start(2, test_home() / name);
    start.seed = [](AppState& s) { s.playback.open_player = nullptr; };  // the program's own player
    JourneyDriver d(journey_editor(opener, start));
    open_clip_and_ride(d, zenity, turned_first ? turned : plain,
                       moving_ride("preview_turned.gpx", telemetry::SportType::Cycling));
    zenity.answer_video(turned_first ? plain : turned);
    ASSERT_TRUE(d.click("+ Add Clip"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 2; }));
    const auto& shown = d.state().document.timeline.clips.at(clip);
    const auto id = shown.id;
    const double at = shown.timeline_start + kAt;
    set_playhead(d, at);
    ASSERT_TRUE(wait_for(d, [&] {
        const auto& f = d.state().playback.current_video_frame;
        return d.state().document.active_clip == id && f && f->bgra && f->position && std::abs(*f->position - kAt) < 0.5 / 30;
    })) << "the player shows no frame of the clip at the playhead";
    ASSERT_NO_FATAL_FAILURE(expect_dialog_preview_is_the_files_frame(d, at, "export_preview_" + name + ".png"));
}

INSTANTIATE_TEST_SUITE_P(FirstOrLater, ExportPreviewTurnedInPictures,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(std::size_t{0}, std::size_t{1})),
                         [](const auto& info) {
                             return fmt::format("Turned{}Clip{}", std::get<0>(info.param) ? "First" : "Later",
                                                std::get<1>(info.param) + 1);
                         });

// An In/Out range within the later of two clips of other shapes, the playhead on its In point:
// the dialog's preview is the file's first frame, that clip's picture in a frame of its shape; with
// "Whole timeline" picked in the dialog, the file's frame at the playhead, in the first clip's frame.
struct RangeCase {
    ClipShape first, later;
    bool whole_timeline = false;
};

class ExportPreviewRangeInLaterClip : public ExportJourney<RangeCase> {};

TEST_P(ExportPreviewRangeInLaterClip, TheDialogsPreviewIsTheFilesFrame) {
    const auto& [first, later, whole_timeline] = GetParam();
    const fs::path a = pattern_clip(first), b = pattern_clip(later);
    ASSERT_FALSE(a.empty() || b.empty());
    const std::string name = fmt::format("range_in_later_{}_{}{}", first.name, later.name, whole_timeline ? "_whole" : "");
    JourneyStart start = export_start(2, test_home() / name);
    start.seed = [](AppState& s) { s.playback.open_player = nullptr; };  // the program's own player
    JourneyDriver d(journey_editor(opener, start));
    open_clip_and_ride(d, zenity, a, moving_ride("preview_range.gpx", telemetry::SportType::Cycling));
    zenity.answer_video(b);
    ASSERT_TRUE(d.click("+ Add Clip"));
    ASSERT_TRUE(run_until(d, [](const AppState& s) { return s.document.timeline.clips.size() == 2; }));
    const auto& second = d.state().document.timeline.clips.at(1);
    const auto id = second.id;
    // In 0.3 s into the later clip's first picture, Out within it; then back to the In point.
    constexpr double kIn = 0.3;
    const double in = second.timeline_start + kIn, out = second.timeline_start + 0.8;
    set_playhead(d, in);
    press(d, 'i');
    set_playhead(d, out);
    press(d, 'o');
    ASSERT_NEAR(d.state().document.in_point, in, 1e-6);
    ASSERT_NEAR(d.state().document.out_point, out, 1e-6);
    set_playhead(d, in);
    ASSERT_TRUE(wait_for(d, [&] {
        const auto& f = d.state().playback.current_video_frame;
        return d.state().document.active_clip == id && f && f->bgra && f->position && std::abs(*f->position - kIn) < 0.5 / 30;
    })) << "the player shows no frame of the later clip at the In point";
    ASSERT_NO_FATAL_FAILURE(expect_dialog_preview_is_the_files_frame(
        d, whole_timeline ? in : 0.0, "export_preview_" + name + ".png", whole_timeline ? "Whole timeline" : nullptr));
}

INSTANTIATE_TEST_SUITE_P(OtherShapes, ExportPreviewRangeInLaterClip,
                         ::testing::Values(RangeCase{kClips[0], kClips[1]}, RangeCase{kClips[1], kClips[0]},
                                           RangeCase{kClips[2], kClips[1]}, RangeCase{kClips[0], kClips[1], true},
                                           RangeCase{kClips[1], kClips[0], true}),
                         [](const auto& info) {
                             return fmt::format("{}Then{}{}", info.param.first.name, info.param.later.name,
                                                info.param.whole_timeline ? "WholeTimeline" : "");
                         });

}  // namespace
}  // namespace corvanta::app
