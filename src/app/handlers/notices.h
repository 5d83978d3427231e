#pragma once
// The editor's notice: one shown at a time, passing ones over the lasting ones they cover. A lasting
// notice is about the open project, or about one file of it, and goes with what it is about.
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "app/message/message.h"
#include "app/state/app_state.h"

namespace corvanta::app::handlers::notices {

// Replaces the pending notice; each new notice gets the next sequence number.
void set_notice(AppState& state, std::string text, NoticeKind kind);
// A notice about the open project, shown until the user dismisses it or the project closes. It takes
// the place of an earlier one about the project.
void set_lasting_notice(AppState& state, std::string text, NoticeKind kind);
// The same about one file of the project: it also goes when no clip holds the file, and takes the
// place of an earlier one about that file.
void set_file_notice(AppState& state, const std::filesystem::path& file, std::string text, NoticeKind kind);
// A lasting notice about a file the project could not take: it goes when the project closes or
// another video joins the project, and takes the place of an earlier one about that file.
void set_refused_file_notice(AppState& state, const std::filesystem::path& file, std::string text, NoticeKind kind);
void set_notice_with_action(AppState& state, std::string text, NoticeKind kind, std::string label, Message action);
// The notice goes; a lasting one it covered comes back.
void close_notice(EditorViewState& editor);
// Takes a passing notice away as `close_notice` does; a lasting notice stays.
void close_passing_notice(AppState& state);

// The project closes (a new one, another opened): every lasting notice goes with it.
void leave_project(EditorViewState& editor);
// A video joined the project: the refusals of files told before notice `sequence` go.
void drop_refusals_before(EditorViewState& editor, std::uint64_t sequence);
// The notices about files that are not among `files` (those the project's clips hold) go.
void drop_notices_of_files_gone(EditorViewState& editor, const std::set<std::filesystem::path>& files);

}  // namespace corvanta::app::handlers::notices
