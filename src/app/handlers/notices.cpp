#include "app/handlers/notices.h"

#include "app/state/editor_view_state.h"

namespace corvanta::app::handlers::notices {

void set_notice(AppState& state, std::string text, NoticeKind kind) {
    StatusNotice notice;
    notice.text = std::move(text);
    notice.kind = kind;
    notice.sequence = ++state.notice_sequence;
    state.editor.status_notice = std::move(notice);
}

void set_lasting_notice(AppState& state, std::string text, NoticeKind kind) {
    set_notice(state, std::move(text), kind);
    state.editor.status_notice->stays = true;
}

void set_notice_with_action(AppState& state, std::string text, NoticeKind kind, std::string label, Message action) {
    set_notice(state, std::move(text), kind);
    state.editor.status_notice->action_label = std::move(label);
    state.editor.status_notice->action_message = std::make_shared<const Message>(std::move(action));
}

}  // namespace corvanta::app::handlers::notices
