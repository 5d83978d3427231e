#include "app/animation_library/animation_library_state.h"

namespace corvanta::app {

void AnimationLibraryState::open_for_track(std::uint64_t track_id) {
    target = {AnimationLibraryTarget::Kind::Track, track_id};
    open = true;
    search.clear();
    hovered.reset();
}

void AnimationLibraryState::close() {
    open = false;
    hovered.reset();
    selected.reset();
}

}  // namespace corvanta::app
