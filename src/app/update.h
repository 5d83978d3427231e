#pragma once
// The update function: one-time set-up on the first message, the continuous-edit rule, the
// match over the message's variant, and the common ending.
#include "app/message/message.h"
#include "app/state/app_state.h"
#include "app/task.h"

namespace corvanta::app {

inline constexpr std::string_view kAppVersion = "1.7.12";
inline constexpr std::string_view kLegalVersion = "1.0";
inline constexpr std::string_view kWelcomeTour = "welcome";

Task update_dispatch(AppState& state, Message message);

// Stage 1, run while `native_menu_installed` is false.
void run_one_time_setup(AppState& state);

// Stage 2: true when the message leaves an open continuous edit (one undo step per gesture) open.
bool keeps_continuous_edit(const Message& message);
// True when the gesture whose undo step is open may still go on after the message (its press, its
// moves, ticks); after any other message the step stands only if the document changed.
bool leaves_undo_gesture_open(const Message& message);
// True for a discrete step (an offset nudge): the message after it starts a new undo step.
bool closes_continuous_edit(const Message& message);

// Stage 4: the guided tour's anchor task, or the empty task.
Task common_ending(AppState& state);

}  // namespace corvanta::app
