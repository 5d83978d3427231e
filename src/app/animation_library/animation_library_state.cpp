#include "app/animation_library/animation_library_state.h"

namespace corvanta::app {

void AnimationLibraryState::open_for_track(std::uint64_t track_id) {
    target = {AnimationLibraryTarget::Kind::Track, track_id};
    open = true;
    search.clear();
    hovered.reset();
    hover_started.reset();
}

void AnimationLibraryState::close() {
    open = false;
    hovered.reset();
    hover_started.reset();
    selected.reset();
}

void AnimationLibraryState::set_hovered(std::optional<std::string> id, std::chrono::steady_clock::time_point now) {
    if (id == hovered) return;
    hovered = std::move(id);
    if (hovered)
        hover_started = now;
    else
        hover_started.reset();
}

}  // namespace corvanta::app
