#pragma once
// A preview player driven by the test: it reports the position the test sets, records pauses and
// seeks, and hands out the frames and events queued for it.
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "app/player/video_player.h"

namespace corvanta::testing {

struct ScriptedPlayerLog {
    std::vector<bool> paused_calls;
    std::vector<double> seeks;
    double volume = -1;
    bool muted = false;
    double speed = 1;
    bool refuse_speed = false;
    // When set, the players report this media time (the test moves it as playback would) and
    // seeks move it.
    std::optional<double> media_time;
};

class ScriptedPlayer final : public app::PlayerBackend {
public:
    ScriptedPlayer(double duration, std::uint32_t w, std::uint32_t h, double fps,
                   std::shared_ptr<ScriptedPlayerLog> log = std::make_shared<ScriptedPlayerLog>())
        : duration_(duration), w_(w), h_(h), fps_(fps), log_(std::move(log)) {}

    double pos = 0;
    std::deque<app::SharedVideoFrame> frames;
    std::deque<app::PlayerEvent> events;
    bool seek_moves_position = true;
    bool seeking_now = false;  // what the player answers to "has the last seek produced its picture"
    // Where the file's data ends when it ends before its length: a seek past it lands at the
    // length with the player at its end, as libmpv does.
    std::optional<double> readable_end;
    // A seek this little past the data stops on the last frame instead, without the end reached.
    double stops_short_within = 0;
    bool at_end_now = false;

    void set_paused(bool p) override { log_->paused_calls.push_back(p); }
    Status seek(double s) override {
        log_->seeks.push_back(s);
        const bool short_stop = readable_end && s > *readable_end && s <= *readable_end + stops_short_within;
        at_end_now = readable_end && s > *readable_end && !short_stop;
        // libmpv stops a frame before the last indexed one there.
        const double landed = short_stop ? *readable_end - 1.0 / fps_ : at_end_now ? duration_ : s;
        if (seek_moves_position) pos = landed;
        if (seek_moves_position && log_->media_time) log_->media_time = landed;
        return ok();
    }
    bool seeking() const override { return seeking_now; }
    bool at_end() const override { return at_end_now; }
    double position() const override { return log_->media_time.value_or(pos); }
    double duration() const override { return duration_; }
    std::uint32_t width() const override { return w_; }
    std::uint32_t height() const override { return h_; }
    double fps() const override { return fps_; }
    Result<std::optional<app::SharedVideoFrame>> render_frame() override {
        if (frames.empty()) return std::optional<app::SharedVideoFrame>{};
        auto f = frames.front();
        frames.pop_front();
        return std::optional<app::SharedVideoFrame>{f};
    }
    std::vector<app::PlayerEvent> poll_events() override {
        std::vector<app::PlayerEvent> out(events.begin(), events.end());
        events.clear();
        return out;
    }
    void set_volume(double v) override { log_->volume = v; }
    void set_mute(bool m) override { log_->muted = m; }
    std::optional<double> speed() const override { return log_->speed; }
    Status set_speed(double s) override {
        if (log_->refuse_speed) return fail("property unavailable");
        log_->speed = s;
        return ok();
    }

private:
    double duration_;
    std::uint32_t w_, h_;
    double fps_;
    std::shared_ptr<ScriptedPlayerLog> log_;
};

// A player of the given size and state, for tests that only need one to exist.
inline app::VideoPlayer scripted_video_player(bool paused, std::uint32_t w, std::uint32_t h, double duration = 10) {
    app::VideoPlayer p(std::make_unique<ScriptedPlayer>(duration, w, h, 30));
    p.set_paused(paused);
    return p;
}

// The scripted backend inside a player the state holds.
inline ScriptedPlayer& scripted(app::VideoPlayer& p) { return static_cast<ScriptedPlayer&>(p.backend()); }

}  // namespace corvanta::testing
