#include "app/handlers/notices.h"

#include "app/state/editor_view_state.h"

namespace corvanta::app::handlers::notices {

void set_notice(AppState& state, std::string text, NoticeKind kind) {
    auto& shown = state.editor.status_notice;
    if (shown && shown->stays) state.editor.notice_behind = std::move(*shown);
    StatusNotice notice;
    notice.text = std::move(text);
    notice.kind = kind;
    notice.sequence = ++state.notice_sequence;
    state.editor.status_notice = std::move(notice);
}

void set_lasting_notice(AppState& state, std::string text, NoticeKind kind) {
    set_notice(state, std::move(text), kind);
    state.editor.status_notice->stays = true;
    state.editor.notice_behind.reset();  // the newer lasting notice takes its place
}

void set_notice_with_action(AppState& state, std::string text, NoticeKind kind, std::string label, Message action) {
    set_notice(state, std::move(text), kind);
    state.editor.status_notice->action_label = std::move(label);
    state.editor.status_notice->action_message = std::make_shared<const Message>(std::move(action));
}

void close_notice(EditorViewState& editor) {
    editor.status_notice = std::move(editor.notice_behind);
    editor.notice_behind.reset();
}

void close_passing_notice(AppState& state) {
    if (state.editor.status_notice && !state.editor.status_notice->stays) close_notice(state.editor);
}

}  // namespace corvanta::app::handlers::notices
