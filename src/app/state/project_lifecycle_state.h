#pragma once
// The project's life in the editor: where it is saved, the document last saved or opened and the
// unsaved mark, the undo history and the step under way, the autosave and its recovery, and the
// questions a close or a new project waits on.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/undo/undo_manager.h"
#include "telemetry/track_manager.h"

namespace corvanta::app::project_io {
struct SavedDocument;
}

namespace corvanta::project {
class AutosaveClaim;
}

namespace corvanta::app {

// The autosave found at start: its path and a text that begins "Last saved: ".
struct AutosaveRecovery {
    std::filesystem::path path;
    std::string saved_text;
};

// What the unsaved-changes question continues with once it is answered.
struct UnsavedChangesAction {
    enum class Kind : std::uint8_t { NewProject, CloseWindow, OpenProject };
    Kind kind = Kind::NewProject;
    std::optional<std::filesystem::path> project;  // OpenProject: the project to open
};

struct ProjectLifecycleState {
    std::optional<std::filesystem::path> project_path;
    // The file File > Open is reading on a worker; a later open replaces it, and only the answer
    // numbered as the last one asked is applied.
    struct Opening {
        std::uint64_t id = 0;
        std::filesystem::path path;
        bool unsaved_at_start = false;  // work left unsaved when the open was asked
    };
    std::optional<Opening> opening;
    // The demo project's clip and ride on their way in: once both stand in the document alone and
    // the clip is synced, that is the demo as opened, which no one has changed yet.
    struct DemoOpening {
        std::filesystem::path clip, ride;
    };
    std::optional<DemoOpening> demo_opening;
    bool has_unsaved_changes = false;
    // The document last saved or opened, taken at the first message; null after that for work no
    // file holds (a recovered autosave).
    std::shared_ptr<const project_io::SavedDocument> saved_document;
    bool saved_document_taken = false;
    UndoManager undo_manager;
    // The undo steps of the gesture or command under way, and the document before the first.
    struct OpenUndoStep {
        std::shared_ptr<const DocumentCopy> before;
        std::size_t pushes = 0;
    };
    std::optional<OpenUndoStep> open_undo_step;
    // Counts the undos and redos taken: a message that moves it gave back another document.
    std::uint64_t restores = 0;
    bool continuous_edit_snapshot_taken = false;
    // The tracks the newest undo snapshot shares; reused while the live tracks still match it.
    std::shared_ptr<const telemetry::TrackManager> undo_tracks_cache;
    std::optional<AutosaveRecovery> pending_autosave_recovery;
    bool show_recovery_prompt = false;
    bool show_crash_notice = false;
    std::optional<std::filesystem::path> recovered_autosave;             // removed after the first save of the restored work
    std::optional<std::chrono::steady_clock::time_point> last_autosave;  // of the last successful autosave
    bool autosave_failure_told = false;  // the window said autosaves fail; again only after one works
    // The file this session autosaves to, chosen at its first autosave under the project's
    // autosave name (`named`): that name, or a numbered one when a file of that name already holds
    // another session's work (a crash copy not taken up), which this session must not write over.
    // The claim keeps other running editors off that file for as long as this session holds it.
    struct AutosaveSlot {
        std::filesystem::path named, path;
        std::shared_ptr<corvanta::project::AutosaveClaim> claim;
    };
    std::optional<AutosaveSlot> autosave_slot;
    // The crash copy this session offers or restored, held so that an editor started beside it
    // does not offer (and then remove) the same work.
    std::shared_ptr<corvanta::project::AutosaveClaim> recovery_claim;
    // Close flow: the unsaved-changes dialog and the window waiting for it.
    bool show_unsaved_dialog = false;
    std::optional<std::uint64_t> pending_close_window;
    std::optional<UnsavedChangesAction> pending_unsaved_action;
    bool continue_after_save_as = false;
    // The window went: nothing of this editor is autosaved after it, whatever tick or write's
    // answer comes while the window closes.
    bool closed = false;
    // New Project or a close that waits for the answer to "An export is running".
    std::optional<UnsavedChangesAction> export_stop_question;
};

}  // namespace corvanta::app
