#pragma once
// The editor's one transient notice.
#include <string>

#include "app/message/message.h"
#include "app/state/app_state.h"

namespace corvanta::app::handlers::notices {

// Replaces the pending notice; each new notice gets the next sequence number.
void set_notice(AppState& state, std::string text, NoticeKind kind);
// A notice shown until the user dismisses it.
void set_lasting_notice(AppState& state, std::string text, NoticeKind kind);
void set_notice_with_action(AppState& state, std::string text, NoticeKind kind, std::string label, Message action);
// The notice goes; a lasting one it covered comes back.
void close_notice(EditorViewState& editor);
// Takes a passing notice away as `close_notice` does; a lasting notice stays.
void close_passing_notice(AppState& state);

}  // namespace corvanta::app::handlers::notices
