/*
 * Gives the player wrapper its back-end and its teardown. A default player gets an inert back-end,
 * so calls forwarded to it need no null check. One built on a real back-end ties that back-end's
 * change signal to a shared wake object, and release moves a player out of the caller's slot to
 * the disposal threads.
 */
#include "app/player/video_player.h"

#include "app/player/player_disposal.h"

namespace corvanta::app {

namespace {

// A player with nothing loaded: no picture, no sound, no length.
class InertPlayer final : public PlayerBackend {
public:
    void set_paused(bool) override {}
    Status seek(double) override { return ok(); }
    double position() const override { return 0; }
    double duration() const override { return 0; }
    std::uint32_t width() const override { return 0; }
    std::uint32_t height() const override { return 0; }
    double fps() const override { return 30; }
    Result<std::optional<SharedVideoFrame>> render_frame() override { return std::optional<SharedVideoFrame>{}; }
    std::vector<PlayerEvent> poll_events() override { return {}; }
    void set_volume(double) override {}
    void set_mute(bool) override {}
};

}  // namespace

VideoPlayer::VideoPlayer() : backend_(std::make_unique<InertPlayer>()) {}

VideoPlayer::VideoPlayer(std::unique_ptr<PlayerBackend> backend)
    : backend_(std::move(backend)), wake_(std::make_shared<PlayerWake>()) {
    // The player's threads may outlive this one (its teardown runs in the background).
    const std::weak_ptr<PlayerWake> weak = wake_;
    // A signal that arrives after the wake is gone does nothing. When the back-end answers false,
    // wake() stays null and callers must poll.
    if (!backend_->listen([weak] {
            if (const auto w = weak.lock()) w->raise();
        }))
        wake_.reset();
}

void release_player_in_background(std::optional<VideoPlayer>& slot) {
    if (!slot) return;
    handlers::project::load::drop_player_in_background(std::move(*slot));
    // Moving out leaves the optional engaged; the reset makes the slot read as empty.
    slot.reset();
}

}  // namespace corvanta::app
