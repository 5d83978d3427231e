/*
 * Tells whether an editor has saves running or waiting, and drops them, on the one queue that all
 * callers share; owners are compared by address and never dereferenced.
 */
#include "app/project_files/save_queue.h"

namespace corvanta::app::project_io {

bool SaveQueue::has_autosave_of(const AppState* owner) const {
    if (running && running->owner == owner && running->kind == SaveKind::Autosave) return true;
    for (const auto& j : waiting)
        if (j.owner == owner && j.kind == SaveKind::Autosave) return true;
    return false;
}

bool SaveQueue::busy_for(const AppState* owner) const {
    if (running && running->owner == owner) return true;
    for (const auto& j : waiting)
        if (j.owner == owner) return true;
    return false;
}

void forget_saves_of(const AppState* owner) {
    drop_saves_if(save_queue(), [&](const SaveJob& j) { return j.owner == owner; });
}

SaveQueue& save_queue() {
    // Built on the first call; later calls return the same queue.
    static SaveQueue queue;
    return queue;
}

}  // namespace corvanta::app::project_io
