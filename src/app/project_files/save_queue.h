#pragma once
// Saves and autosaves are written on a worker from a snapshot of the project. The editor keeps
// one write running and the rest waiting in order, so two writes of one file never interleave.
// The queue lives beside the editor's state and, like it, is touched only on the UI thread; the
// worker hands its answer back through the save's own guarded outcome.
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace corvanta::project {
struct Project;
}

namespace corvanta::app {
struct AppState;
}

namespace corvanta::app::project_io {

struct SavedDocument;
struct SaveSamples;

enum class SaveKind { Project, Autosave };

// What the worker reports: none while writing, then no error or the error's text.
struct SaveOutcome {
    mutable std::mutex mutex;                          // guards result and discarded
    std::optional<std::optional<std::string>> result;  // guarded by mutex
    // The editor left the work on purpose while this autosave was written: the worker removes
    // the file it wrote, so no crash copy of discarded work stays behind.
    bool discarded = false;  // guarded by mutex
};

struct SaveJob {
    std::uint64_t id = 0;
    SaveKind kind = SaveKind::Project;
    std::filesystem::path path;
    // The project as it stood when asked, without its samples, and the samples the worker adds:
    // the UI thread copies no point.
    std::shared_ptr<const project::Project> snapshot;
    std::shared_ptr<const SaveSamples> samples;
    std::shared_ptr<const SavedDocument> document;  // and the document it holds
    std::chrono::steady_clock::time_point requested{};
    const AppState* owner = nullptr;  // the editor whose work this is
    // A question (close, new, open) waits on this save: it goes ahead only when the save succeeds.
    bool continues = false;
    // The editor moved on to another project while this save waited or ran: its answer no
    // longer touches the project that replaced it, only the recent list and the error notice.
    bool detached = false;
    // An autosave's mode: its project file's, private while there is none.
    unsigned file_mode = 0600;
    std::shared_ptr<SaveOutcome> outcome = std::make_shared<SaveOutcome>();
};

struct SaveQueue {
    std::optional<SaveJob> running;
    std::deque<SaveJob> waiting;
    std::uint64_t next_id = 1;

    [[nodiscard]] bool has_autosave_of(const AppState* owner) const;
    [[nodiscard]] bool busy_for(const AppState* owner) const;
};

// The editor's save queue (UI thread only).
SaveQueue& save_queue();

// Drops from the queue every save, running or waiting, that `drop` picks: a running one's write
// finishes on its own and its answer reaches nobody.
template <class Drop>
void drop_saves_if(SaveQueue& queue, Drop drop) {
    if (queue.running && drop(*queue.running)) queue.running.reset();
    std::erase_if(queue.waiting, drop);
}

// An editor that is gone leaves nothing queued or running under its address, so one made later at
// the same address does not wait on, or take the answer of, a save that was never its own.
void forget_saves_of(const AppState* owner);

}  // namespace corvanta::app::project_io
