#pragma once
// Work a GPU primitive waits for that finishes off the render thread (a background bake): when it
// is done the window draws another frame, so a paused preview shows it without waiting for input.
#include <functional>

namespace corvanta::gpu {

// Any thread: the window draws a frame soon, waking from its wait for events.
void request_redraw();
// The window's loop: true once after one or more requests.
[[nodiscard]] bool take_redraw_request();
// What wakes the window's wait for events (any thread may run it); empty removes it.
void set_redraw_waker(std::function<void()> waker);

}  // namespace corvanta::gpu
