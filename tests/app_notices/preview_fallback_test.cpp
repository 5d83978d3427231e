// A preview that fails to render: reopened on software decoding, then on the software renderer,
// then given up with one notice; failed reopens and missing clips; each reported once.
#include <cstdlib>
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/handlers/playback.h"
#include "app/state/app_shell_state.h"
#include "app/state/editor_view_state.h"
#include "app/state/export_session_state.h"
#include "app/state/playback_session.h"
#include "app/subscriptions.h"
#include "app/update.h"
#include "common/editor_window.h"
#include "common/log_capture.h"
#include "menu/native_menu.h"
#include "notices_fixture.h"
#include "ui/testing/harness.h"

namespace corvanta::app {
namespace {

using namespace notices_testing;

// One text for each class of error: the first is reported as opengl_error, the second as
// mpv_render_failed, and the third stands for an error of neither class.
constexpr const char* kGlFailure = "OpenGL error: glMapBufferRange failed";
constexpr const char* kMpvFailure = "mpv render failed: -1";
constexpr const char* kUnknownFailure = "something odd";

// What each pipeline's players render with, and what was opened.
struct Pipelines {
    // An unset error lets its pipeline render without failing. The errors are read at each render,
    // so a change reaches players that already exist.
    std::optional<std::string> hardware_gl, software_gl, software_renderer;  // render errors
    // When set, each open is still recorded and then fails with this text.
    std::optional<std::string> open_error;
    std::vector<PlayerOpenRequest> opened;
    std::vector<double> seeks;
    std::vector<bool> paused;
    int renders = 0;
};

// Plays one pipeline, fixed by the two flags at construction. The players of a test share one
// Pipelines, so the calls recorded there outlast the swap from a failing player to its
// replacement.
class PipelinePlayer final : public PlayerBackend {
public:
    PipelinePlayer(std::shared_ptr<Pipelines> p, bool sw_renderer, bool sw_decode)
        : p_(std::move(p)), sw_renderer_(sw_renderer), sw_decode_(sw_decode) {}
    void set_paused(bool paused) override { p_->paused.push_back(paused); }
    Status seek(double s) override {
        p_->seeks.push_back(s);
        return ok();
    }
    // Stays at 0 whatever was sought: a reopen that took its time from the old player would seek
    // to 0, not to the 5 seconds the test expects.
    double position() const override { return 0; }
    double duration() const override { return 20; }
    std::uint32_t width() const override { return 320; }
    std::uint32_t height() const override { return 240; }
    double fps() const override { return 30; }
    Result<std::optional<SharedVideoFrame>> render_frame() override {
        // Counted before the error is looked up, so failing renders count as well. The window test
        // waits on this number to know that a frame was asked for.
        ++p_->renders;
        // The renderer flag wins over the decode flag: a player opened with both meets the
        // software_renderer error, not software_gl.
        const auto& error = sw_renderer_ ? p_->software_renderer : sw_decode_ ? p_->software_gl : p_->hardware_gl;
        if (error) return fail(*error);
        // Success without a picture, which is neither a frame nor a failure.
        return std::optional<SharedVideoFrame>{};
    }
    std::vector<PlayerEvent> poll_events() override { return {}; }
    void set_volume(double) override {}
    void set_mute(bool) override {}
    bool software_renderer() const override { return sw_renderer_; }
    // The software renderer implies software decoding, even for a player built with the renderer
    // flag alone.
    bool software_decode() const override { return sw_decode_ || sw_renderer_; }

private:
    std::shared_ptr<Pipelines> p_;
    bool sw_renderer_, sw_decode_;
};

// Encoded on first use and reused by later tests; needs ffmpeg with libx264. A failed command is a
// non-fatal failure, so the path is returned even then and may name no file.
fs::path tiny_clip() {
    const fs::path out = test_home() / "ride.mp4";
    if (!fs::exists(out)) {
        const std::string cmd =
            "ffmpeg -v error -y -f lavfi -i testsrc2=size=160x120:rate=30 -t 1 -c:v libx264 "
            "-preset ultrafast -pix_fmt yuv420p '" +
            out.string() + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
    return out;
}

// A project with one clip at 10 s on the timeline whose media starts at 3 s, playhead at 12 s,
// playing on the default pipeline (OpenGL, hardware decoding).
struct Preview {
    std::shared_ptr<Pipelines> pipes = std::make_shared<Pipelines>();
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();

    AppState state(PlaybackState playback = PlaybackState::Playing, bool with_clip = true) const {
        AppState s = fresh_state();
        s.export_session.analytics = analytics;
        auto p = pipes;
        // Logs the request before looking at open_error, so opened counts attempts, not successes.
        // The lambda holds its own share of the pipelines and does not depend on the Preview
        // object.
        s.playback.open_player = [p](const PlayerOpenRequest& r) -> Result<VideoPlayer> {
            p->opened.push_back(r);
            if (p->open_error) return fail(*p->open_error);
            // The new player takes its flags from the request, so the pipeline asked for decides
            // which scripted error it meets next.
            return VideoPlayer(std::make_unique<PipelinePlayer>(p, r.software_renderer, r.software_decode));
        };
        timeline::Clip clip;
        clip.id = 7;
        clip.path = tiny_clip();
        clip.filename = "ride.mp4";
        clip.timeline_start = 10;
        clip.duration = 8;
        clip.source_in = 3;
        s.document.timeline.clips.push_back(clip);
        // Without this the clip still lies on the timeline; only the active id is unset.
        if (with_clip) s.document.active_clip = clip.id;
        // Built directly and not through open_player, so opened lists reopens only.
        s.playback.player = VideoPlayer(std::make_unique<PipelinePlayer>(pipes, false, false));
        // The clip covers 10 to 18 s on the timeline, so the playhead is 2 s into it, at second 5
        // of the media.
        s.playhead_time = 12;
        s.duration_seconds = 18;
        s.playback.state = playback;
        s.screen = Screen::Editor;
        return s;
    }
};

// Hands one frame tick straight to the handler, with no window or poll in between, so a test
// decides exactly how many renders are tried.
void tick(AppState& s) { handlers::playback::platforms::handle_playback_message(s, PlaybackMessage::VideoFrameTick{}); }

std::string notice(const AppState& s) { return s.editor.status_notice ? s.editor.status_notice->text : ""; }

// Finds the first event of that name, or null when there is none, which prop accepts. The pointer
// leads into the recorder's own events, so read it before further events are recorded.
const json::Value* event_props(const RecordingAnalytics& a, const std::string& name) {
    for (const auto& e : a.events)
        if (e.name == name) return &e.properties;
    return nullptr;
}
// A missing event, a missing key and a value that is not a string all read as "-", so the
// comparison fails instead of dereferencing null.
std::string prop(const json::Value* p, const char* key) {
    const json::Value* v = p ? p->find(key) : nullptr;
    return v && v->is_string() ? v->as_string() : "-";
}

TEST(PreviewFallback, DefaultPipelineFallsToSoftwareDecodingThenTheSoftwareRendererThroughTheApp) {
    test::LogCapture logs;
    Preview f;
    f.pipes->hardware_gl = kMpvFailure;
    f.pipes->software_gl = kMpvFailure;
    f.pipes->software_renderer = "software render failed";

    // The editor's own window, booted as the program boots it, from the project above; the
    // player's poll while it plays delivers the frames.
    auto app = corvanta::testing::editor_application();
    // The boot function refers to f, which is declared before the driver and so outlives it.
    app.boot = [&f] {
        menu::reset_menu_slots_for_test();
        AppState s = f.state();
        s.shell.show_legal_dialog = false;
        s.preferences.last_seen_version = "1.7.12";
        s.editor.tour_manager.mark_completed("welcome");
        s.editor.tour_manager.mark_completed("editor");
        // The message itself does nothing, but the first message is what installs the menu bar
        // checked after the pump.
        return std::pair{std::move(s), Task::done(Message::Noop{})};
    };
    ui::testing::AppDriver<AppState, Message> d(std::move(app), {1400, 900});
    d.pump();
    ASSERT_TRUE(d.state().shell.native_menu_installed);
    // Runs the window a millisecond at a time until the player was asked for its next frame.
    auto frame_tick = [&] {
        // Stops at the first new render, so each call shows a single step of the chain. After 200
        // ms without one it returns anyway, and the checks that follow fail.
        const int renders = f.pipes->renders;
        for (int ms = 0; ms < 200 && f.pipes->renders == renders; ++ms) d.advance(std::chrono::milliseconds(1));
    };

    frame_tick();
    ASSERT_EQ(f.pipes->opened.size(), 1u);
    EXPECT_TRUE(f.pipes->opened[0].software_decode);
    EXPECT_FALSE(f.pipes->opened[0].software_renderer);
    EXPECT_EQ(f.pipes->seeks, std::vector<double>{5.0}) << "trim-in 3 + (playhead 12 - start 10)";
    EXPECT_EQ(f.pipes->paused.back(), false) << "playing stays playing";
    EXPECT_TRUE(d.state().playback.software_decode);
    EXPECT_TRUE(d.state().playback.player->software_decode());
    // The whole list in order: the start of the reopened preview is recorded before the fallback
    // that led to it.
    EXPECT_EQ(f.analytics->names(), (std::vector<std::string>{"video_preview_started", "video_preview_decode_fallback"}));
    const json::Value* decode = event_props(*f.analytics, "video_preview_decode_fallback");
    EXPECT_EQ(prop(decode, "reason_kind"), "mpv_render_failed");
    EXPECT_EQ(prop(decode, "pipeline"), "linux_mpv");
    EXPECT_EQ(prop(decode, "source_extension"), "mp4");
    EXPECT_EQ(prop(event_props(*f.analytics, "video_preview_started"), "decode_mode"), "software");

    // The replacement decodes in software but still draws with OpenGL, so it now meets the
    // software_gl error.
    frame_tick();  // the reopened player fails the same way
    ASSERT_EQ(f.pipes->opened.size(), 2u);
    EXPECT_TRUE(f.pipes->opened[1].software_renderer);
    const json::Value* render = event_props(*f.analytics, "video_preview_render_fallback");
    EXPECT_EQ(prop(render, "fallback_from_render"), "opengl");
    EXPECT_EQ(prop(render, "fallback_to_render"), "software");
    EXPECT_EQ(prop(render, "decode_mode"), "software");
    EXPECT_EQ(logs.with_message("Windows video compatibility fallback enabled").size(), 2u);

    frame_tick();  // nothing is left after the software renderer
    EXPECT_EQ(notice(d.state()), "Video preview failed. Try updating your VM graphics tools or disabling 3D acceleration.");
    const auto renders = f.pipes->renders;
    const auto sequence = d.state().editor.status_notice->sequence;
    d.advance(std::chrono::seconds(1));  // the poll's ticks of a second
    EXPECT_EQ(f.pipes->renders, renders) << "a player that failed for good is not asked again";
    EXPECT_EQ(d.state().editor.status_notice->sequence, sequence) << "one notice, not one per tick";
    EXPECT_EQ(logs.with_message("Windows video render failed and compatibility fallback was unavailable").size(), 1u);
    EXPECT_EQ(f.pipes->opened.size(), 2u);
    EXPECT_TRUE(d.find("Video preview failed. Try updating your VM graphics tools or disabling 3D acceleration."));
    menu::reset_menu_slots_for_test();
}

// The error's class and the running pipeline decide together. An OpenGL error goes straight to the
// software renderer. An unknown error tries software decoding once, and gives up if that is
// already running. An mpv failure under software decoding still has the software renderer left.
TEST(PreviewFallback, DecisionByErrorClassAndPipeline) {
    struct Case {
        const char* name;
        bool start_software_decode;
        const char* error;
        int reopen;  // 0 none, 1 OpenGL with software decoding, 2 software renderer
    };
    const Case cases[] = {
        {"gl error on the default pipeline", false, kGlFailure, 2},
        {"readback on the default pipeline", false, "glClientWaitSync timed out", 2},
        {"unknown on hardware decoding", false, kUnknownFailure, 1},
        {"unknown on software decoding", true, kUnknownFailure, 0},
        {"mpv failure on software decoding", true, kMpvFailure, 2},
    };
    for (const auto& c : cases) {
        // The error is set on the starting pipeline only, so the player that replaces it would
        // render without failing.
        Preview f;
        (c.start_software_decode ? f.pipes->software_gl : f.pipes->hardware_gl) = c.error;
        AppState s = f.state(PlaybackState::Paused);
        // Replaces the player made by state(), which starts on hardware decoding in every case.
        s.playback.player = VideoPlayer(std::make_unique<PipelinePlayer>(f.pipes, false, c.start_software_decode));
        tick(s);
        ASSERT_EQ(f.pipes->opened.size(), c.reopen ? 1u : 0u) << c.name;
        if (c.reopen) {
            EXPECT_EQ(f.pipes->opened[0].software_renderer, c.reopen == 2) << c.name;
            // Holds for both targets: the software renderer is requested together with software
            // decoding.
            EXPECT_TRUE(f.pipes->opened[0].software_decode) << c.name;
            EXPECT_EQ(f.pipes->paused.back(), true) << c.name << ": paused stays paused";
            EXPECT_EQ(s.document.active_clip, std::optional<ClipId>(7)) << c.name;
            // The failed player is set aside here when its replacement takes over.
            EXPECT_TRUE(s.playback.retired_player) << c.name;
            // The flag in the state marks OpenGL with software decoding only. After a jump to the
            // software renderer it is false here, although the request asked for software
            // decoding.
            EXPECT_EQ(s.playback.software_decode, c.reopen == 1) << c.name;
            EXPECT_FALSE(s.editor.status_notice) << c.name;
        } else {
            EXPECT_EQ(notice(s), "Video preview failed. Try updating your VM graphics tools or disabling 3D acceleration.")
                << c.name;
            // Giving up with no reopen to try records no event, unlike a reopen that was tried and
            // failed.
            EXPECT_TRUE(f.analytics->events.empty()) << c.name;
        }
    }
}

TEST(PreviewFallback, BothReopensKeepTheClipsMirroring) {
    struct Case {
        bool h, v;
    };
    // In the first two cases the flags differ, so a request that swapped them would be caught; the
    // third checks that both are kept together.
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
        Preview f;
        f.pipes->hardware_gl = kMpvFailure;
        f.pipes->software_gl = kMpvFailure;
        AppState s = f.state();
        s.document.timeline.clips[0].flip_horizontal = c.h;
        s.document.timeline.clips[0].flip_vertical = c.v;
        tick(s);  // to software decoding
        tick(s);  // to the software renderer
        ASSERT_EQ(f.pipes->opened.size(), 2u);
        for (const auto& r : f.pipes->opened) {
            EXPECT_EQ(r.flip_horizontal, c.h) << c.h << c.v;
            EXPECT_EQ(r.flip_vertical, c.v) << c.h << c.v;
        }
        EXPECT_TRUE(f.pipes->opened[1].software_renderer);
    }
}

TEST(PreviewFallback, WithoutAnActiveClipNothingCanBeReopened) {
    Preview f;
    f.pipes->hardware_gl = kMpvFailure;
    // The failure is one that would otherwise lead to software decoding; only the missing active
    // clip rules the reopen out.
    AppState s = f.state(PlaybackState::Playing, false);
    tick(s);
    EXPECT_TRUE(f.pipes->opened.empty());
    EXPECT_EQ(notice(s), "Video preview failed. Try updating your VM graphics tools or disabling 3D acceleration.");
}

TEST(PreviewFallback, AFailingReopenIsReportedOnceWithBothErrorClasses) {
    test::LogCapture logs;
    Preview f;
    f.pipes->hardware_gl = kGlFailure;
    f.pipes->open_error = "mpv render failed: could not create context";
    AppState s = f.state();
    // The first tick fails to render, asks for the software renderer and is refused. The other
    // three must add no open, event or log entry.
    for (int i = 0; i < 4; ++i) tick(s);
    EXPECT_EQ(f.pipes->opened.size(), 1u);
    EXPECT_EQ(notice(s),
              "Video preview failed in Windows compatibility mode. Try updating Parallels Tools/Desktop or converting "
              "this video to H.264.");
    // The full list again: no fallback event appears, because no fallback took effect.
    ASSERT_EQ(f.analytics->names(), std::vector<std::string>{"video_preview_failed"});
    const json::Value* failed = event_props(*f.analytics, "video_preview_failed");
    EXPECT_EQ(prop(failed, "reason_kind"), "opengl_error");
    // The two kinds have different sources: reason_kind classes the render error that began it,
    // fallback_error_kind the opener's error.
    EXPECT_EQ(prop(failed, "fallback_error_kind"), "mpv_render_failed");
    // Backend and decode mode describe the pipeline that was attempted, not the OpenGL player
    // still in place.
    EXPECT_EQ(prop(failed, "render_backend"), "software");
    EXPECT_EQ(prop(failed, "decode_mode"), "software");
    EXPECT_EQ(logs.with_message("Windows video compatibility fallback failed").size(), 1u);
    EXPECT_TRUE(s.playback.player) << "the failing player stays";
    // The player keeps the render error that began the fallback; the opener's error does not
    // replace it.
    EXPECT_EQ(s.playback.player->render_failure(), std::optional<std::string>(kGlFailure));
}

}  // namespace
}  // namespace corvanta::app
