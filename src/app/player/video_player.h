#pragma once
// The preview player of the active clip as the handlers see it: a player back-end behind a small
// interface (the libmpv player in the program, scripted players in tests) and the cached reads the
// views and subscriptions need every pass.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/result.h"

namespace corvanta::app {

// One rendered preview picture: B, G, R, A bytes, rows tightly packed, top row first; the bytes
// are shared with the player that drew them.
struct VideoFrame {
    std::uint32_t width = 0, height = 0;
    std::shared_ptr<const std::vector<std::uint8_t>> bgra;
    std::optional<double> position;  // media time of the picture, when the player reported it
};
using SharedVideoFrame = std::shared_ptr<const VideoFrame>;

// DecodeError: the player's decoder met bad data in the file.
enum class PlayerEvent : std::uint8_t { NewFrame, EndOfFile, DecodeError };

class PlayerBackend {
public:
    virtual ~PlayerBackend() = default;
    virtual void set_paused(bool paused) = 0;
    // Absolute, exact seek to a media time in seconds.
    virtual Status seek(double seconds) = 0;
    // True while the last seek has not produced its picture yet. Players that cannot tell answer
    // false and are judged by their position.
    [[nodiscard]] virtual bool seeking() const { return false; }
    // True while the player stands at the end of what it could read: a seek past it landed
    // there, not at its target. Players that cannot tell answer false.
    [[nodiscard]] virtual bool at_end() const { return false; }
    // Cached media position in seconds, never negative.
    [[nodiscard]] virtual double position() const = 0;
    [[nodiscard]] virtual double duration() const = 0;
    [[nodiscard]] virtual std::uint32_t width() const = 0;
    [[nodiscard]] virtual std::uint32_t height() const = 0;
    [[nodiscard]] virtual double fps() const = 0;
    // A new picture since the last call, nothing when there is none, or the renderer's error.
    virtual Result<std::optional<SharedVideoFrame>> render_frame() = 0;
    virtual std::vector<PlayerEvent> poll_events() = 0;
    virtual void set_volume(double percent) = 0;
    virtual void set_mute(bool muted) = 0;
    // The playback speed (1 is normal); players without the control answer nothing and refuse.
    [[nodiscard]] virtual std::optional<double> speed() const { return std::nullopt; }
    virtual Status set_speed(double) { return fail("this player has no speed control"); }
    // The pipeline the player runs: libmpv's software renderer, and decoding in software.
    [[nodiscard]] virtual bool software_renderer() const { return false; }
    [[nodiscard]] virtual bool software_decode() const { return false; }
    // Mirrors the picture (both flags as the clip holds them); players without mirroring ignore it.
    virtual void set_flip(bool /*horizontal*/, bool /*vertical*/) {}
    // Has `changed` called (from any thread) whenever render_frame or poll_events may have
    // something new. False for players that cannot tell: those are polled.
    virtual bool listen(std::function<void()> /*changed*/) { return false; }
};

// Raised from the player's threads when it may have something new; the editor's subscription waits
// on it instead of polling a player at rest.
class PlayerWake {
public:
    void raise() {
        {
            std::lock_guard lock(mutex_);
            ++raised_;
        }
        cv_.notify_all();
    }
    // Calls `changed` once, then again after each raise, until `stop`.
    void run(std::stop_token stop, const std::function<void()>& changed) {
        std::unique_lock lock(mutex_);
        std::uint64_t seen = raised_;
        lock.unlock();
        changed();  // whatever came before the wait began
        lock.lock();
        while (cv_.wait(lock, stop, [&] { return raised_ != seen; })) {
            seen = raised_;
            lock.unlock();
            changed();
            lock.lock();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable_any cv_;
    std::uint64_t raised_ = 0;  // guarded by mutex_
};

class VideoPlayer {
public:
    // A player with nothing loaded.
    VideoPlayer();
    explicit VideoPlayer(std::unique_ptr<PlayerBackend> backend);

    [[nodiscard]] bool paused() const { return paused_; }
    void set_paused(bool paused) {
        backend_->set_paused(paused);
        paused_ = paused;
    }
    Status seek(double seconds) { return backend_->seek(seconds); }
    [[nodiscard]] bool seeking() const { return backend_->seeking(); }
    [[nodiscard]] bool at_end() const { return backend_->at_end(); }
    [[nodiscard]] double position() const { return backend_->position(); }
    [[nodiscard]] double duration() const { return backend_->duration(); }
    [[nodiscard]] std::uint32_t width() const { return backend_->width(); }
    [[nodiscard]] std::uint32_t height() const { return backend_->height(); }
    [[nodiscard]] double fps() const { return backend_->fps(); }
    Result<std::optional<SharedVideoFrame>> render_frame() { return backend_->render_frame(); }
    std::vector<PlayerEvent> poll_events() { return backend_->poll_events(); }
    void set_volume(double percent) { backend_->set_volume(percent); }
    void set_mute(bool muted) { backend_->set_mute(muted); }
    [[nodiscard]] std::optional<double> speed() const { return backend_->speed(); }
    Status set_speed(double speed) { return backend_->set_speed(speed); }
    void set_flip(bool horizontal, bool vertical) { backend_->set_flip(horizontal, vertical); }

    PlayerBackend& backend() { return *backend_; }
    // Raised when the player may have something new; none for a player that must be polled.
    [[nodiscard]] const std::shared_ptr<PlayerWake>& wake() const { return wake_; }
    [[nodiscard]] bool software_renderer() const { return backend_->software_renderer(); }
    [[nodiscard]] bool software_decode() const { return backend_->software_decode(); }

    // A player whose rendering failed for good draws nothing more and keeps the error.
    void mark_render_failed(std::string error) { render_failure_ = std::move(error); }
    [[nodiscard]] const std::optional<std::string>& render_failure() const { return render_failure_; }

    // The file the player was opened on, when the opener recorded it: a restored timeline keeps
    // only the players whose clips still name their files.
    void set_source_path(std::string path) { source_path_ = std::move(path); }
    [[nodiscard]] const std::optional<std::string>& source_path() const { return source_path_; }

private:
    std::unique_ptr<PlayerBackend> backend_;
    std::shared_ptr<PlayerWake> wake_;
    bool paused_ = true;  // players open paused
    std::optional<std::string> render_failure_;
    std::optional<std::string> source_path_;
};

// What a clip opening needs: the file, its display rotation, the decoding choice and the clip's
// mirroring.
struct PlayerOpenRequest {
    std::string path;
    std::int32_t rotation = 0;
    bool software_decode = false;
    bool software_renderer = false;  // libmpv's software renderer instead of OpenGL
    bool flip_horizontal = false;
    bool flip_vertical = false;
};
// Opens a clip paused, or gives the player's error text.
using PlayerOpener = std::function<Result<VideoPlayer>(const PlayerOpenRequest&)>;

// Drops a player off the UI thread (the shared disposal threads): its teardown can block on the
// media library.
void release_player_in_background(std::optional<VideoPlayer>& slot);

}  // namespace corvanta::app
