/*
 * Keeps one notice on display and a stack of lasting ones behind it. The setters build a notice
 * and pass it to `show`, which numbers it, lets `cover_shown` stack or discard the one on display,
 * then puts the new one there. Closing or dropping the displayed notice brings back the most
 * recently covered one. The stack holds lasting notices only, at most one per subject.
 */
#include "app/handlers/notices.h"

#include <algorithm>

#include "app/state/editor_view_state.h"

namespace corvanta::app::handlers::notices {

namespace {

// Two lasting notices without a file compare equal, so the project has one at a time.
// `refused_file` is not compared: a refusal and an ordinary notice about the same file replace
// each other.
bool same_subject(const StatusNotice& a, const StatusNotice& b) { return a.stays && b.stays && a.about_file == b.about_file; }

// A lasting notice shown goes behind the one that covers it; one about the same thing is replaced.
void cover_shown(EditorViewState& editor, const StatusNotice& next) {
    auto& behind = editor.notices_behind;
    if (next.stays) std::erase_if(behind, [&](const StatusNotice& n) { return same_subject(n, next); });
    auto& shown = editor.status_notice;
    // A passing notice on display is not stacked, so once covered it does not return.
    if (shown && shown->stays && !same_subject(*shown, next)) behind.push_back(std::move(*shown));
    shown.reset();
}

void show(AppState& state, StatusNotice notice) {
    notice.sequence = ++state.notice_sequence;
    cover_shown(state.editor, notice);
    state.editor.status_notice = std::move(notice);
}

StatusNotice made(std::string text, NoticeKind kind) {
    StatusNotice notice;
    notice.text = std::move(text);
    notice.kind = kind;
    return notice;
}

void show_next_behind(EditorViewState& editor) {
    editor.status_notice.reset();
    if (editor.notices_behind.empty()) return;
    // The notice coming back keeps its old sequence number, so `drop_refusals_before` still judges
    // it by when it was first shown.
    editor.status_notice = std::move(editor.notices_behind.back());
    editor.notices_behind.pop_back();
}

}  // namespace

void set_notice(AppState& state, std::string text, NoticeKind kind) { show(state, made(std::move(text), kind)); }

void set_lasting_notice(AppState& state, std::string text, NoticeKind kind) {
    StatusNotice notice = made(std::move(text), kind);
    notice.stays = true;
    show(state, std::move(notice));
}

void set_file_notice(AppState& state, const std::filesystem::path& file, std::string text, NoticeKind kind) {
    StatusNotice notice = made(std::move(text), kind);
    notice.stays = true;
    notice.about_file = file;
    show(state, std::move(notice));
}

void set_refused_file_notice(AppState& state, const std::filesystem::path& file, std::string text, NoticeKind kind) {
    StatusNotice notice = made(std::move(text), kind);
    notice.stays = true;
    notice.about_file = file;
    notice.refused_file = true;
    show(state, std::move(notice));
}

void set_notice_with_action(AppState& state, std::string text, NoticeKind kind, std::string label, Message action) {
    StatusNotice notice = made(std::move(text), kind);
    notice.action_label = std::move(label);
    notice.action_message = std::make_shared<const Message>(std::move(action));
    show(state, std::move(notice));
}

void close_notice(EditorViewState& editor) { show_next_behind(editor); }

void close_passing_notice(AppState& state) {
    if (state.editor.status_notice && !state.editor.status_notice->stays) close_notice(state.editor);
}

void leave_project(EditorViewState& editor) {
    editor.notices_behind.clear();
    // A passing notice on display outlives the project; with the stack already empty, nothing can
    // come up in place of a lasting one.
    if (editor.status_notice && editor.status_notice->stays) editor.status_notice.reset();
}

namespace {
template <typename Gone>
void drop_notices(EditorViewState& editor, Gone gone) {
    // The stack is purged first, otherwise `show_next_behind` could bring up a notice that `gone`
    // also matches.
    std::erase_if(editor.notices_behind, gone);
    if (editor.status_notice && gone(*editor.status_notice)) show_next_behind(editor);
}
}  // namespace

void drop_refusals_before(EditorViewState& editor, std::uint64_t sequence) {
    // The bound is strict: with `sequence` 7, a refusal numbered 6 goes and one numbered 7 stays.
    drop_notices(editor, [&](const StatusNotice& n) { return n.refused_file && n.sequence < sequence; });
}

void drop_notices_of_files_gone(EditorViewState& editor, const std::set<std::filesystem::path>& files) {
    // A refused file was never the project's: its notice goes by `drop_refusals_before`.
    drop_notices(editor,
                 [&](const StatusNotice& n) { return n.about_file && !n.refused_file && !files.contains(*n.about_file); });
}

}  // namespace corvanta::app::handlers::notices
