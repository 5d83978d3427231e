// The preview player on generated clips: opening, seeking, frames of both back-ends, bad input.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <epoxy/egl.h>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <mpv/client.h>
#include <thread>

#include "gpu/context.h"
#include "video/clips.h"
#include "video/mpv/driver_check.h"
#include "video/mpv/filters.h"
#include "video/mpv/renderer.h"
#include "video/mpv/video.h"

namespace corvanta::video::mpv {
namespace {

using namespace std::chrono_literals;

PlayerOptions quiet() { return PlayerOptions{"null"}; }

using Opener = Result<std::unique_ptr<MpvVideo>> (*)(std::string_view, bool, int, const PlayerOptions&);

// The two wrappers give both back-ends the one signature of Opener, so a plain function pointer
// can be the test parameter.
Result<std::unique_ptr<MpvVideo>> open_software(std::string_view url, bool hwdec_off, int rotation, const PlayerOptions& o) {
    return MpvVideo::create_software(url, hwdec_off, rotation, o);
}
Result<std::unique_ptr<MpvVideo>> open_gl(std::string_view url, bool hwdec_off, int rotation, const PlayerOptions& o) {
    return MpvVideo::create(url, hwdec_off, rotation, o);
}

// Renders until a frame satisfying `want` arrives (or 10 s pass); the last frame rendered.
FrameBytes render_until(MpvVideo& v, const std::function<bool(const MpvVideo&)>& want) {
    // Stays empty if no picture arrives or the first render fails. The last picture is also
    // returned when `want` never held, so a caller that depends on the condition has to check it
    // again.
    FrameBytes last;
    auto until = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < until) {
        // The result has two layers: an error, which ends the wait, or success that may still
        // carry no new picture.
        auto f = v.render_frame();
        EXPECT_TRUE(f) << (f ? "" : f.error().message);
        if (!f) return last;
        (void)v.poll_events();
        // Events were polled just before, so `want` sees an up-to-date player, and it is asked
        // only when a picture has arrived.
        if (*f) {
            last = *f;
            if (want(v)) return last;
        }
        std::this_thread::sleep_for(2ms);
    }
    return last;
}

// At 30 fps pictures are 0.033 s apart, so a tolerance of 0.02 s accepts the wanted one and not
// its neighbours. No position yet counts as not near.
bool near_position(const MpvVideo& v, double t) {
    auto p = v.frame_position();
    return p && std::fabs(*p - t) < 0.02;
}

// The parameter is the function that opens the player, so each TEST_P runs once per back-end.
class PlayerBackends : public ::testing::TestWithParam<Opener> {};

TEST_P(PlayerBackends, OpensPausedSeeksExactlyAndMatchesFfmpegDecode) {
    auto clip = test::generated_clip(1920, 1080, 10);
    ASSERT_FALSE(clip.empty());
    auto v = GetParam()(path_to_file_url(clip.string()), true, 0, quiet());
    ASSERT_TRUE(v) << v.error().message;
    auto& p = **v;
    // The clip's properties are known as soon as opening returns, before any frame is rendered.
    EXPECT_NEAR(p.duration_seconds(), 10.0, 0.05);
    EXPECT_EQ(p.width(), 1920u);
    EXPECT_EQ(p.height(), 1080u);
    EXPECT_NEAR(p.fps(), 30.0, 1e-6);
    EXPECT_TRUE(p.paused());

    ASSERT_TRUE(render_until(p, [](const MpvVideo&) { return true; }));  // the first frame, shown at load
    ASSERT_TRUE(p.seek(5s));
    EXPECT_EQ(p.position(), 5s);  // at once, before any event
    auto frame = render_until(p, [](const MpvVideo& v) { return near_position(v, 5.0); });
    ASSERT_TRUE(frame);
    // libmpv reports the seek target as its position before the sought frame is decoded, so a redraw
    // of the old picture may still carry 5.0: take whatever arrives in the next moment too.
    for (auto until = std::chrono::steady_clock::now() + 300ms; std::chrono::steady_clock::now() < until;) {
        // Keeps the newest picture; a render that brings nothing leaves the earlier one in place.
        if (auto f = p.render_frame(); f && *f) frame = *f;
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(near_position(p, 5.0)) << p.frame_position().value_or(-1);
    // Rows are packed without padding, 4 bytes a pixel.
    ASSERT_EQ(frame->size(), 1920u * 1080u * 4u);
    auto reference = test::ffmpeg_frame_bgra(clip, 5.0);
    // A mean over the colour bytes lets small rounding differences between two colour conversions
    // pass, while a different picture should move it much further.
    EXPECT_LT(test::mean_abs_diff_bgr(*frame, reference), 3.0);
    bool opaque = true;
    // Alpha is the fourth byte of each pixel. The results are gathered into one flag because a
    // check inside the loop could report a failure for each of two million pixels.
    for (std::size_t i = 3; i < frame->size(); i += 4) opaque = opaque && (*frame)[i] == 255;
    EXPECT_TRUE(opaque);
    EXPECT_EQ(p.position(), 5s);
}

// All three angles are the same quarter turn: -270 + 360 and 450 - 360 are both 90. The size
// reported is the one on screen, so 640 x 360 becomes 360 x 640.
TEST_P(PlayerBackends, RotationExchangesTheDisplaySize) {
    auto clip = test::generated_clip(640, 360, 1);
    for (int rotation : {90, -270, 450}) {
        auto v = GetParam()(path_to_file_url(clip.string()), true, rotation, quiet());
        ASSERT_TRUE(v) << v.error().message;
        EXPECT_EQ((*v)->width(), 360u) << rotation;
        EXPECT_EQ((*v)->height(), 640u) << rotation;
        EXPECT_EQ((*v)->render_size(), std::make_pair(360u, 640u));
    }
}

// A white top-left corner over black, turned a quarter anticlockwise as a player shows it (270
// clockwise, the turn the editor reads): held in the file's header, or only in its pictures. Each
// back-end shows the corner at the bottom left of the upright frame, where the export puts it.
TEST_P(PlayerBackends, ATurnedClipShowsItsCornerWhereTheTurnPutsIt) {
    // The white box covers 64 x 48 pixels of a 256 x 144 picture, so its place and its shape both
    // show which way the picture was turned.
    const auto dir = test::scratch_dir();
    const auto plain = dir / "corner_256x144.mp4";
    ASSERT_TRUE(test::run_ffmpeg({"-f", "lavfi", "-i",
                                  "color=c=black:size=256x144:rate=30:duration=1,drawbox=x=0:y=0:w=64:h=48:color=white:t=fill",
                                  "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", plain.string()}));
    // The first kind stores the turn as stream metadata, the second as a display orientation
    // message inside the H.264 stream. Both are added while copying, so the coded pixels
    // themselves stay unturned.
    const std::pair<const char*, std::vector<std::string>> kinds[] = {
        {"header", {"-metadata:s:v:0", "rotate=90"}},
        {"pictures", {"-bsf:v", "h264_metadata=display_orientation=insert:rotate=90"}},
    };
    for (const auto& [kind, options] : kinds) {
        SCOPED_TRACE(kind);
        const auto turned = dir / fmt::format("corner_turned_{}.mp4", kind);
        std::vector<std::string> args{"-i", plain.string(), "-c", "copy"};
        // The options have to stand between the input and the output name, because ffmpeg applies
        // them to the file that follows.
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(turned.string());
        ASSERT_TRUE(test::run_ffmpeg(args));
        auto v = GetParam()(path_to_file_url(turned.string()), true, 270, quiet());
        ASSERT_TRUE(v) << v.error().message;
        auto& p = **v;
        ASSERT_EQ(p.render_size(), std::make_pair(144u, 256u));
        // The first frames drawn may be black, before the picture.
        FrameBytes frame;
        // The inner wait accepts any picture, so this loop keeps asking until one has a bright
        // pixel. It also ends on an empty frame, since the inner wait has then already used its
        // own time or failed.
        for (auto until = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < until;) {
            frame = render_until(p, [](const MpvVideo&) { return true; });
            bool lit = false;
            // Starting at 1 with steps of 4 reads the green byte of each BGRA pixel; testing
            // `frame` first keeps an empty one from being dereferenced.
            for (std::size_t i = 1; frame && i < frame->size(); i += 4) lit = lit || (*frame)[i] > 200;
            if (!frame || lit) break;
        }
        ASSERT_TRUE(frame);
        ASSERT_EQ(frame->size(), 144u * 256u * 4u);
        // The green byte of a pixel well inside each corner of the 144 x 256 frame.
        const auto green = [&](int x, int y) { return int((*frame)[(std::size_t(y) * 144 + x) * 4 + 1]); };
        // A quarter turn anticlockwise takes (x, y) to (y, 255 - x), so the box lands on x 0 to 47
        // and y 192 to 255, which holds (20, 230). Turned the other way it would cover (124, 20),
        // and unturned it would stay at the top left, so the dark corners catch a wrong turn.
        EXPECT_GT(green(20, 230), 200) << "bottom left";
        EXPECT_LT(green(20, 20), 50) << "top left";
        EXPECT_LT(green(124, 230), 50) << "bottom right";
        EXPECT_LT(green(124, 20), 50) << "top right";
    }
}

// The names are chosen by index, so they hold only while the software opener stays first in the
// list.
INSTANTIATE_TEST_SUITE_P(Backends, PlayerBackends, ::testing::Values(&open_software, &open_gl),
                         [](const auto& info) { return info.index == 0 ? "Software" : "OpenGl"; });

// Covers three stages of failure: a URL that is refused, a file that is not there, and a file that
// is there but holds no video. The last two share a prefix.
TEST(Player, BadInputFailsWithOneText) {
    auto bad_url = MpvVideo::create_software("https://example.com/x.mp4", true, 0, quiet());
    ASSERT_FALSE(bad_url);
    EXPECT_EQ(bad_url.error().message, "Invalid file URL - must be file:// scheme");

    auto missing = MpvVideo::create_software(path_to_file_url((test::scratch_dir() / "missing.mp4").string()), true, 0, quiet());
    ASSERT_FALSE(missing);
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the text free.
    EXPECT_EQ(missing.error().message.rfind("Error loading file: ", 0), 0u) << missing.error().message;

    auto junk = test::scratch_dir() / "junk.mp4";
    // The unnamed stream is destroyed at the end of this statement, so the text is written out
    // before the player opens the file.
    std::ofstream(junk) << "this is not a video at all\n";
    auto unplayable = MpvVideo::create_software(path_to_file_url(junk.string()), true, 0, quiet());
    ASSERT_FALSE(unplayable);
    EXPECT_EQ(unplayable.error().message.rfind("Error loading file: ", 0), 0u) << unplayable.error().message;
}

// A 360 recording is shown as its two lenses side by side: a file without two lens streams says
// so instead of mpv's "loading failed".
TEST(Player, ARecordingWithoutTwoLensStreamsSaysWhy) {
    const auto one = test::scratch_dir() / "VID_one_lens.insv";
    // The container is named with -f mp4 because ffmpeg cannot tell it from the .insv extension.
    // That extension is what makes the player ask for two video tracks, of which this file has
    // one.
    const std::string cmd =
        "ffmpeg -v error -y -f lavfi -i testsrc2=size=256x256:rate=30 -t 1 -c:v libx264 -preset ultrafast "
        "-pix_fmt yuv420p -f mp4 '" +
        one.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    auto opened = MpvVideo::create_software(path_to_file_url(one.string()), true, 0, quiet());
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().message, "the recording holds one lens stream; a 360 recording needs two");
}

// The clip named in the list exists, so a failure to open is not due to a missing entry.
TEST(Player, ConcatListNamedMp4DoesNotOpenOtherFiles) {
    auto clip = test::generated_clip(640, 360, 1);
    auto list = test::scratch_dir() / "list.mp4";
    // ffmpeg recognises a concat list by this first line, whatever the file is called.
    std::ofstream(list) << "ffconcat version 1.0\nfile '" << clip.string() << "'\n";
    auto v = MpvVideo::create_software(path_to_file_url(list.string()), true, 0, quiet());
    EXPECT_FALSE(v) << "a concat list played " << clip;
}

// The turn, the flips and the scale all end up in one filter chain, so each change has to keep
// what the others put there. The clip shows as 1520 x 2704 after its quarter turn.
TEST(Player, OutputSizeAndFlipsShareOneChain) {
    auto clip = test::generated_clip(2704, 1520, 1);
    auto v = MpvVideo::create_software(path_to_file_url(clip.string()), true, 90, quiet());
    ASSERT_TRUE(v) << v.error().message;
    auto& p = **v;
    ASSERT_EQ(p.width(), 1520u);
    p.set_flip(true, false);
    // The flips are reported as the filters apply them: the horizontal flip asked for is a
    // vertical one on the unturned picture.
    EXPECT_EQ(p.current_flips(), std::make_pair(false, true));
    // Narrower than the limit: nothing changes.
    EXPECT_EQ(p.set_output_size(2560), std::make_pair(1520u, 2704u));
    // 2704 * 1000 / 1520 is 1778.9, cut to 1778. The limit applies to the width on screen, after
    // the turn.
    EXPECT_EQ(p.set_output_size(1000), std::make_pair(1000u, 1778u));
    EXPECT_EQ(p.current_flips(), std::make_pair(false, true));
    EXPECT_EQ(p.render_size(), std::make_pair(1000u, 1778u));
    EXPECT_EQ(p.width(), 1520u);  // the loaded size stays
    auto frame = render_until(p, [](const MpvVideo&) { return true; });
    ASSERT_TRUE(frame);
    // 1000 pixels make 4000 bytes, although the software renderer's stride for that width is 4032:
    // the frame handed out has no row padding.
    EXPECT_EQ(frame->size(), 1000u * 1778u * 4u);
    p.set_flip(false, false);
    EXPECT_EQ(p.current_flips(), std::make_pair(false, false));
    // Removing the flips must leave the scale entry, or the picture would go back to its loaded
    // size.
    EXPECT_NE(p.filter_chain().find("scale"), std::string::npos) << p.filter_chain();
}

TEST(Player, LandscapeClipScalesTo2560By1440) {
    auto clip = test::generated_clip(3840, 2160, 1);
    auto v = MpvVideo::create_software(path_to_file_url(clip.string()), true, 0, quiet());
    ASSERT_TRUE(v) << v.error().message;
    // The width drops to two thirds, and 2160 * 2 / 3 = 1440 keeps the shape.
    EXPECT_EQ((*v)->set_output_size(2560), std::make_pair(2560u, 1440u));
    EXPECT_NE((*v)->filter_chain().find("2560"), std::string::npos) << (*v)->filter_chain();
}

// A clip wider than 2560 is scaled down on opening. One that fits and is not mirrored must leave
// the chain empty, so that no filter runs without need.
TEST(ClipOpener, CapsTheWidthAndMirrorsOnlyWhenAsked) {
    struct Case {
        int w, h;
        bool flip_h, flip_v;
        std::pair<std::uint32_t, std::uint32_t> size;
        bool filters;  // whether the filter chain was touched
    };
    // The second clip sits exactly on the limit and must not get a scale entry; the third is
    // small, so its chain comes from the flip alone.
    const Case cases[] = {
        {3840, 2160, false, false, {2560, 1440}, true},
        {2560, 1440, false, false, {2560, 1440}, false},
        {640, 360, true, false, {640, 360}, true},
    };
    for (const Case& c : cases) {
        const auto clip = test::generated_clip(c.w, c.h, 1);
        for (bool software : {true, false}) {
            auto v = software ? MpvVideo::open_clip_software(clip, c.flip_h, c.flip_v, 0, quiet())
                              : MpvVideo::open_clip(clip, c.flip_h, c.flip_v, 0, true, quiet());
            ASSERT_TRUE(v) << v.error().message;
            EXPECT_EQ((*v)->render_size(), c.size) << c.w;
            EXPECT_EQ((*v)->filter_chain().empty(), !c.filters) << c.w << " " << (*v)->filter_chain();
            // Without a turn the flips come back as they were asked for, unlike at 90 degrees.
            EXPECT_EQ((*v)->current_flips(), std::make_pair(c.flip_h, c.flip_v));
            if (software) {
                EXPECT_TRUE((*v)->is_software());
            }
        }
    }
}

// Opening by path must fail with the same text as opening by URL, so a caller can show either
// message.
TEST(ClipOpener, AMissingFileGivesTheConstructorsText) {
    const auto missing = test::scratch_dir() / "no-such-clip.mp4";
    auto opened = MpvVideo::open_clip_software(missing, false, false, 0, quiet());
    auto created = MpvVideo::create_software(path_to_file_url(missing.string()), true, 0, quiet());
    ASSERT_FALSE(opened);
    ASSERT_FALSE(created);
    EXPECT_EQ(opened.error().message, created.error().message);
    EXPECT_FALSE(MpvVideo::open_clip(missing, true, true, 90, false, quiet()));
}

TEST(Player, PlaysToTheEndAndReportsPositionChanges) {
    auto clip = test::generated_clip(640, 360, 1);
    auto v = MpvVideo::create_software(path_to_file_url(clip.string()), true, 0, quiet());
    ASSERT_TRUE(v) << v.error().message;
    auto& p = **v;
    // At four times the speed, 0.8 s of the clip takes about 0.2 s of real time.
    ASSERT_TRUE(p.set_speed(4.0));
    p.set_paused(false);
    EXPECT_FALSE(p.paused());
    // The returned picture is not needed; the wait also ends on its time limit, so the position is
    // checked again below.
    render_until(p, [](const MpvVideo& v) { return v.position_seconds() > 0.8; });
    EXPECT_GT(p.position_seconds(), 0.8);
    EXPECT_TRUE(p.set_volume(50));
    EXPECT_TRUE(p.set_muted(true));
}

// A recording cut short keeps the index of its whole length: a seek past its data lands at the
// declared end with the player at its end of file, and the next seek clears that.
TEST(Player, ASeekPastTheDataOfAClipCutShortReportsTheEnd) {
    // The faststart flag puts the index ahead of the picture data, so cutting the tail leaves the
    // index whole. With the index at the end, the cut would remove it and the file could not be
    // opened.
    const auto whole = test::scratch_dir() / "cut_short_whole.mp4";
    const std::string cmd =
        "ffmpeg -v error -y -f lavfi -i testsrc=size=160x120:rate=30 -t 20 -c:v libx264 -preset ultrafast "
        "-g 30 -pix_fmt yuv420p -movflags +faststart '" +
        whole.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const auto cut = test::scratch_dir() / "cut_short.mp4";
    std::filesystem::copy_file(whole, cut, std::filesystem::copy_options::overwrite_existing);
    // Keeps the first 30 % of the bytes, so the data ends well before the 15 s sought below but
    // reaches past 1 s. Multiplying before dividing avoids losing the fraction in whole numbers.
    std::filesystem::resize_file(cut, std::filesystem::file_size(cut) * 3 / 10);
    auto v = MpvVideo::create_software(path_to_file_url(cut.string()), true, 0, quiet());
    ASSERT_TRUE(v) << v.error().message;
    auto& p = **v;
    // The length comes from the index and so is still the full one.
    EXPECT_NEAR(p.duration_seconds(), 20.0, 0.1);

    // Renders and polls until the seek is over or 10 s pass, always at least once, since the
    // player's state moves on only as its events are handled.
    const auto settle = [&] {
        const auto until = std::chrono::steady_clock::now() + 10s;
        do {
            (void)p.render_frame();
            (void)p.poll_events();
            std::this_thread::sleep_for(5ms);
        } while (p.seeking() && std::chrono::steady_clock::now() < until);
        // Another 20 polls, about 100 ms, take in an end-of-file report that arrives after the
        // seek itself has finished.
        for (int i = 0; i < 20; ++i, std::this_thread::sleep_for(5ms)) (void)p.poll_events();
    };
    ASSERT_TRUE(p.seek(std::chrono::seconds(15)));
    // No event has been handled since the seek, so the end is not reported yet.
    EXPECT_FALSE(p.eof_reached());
    settle();
    EXPECT_TRUE(p.eof_reached());
    EXPECT_GT(p.position_seconds(), 14.0);  // not where the data ends

    ASSERT_TRUE(p.seek(std::chrono::seconds(1)));
    // The seek itself clears the flag, before any polling; the check after settling shows that it
    // stays clear.
    EXPECT_FALSE(p.eof_reached());
    settle();
    EXPECT_FALSE(p.eof_reached());
    EXPECT_NEAR(p.position_seconds(), 1.0, 0.05);
}

// While the clip plays, the picture handed back can lag behind the newest render: the one after
// the fourth render is the one handed back after the second. Its position has to lag with it, or
// the caller would date the picture wrongly.
TEST(GlRenderer, FourthRenderWhilePlayingReturnsTheSecondAndATimedOutFenceKeepsTheFrame) {
    auto clip = test::generated_clip(640, 360, 10);
    auto v = MpvVideo::create(path_to_file_url(clip.string()), true, 0, quiet());
    ASSERT_TRUE(v) << v.error().message;
    auto& p = **v;
    // The cast is valid only because `create` makes the OpenGL back-end; a player from
    // create_software must not be cast this way.
    auto& gl = static_cast<MpvRenderer&>(p.backend());
    // Returns the next picture together with its position, read at once so that the two belong
    // together. The 70 ms cover two pictures at 33 ms each, and the rising render count shows that
    // a new render took place.
    auto next = [&] {
        std::this_thread::sleep_for(70ms);  // a couple of frames at 30 fps: each render shows a new one
        auto before = gl.render_count();
        auto f = render_until(p, [&](const MpvVideo&) { return gl.render_count() > before; });
        return std::make_pair(f, p.frame_position());
    };
    auto first = next();
    ASSERT_TRUE(first.first);
    p.set_paused(false);
    auto second = next();
    auto third = next();
    auto fourth = next();
    // Each step has to cause exactly one render, otherwise "second" and "fourth" would not mean
    // what the comparison needs.
    ASSERT_EQ(gl.render_count(), 4u);
    ASSERT_TRUE(second.first && fourth.first);
    EXPECT_EQ(*fourth.first, *second.first);
    EXPECT_EQ(fourth.second, second.second);
    // Had the clip stood still, the second and fourth pictures would be equal for any lag.
    EXPECT_NE(third.second, second.second) << "the clip did not move while playing";

    // Makes the wait for the GPU end as timed out. The player then repeats the last picture with
    // its old position instead of failing or returning nothing.
    gl.inject_fence_outcome(FenceOutcome::TimedOut);
    auto fifth = next();
    ASSERT_TRUE(fifth.first);
    EXPECT_EQ(*fifth.first, *fourth.first);
    EXPECT_EQ(fifth.second, fourth.second);
}

// The first context plays the part of a window's own. Opening, rendering, resizing and closing a
// player must each hand it back, because GL calls go to whichever context is current on the
// thread.
TEST(GlRenderer, CallerContextIsCurrentAgainAfterEveryCall) {
    auto window_like = gpu::HeadlessContext::create();
    ASSERT_TRUE(window_like) << window_like.error().message;
    // Creating the headless context leaves it current, and its handle is what every later check
    // compares with.
    const EGLContext caller = eglGetCurrentContext();
    ASSERT_NE(caller, EGL_NO_CONTEXT);
    auto clip = test::generated_clip(640, 360, 1);
    {
        // The inner scope destroys the player while the caller's context still exists, so the last
        // check covers the destructor too.
        auto v = MpvVideo::create(path_to_file_url(clip.string()), true, 0, quiet());
        ASSERT_TRUE(v) << v.error().message;
        EXPECT_EQ(eglGetCurrentContext(), caller);
        ASSERT_TRUE(render_until(**v, [](const MpvVideo&) { return true; }));
        EXPECT_EQ(eglGetCurrentContext(), caller);
        (void)(*v)->set_output_size(320);
        EXPECT_EQ(eglGetCurrentContext(), caller);
    }
    EXPECT_EQ(eglGetCurrentContext(), caller);
}

}  // namespace
}  // namespace corvanta::video::mpv

namespace corvanta::video::mpv {
namespace {

// The renderer is made without a clip, so the property read is the setting requested, not the
// decoder a file ended up with.
TEST(PlayerOptionsTest, HardwareDecodingFollowsTheFlag) {
    for (bool off : {true, false}) {
        auto r = SoftwareRenderer::create(64, 64, off, quiet());
        ASSERT_TRUE(r) << r.error().message;
        // mpv allocates this string and the caller has to release it with mpv_free; it is null if
        // the property cannot be read.
        char* hwdec = mpv_get_property_string((*r)->player(), "hwdec");
        ASSERT_NE(hwdec, nullptr);
        // "auto-copy" brings decoded pictures back to main memory, where a software renderer can
        // read them. EXPECT is used so that the string is still freed after a mismatch.
        EXPECT_STREQ(hwdec, off ? "no" : "auto-copy");
        mpv_free(hwdec);
        EXPECT_EQ((*r)->hwdec_off(), off);
    }
}

}  // namespace
}  // namespace corvanta::video::mpv
