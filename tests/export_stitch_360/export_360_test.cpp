// Whole exports of 360 recordings: the generator's disc scene as a two-stream recording with its
// sidecars, exported through the real pipeline and looked at with ffprobe and ffmpeg.
#include <cmath>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

#include "common/insv_trailer_writer.h"
#include "export/service/export_service.h"
#include "export_job/export_fixture.h"
#include "panoweld/rig/rig.h"
#include "panoweld/scene/scene.h"
#include "panoweld/stitch/stitch_cpu.h"
#include "timeline/camera_view_at.h"
#include "video/rig_preview/preview_source.h"
#include "video/two_lens_recording.h"

namespace corvanta::export_::job::testing {
namespace {

constexpr std::uint32_t L = 512;
constexpr std::uint32_t W = 320, H = 180;
constexpr int kFrames = 30;  // one second at 30 fps

std::string meta_json(double fx) {
    auto values = panoweld::scene::ideal_offset_v3(L);
    values[2] = fx;
    std::string list;
    for (double v : values) list += (list.empty() ? "" : ",") + fmt::format("{}", v);
    return fmt::format(R"({{"offset_v3":[{}],"window_crop_info":{{"dst_width":{}}}}})", list, L);
}

// The generator's one-second recording, moved to `name` with its meta.json sidecar beside it.
std::filesystem::path scene_recording(const std::string& name, bool sidecar = true) {
    const auto dir = temp_dir() / ("gen_" + name);
    run({PANOWELD_SCENE_GEN, dir.string(), std::to_string(L), "1"});
    const auto path = temp_dir() / (name + ".mp4");
    std::filesystem::rename(dir / "scene_lenses.mp4", path);
    std::filesystem::remove_all(dir);
    if (sidecar) std::ofstream(temp_dir() / (name + ".meta.json")) << meta_json(0.44 * L);
    return path;
}

// The same recording with no sidecar, its camera data in the records at its end instead.
std::filesystem::path trailer_recording(const std::string& name) {
    namespace tw = ::corvanta::test::insv_trailer;
    const auto path = scene_recording(name, false);
    std::vector<tw::Exposure> frames;
    for (int i = 0; i < kFrames; ++i) frames.push_back({static_cast<std::uint64_t>(i * 100 / 3), 0.0});
    tw::append(path, tw::trailer({tw::metadata(meta_json(0.44 * L)), tw::exposures(frames)}));
    return path;
}

// A copy of `source` whose second lens stream is shifted by `ticks` of its time base (the movie
// keeps that time base, so the shift is exact).
std::filesystem::path shifted_lens_1(const std::filesystem::path& source, const std::string& name, int ticks) {
    const auto path = temp_dir() / (name + ".mp4");
    run({"ffmpeg", "-v", "error", "-y", "-i", source.string(), "-map", "0", "-c", "copy", "-bsf:v:1",
         fmt::format("setts=pts=PTS+{0}:dts=DTS+{0}", ticks), "-movie_timescale", "15360", path.string()});
    return path;
}

::corvanta::timeline::ClipReframe turning_camera(const std::filesystem::path& recording) {
    ::corvanta::timeline::ClipReframe r;
    r.original = recording;
    r.base.hfov_deg = 90.0;
    // Ahead at 0 s, a linear turn to the right that arrives at 1 s.
    ::corvanta::timeline::CameraShot shot;
    shot.style = ::corvanta::timeline::ShotCurve::Linear;
    shot.at = 1.0;
    shot.swing_in = 1.0;
    shot.hold = 5.0;
    shot.view = r.base;
    shot.view.yaw_deg = 90.0;
    r.shots.push_back(shot);
    return r;
}

ExportJob job_360(const std::filesystem::path& recording, const std::string& output,
                  std::shared_ptr<const panoweld::rig::Rig> rig = nullptr) {
    ExportJob job = make_job({recording}, 1.0, output);
    job.resolution = ExportResolution::custom(W, H);
    auto& clip = job.clips.front();
    clip.kind = ExportClip::Kind::Dual360;
    clip.recording_path = recording;
    clip.reframe = turning_camera(recording);
    clip.rig = std::move(rig);
    return job;
}

std::shared_ptr<const panoweld::rig::Rig> ideal_rig(double fx = 0.44 * L) {
    auto meta = panoweld::scene::ideal_meta(L);
    meta.lenses[0].fx = fx;
    return std::make_shared<const panoweld::rig::Rig>(panoweld::rig::Rig::build(meta, {}));
}

// Every frame of a video as RGB24.
std::vector<std::vector<std::uint8_t>> all_frames(const std::filesystem::path& file) {
    const auto raw = temp_dir() / (file.stem().string() + ".rgb");
    run({"ffmpeg", "-v", "error", "-y", "-i", file.string(), "-f", "rawvideo", "-pix_fmt", "rgb24", raw.string()});
    std::ifstream in(raw, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const std::size_t size = std::size_t(W) * H * 3;
    std::vector<std::vector<std::uint8_t>> frames;
    for (std::size_t at = 0; at + size <= bytes.size(); at += size)
        frames.emplace_back(bytes.begin() + at, bytes.begin() + at + size);
    return frames;
}

double luma(const std::uint8_t* p) { return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]; }

struct Centroid {
    double x = 0, y = 0, n = 0;
};
// Pixels much redder than they are green: the red disc.
Centroid red_centroid(const std::uint8_t* rgb) {
    Centroid c;
    for (std::uint32_t y = 0; y < H; ++y)
        for (std::uint32_t x = 0; x < W; ++x) {
            const std::uint8_t* p = rgb + (std::size_t(y) * W + x) * 3;
            if (p[0] < 160 || p[1] > 100) continue;
            c.x += x + 0.5;
            c.y += y + 0.5;
            c.n += 1;
        }
    if (c.n > 0) {
        c.x /= c.n;
        c.y /= c.n;
    }
    return c;
}

class Export360Test : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
    }
};

// Frames follow the timeline's camera at their own times and match the CPU reference stitch of the
// same view, with the editor's rig and with the rig read from the sidecars.
TEST_F(Export360Test, FollowsTheCameraAndMatchesTheCpuStitch) {
    const auto recording = scene_recording("scene");
    ASSERT_TRUE(std::filesystem::exists(recording));
    const auto trailer = trailer_recording("scene_trailer");
    const auto meta = panoweld::scene::ideal_meta(L);
    const auto sbs = panoweld::scene::render_side_by_side(meta, L, panoweld::scene::disc_scene);
    const auto lenses = panoweld::lens::LensModel::from_calibration(meta, true, L, 0);
    const panoweld::stitch::LensView a{lenses[0].second, sbs}, b{lenses[1].second, sbs};
    const auto camera = turning_camera(recording);

    struct Case {
        const char* name;
        std::shared_ptr<const panoweld::rig::Rig> rig;
        std::filesystem::path recording;
    } cases[] = {{"prepared", ideal_rig(), recording}, {"sidecars", nullptr, recording}, {"trailer", nullptr, trailer}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExportJob job = job_360(c.recording, fmt::format("{}.mp4", c.name), c.rig);
        ExportRun r = run_export(job);
        ASSERT_TRUE(r.result) << r.result.error().display();
        EXPECT_EQ(probe(job.output_path, "v:0", "codec_name,width,height,nb_read_frames"),
                  fmt::format("codec_name=h264\nwidth={}\nheight={}\nnb_read_frames={}\n", W, H, kFrames));

        const auto frames = all_frames(job.output_path);
        ASSERT_EQ(frames.size(), std::size_t(kFrames));
        for (int k : {0, 15, 29}) {
            SCOPED_TRACE(k);
            const double t = k / 30.0;
            const auto view = corvanta::video::rig_preview::to_view(
                ::corvanta::timeline::camera::view_at_time(camera.base, camera.me, camera.shots, t));
            const auto cpu = panoweld::stitch::stitch_cpu(a, b, panoweld::geom::Mat3::identity(), view, W, H);
            // Levels as well as places: a range or matrix slip moves every grey pixel.
            double diff = 0;
            std::size_t close = 0;
            for (std::size_t i = 0; i < std::size_t(W) * H; ++i) {
                const double d = std::fabs(luma(&frames[k][i * 3]) - luma(&cpu.pixels[i * 3]));
                diff += d;
                close += d <= 2.0 ? 1 : 0;
            }
            EXPECT_LE(diff / (double(W) * H), 1.0);
            EXPECT_GE(double(close) / (double(W) * H), 0.97);
            // The red disc ahead leaves the picture to the left as the camera turns right.
            const auto got = red_centroid(frames[k].data());
            const auto want = red_centroid(cpu.pixels.data());
            EXPECT_EQ(got.n > 0, want.n > 0);
            if (want.n > 20) {
                EXPECT_NEAR(got.x, want.x, 1.5);
                EXPECT_NEAR(got.y, want.y, 1.5);
            }
        }
        const auto first = red_centroid(frames[0].data());
        EXPECT_NEAR(first.x, W / 2.0, 1.5);
        EXPECT_NEAR(first.y, H / 2.0, 1.5);
    }
}

// Lens frames pair by timestamp only: a lens that starts one frame late costs one picture, whose
// instant a neighbouring picture shows (the video keeps the clip's length at the output's rate), and
// lenses whose timestamps never meet give no picture and fail instead of writing an empty video.
TEST_F(Export360Test, LensesPairByTimestamp) {
    const auto recording = scene_recording("paired", false);
    // The generator's streams count in 1/15360 s: 512 ticks a frame.
    const auto late = shifted_lens_1(recording, "late", 512);
    ExportJob job = job_360(late, "late_out.mp4", ideal_rig());
    ExportRun r = run_export(job);
    ASSERT_TRUE(r.result) << r.result.error().display();
    EXPECT_EQ(probe(job.output_path, "v:0", "nb_read_frames"), fmt::format("nb_read_frames={}\n", kFrames));

    const auto apart = shifted_lens_1(recording, "apart", 256);
    ExportJob never = job_360(apart, "apart_out.mp4", ideal_rig());
    ExportRun n = run_export(never);
    ASSERT_FALSE(n.result);
    EXPECT_EQ(n.result.error().display(),
              fmt::format("Encoding error: Decode error: no video frame could be decoded from clip 0 \"{}\"", apart.string()));
}

// A lens that cannot be decoded from 0.5 s is drawn grey from there, as the preview draws it: from
// the picture the editor's check found, or, where the export meets it first, from the picture after
// its decoders report it (their threads tell it a few pictures late), which it tells. The camera
// looks ahead, through the front lens.
TEST_F(Export360Test, ALensThatCannotBeDecodedIsDrawnGreyFromWhereItsDamageStarts) {
    const auto whole = scene_recording("lens_whole");
    const auto damaged = ::corvanta::test::damaged_copy(whole, temp_dir() / "lens_damaged.mp4", {0, 0.5, std::nullopt});
    ASSERT_FALSE(damaged.empty());
    std::filesystem::copy_file(temp_dir() / "lens_whole.meta.json", temp_dir() / "lens_damaged.meta.json");
    using ::corvanta::video::insv_frames::LensDamage;
    struct Case {
        const char* name;
        std::filesystem::path recording;
        std::vector<LensDamage> found;  // by the editor
        std::pair<double, double> grey;
        bool told;
        double late = 0;  // pictures after the damage's start that may still show the lens
    };
    const Case cases[] = {
        {"met by the export", damaged, {}, {0.5, 1.0}, true, 3},
        {"found by the editor", whole, {{0, 0.5, 0.8}}, {0.5, 0.8}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportJob job = job_360(c.recording, fmt::format("{}.mp4", c.name), ideal_rig());
        job.clips.front().reframe->shots.clear();
        job.clips.front().damaged_lenses = c.found;
        ExportRun r = run_export(job);
        ASSERT_TRUE(r.result) << r.result.error().display();
        const auto frames = all_frames(job.output_path);
        ASSERT_EQ(frames.size(), std::size_t(kFrames));
        for (int k = 0; k < kFrames; ++k) {
            SCOPED_TRACE(k);
            const double t = k / 30.0;
            // Within a picture of where the damage starts (B-frames shown before it refer to it).
            if (t > c.grey.first - 0.04 && t < c.grey.first + (c.late + 1) / 30.0) continue;
            // The red disc ahead, or the lens's grey in its place.
            const bool inside = t >= c.grey.first - 1e-6 && t < c.grey.second - 1e-6;
            EXPECT_EQ(red_centroid(frames[k].data()).n > 20, !inside);
            std::size_t grey = 0;
            for (std::size_t i = 0; i < std::size_t(W) * H; ++i) grey += std::fabs(luma(&frames[k][i * 3]) - 130.0) <= 3 ? 1 : 0;
            if (inside) {
                EXPECT_GT(grey, std::size_t(W) * H * 99 / 100);
            }
        }
        std::vector<LensDamage> told;
        for (const auto& e : r.events)
            if (const auto* met = e.get_if<service::ExportEvent::LensDamaged>()) told.push_back(met->damage);
        if (!c.told) {
            EXPECT_TRUE(told.empty());
            continue;
        }
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].lens, 0);
        EXPECT_NEAR(told[0].from, 0.5, (c.late + 1) / 30.0);
        EXPECT_FALSE(told[0].until);
    }
}

std::filesystem::path encode(const std::string& name, const std::vector<std::string>& inputs_and_options) {
    const auto path = temp_dir() / (name + ".mp4");
    std::vector<std::string> argv{"ffmpeg", "-v", "error", "-y"};
    argv.insert(argv.end(), inputs_and_options.begin(), inputs_and_options.end());
    argv.push_back(path.string());
    run(argv);
    return path;
}

std::vector<std::string> lens_input(int size_w, int size_h) {
    return {"-f", "lavfi", "-i", fmt::format("testsrc2=size={}x{}:rate=30:duration=0.2", size_w, size_h)};
}

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Recordings the export cannot stitch end with their stage and reason.
TEST_F(Export360Test, UnusableRecordingsFailWithTheirReason) {
    const std::vector<std::string> h264{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
    const auto one = encode("one_lens", join({lens_input(64, 64), h264}));
    const auto three =
        encode("three_lenses",
               join({lens_input(64, 64), lens_input(64, 64), lens_input(64, 64), {"-map", "0", "-map", "1", "-map", "2"}, h264}));
    const auto unequal = encode("unequal", join({lens_input(64, 64), lens_input(96, 96), {"-map", "0", "-map", "1"}, h264}));
    const auto oblong = encode("oblong", join({lens_input(96, 64), lens_input(96, 64), {"-map", "0", "-map", "1"}, h264}));
    const auto deep = encode("ten_bit", join({lens_input(64, 64),
                                              lens_input(64, 64),
                                              {"-map", "0", "-map", "1"},
                                              {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p10le"}}));
    const auto pair = encode("pair", join({lens_input(64, 64), lens_input(64, 64), {"-map", "0", "-map", "1"}, h264}));
    struct Case {
        std::filesystem::path recording;
        std::shared_ptr<const panoweld::rig::Rig> rig;
        std::string text;
    } cases[] = {
        {one, ideal_rig(), "360 clip: reading the recording: it doesn't have two lens streams"},
        {three, ideal_rig(), "360 clip: reading the recording: it doesn't have two lens streams"},
        {unequal, ideal_rig(), "360 clip: reading the recording: its lens streams aren't the same square size"},
        {oblong, ideal_rig(), "360 clip: reading the recording: its lens streams aren't the same square size"},
        {deep, ideal_rig(), "This 360 recording's video format (yuv420p10le) can't be exported yet. 8-bit recordings can."},
        {pair, ideal_rig(0.0), "360 clip: reading the camera data: 360 recording has an unusable lens calibration"},
        {pair, nullptr, "360 clip: reading the camera data: insv reader: no camera trailer at the end of the file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recording.filename().string());
        ASSERT_TRUE(std::filesystem::exists(c.recording));
        ExportJob job = job_360(c.recording, c.recording.stem().string() + "_out.mp4", c.rig);
        ExportRun r = run_export(job);
        ASSERT_FALSE(r.result);
        EXPECT_EQ(r.result.error().display(), "Encoding error: " + c.text);
    }
}

// A cancel during the stitching ends the export as cancelled, also when the stitcher's wait for the
// GPU is what sees it.
TEST_F(Export360Test, CancelWhileStitchingIsACancel) {
    const auto recording = scene_recording("cancel", false);
    ExportJob job = job_360(recording, "cancel_out.mp4", ideal_rig());
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    FullExportOptions options;
    options.before_composite = [cancel](std::int64_t pts) {
        if (pts == 3) cancel->store(true);
    };
    ExportRun r = run_export(job, options, cancel);
    ASSERT_FALSE(r.result);
    EXPECT_TRUE(r.result.error().is_cancelled()) << r.result.error().display();
}

// Through the service, a recording without its sidecar fails with the reason and leaves no file.
TEST_F(Export360Test, MissingSidecarLeavesNothingBehind) {
    const auto recording = scene_recording("no_sidecar", false);
    auto svc = service::ExportService::spawn();
    ASSERT_TRUE(svc);
    ExportJob job = job_360(recording, "no_sidecar_out.mp4");
    const auto out = job.output_path;
    ASSERT_TRUE((*svc)->start_export(std::move(job)));
    std::optional<std::string> failed;
    for (int i = 0; i < 1500 && !failed; ++i) {
        for (auto& e : (*svc)->drain_events()) {
            ASSERT_FALSE(e.is<service::ExportEvent::Completed>());
            if (auto* f = e.get_if<service::ExportEvent::Failed>()) failed = f->message;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(failed);
    EXPECT_NE(failed->find("360 clip: reading the camera data: insv reader: "), std::string::npos) << *failed;
    EXPECT_FALSE(std::filesystem::exists(out));
    for (const auto& entry : std::filesystem::directory_iterator(temp_dir()))
        EXPECT_EQ(entry.path().filename().string().find("no_sidecar_out"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace corvanta::export_::job::testing
