#pragma once
// The frame code a coded test clip shows in the preview, and a wait that lets the player work in
// real time.
#include <chrono>
#include <optional>
#include <set>
#include <thread>

#include "app_editor/journey_editor.h"
#include "common/coded_clip.h"

namespace corvanta::app::editor_testing {

inline std::optional<int> shown_frame(const Driver& d) {
    const auto& f = d.state().playback.current_video_frame;
    if (!f || !f->bgra) return std::nullopt;
    return corvanta::testing::read_frame_code(*f->bgra, f->width, f->height);
}

// Lets the player work in real time while the runtime's timers run on the fake clock; the frames
// shown meanwhile go into `seen` when one is given.
inline void run_for(Driver& d, std::chrono::milliseconds real, std::set<int>* seen = nullptr) {
    using namespace std::chrono_literals;
    const auto end = std::chrono::steady_clock::now() + real;
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(4ms);
        d.advance(16ms, 16ms);
        if (seen)
            if (auto f = shown_frame(d)) seen->insert(*f);
    }
}

}  // namespace corvanta::app::editor_testing
