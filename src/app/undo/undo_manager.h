#pragma once
// Undo and redo stacks of labelled snapshots, and where the last saved state lies among them, so
// that undoing back to the save clears the unsaved mark.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "app/undo/undo_snapshot.h"

namespace corvanta::app {

class UndoManager {
public:
    static constexpr std::size_t default_depth = 50;

    explicit UndoManager(std::size_t max_depth = default_depth) : max_depth_(max_depth) {}

    // Records the state before an edit; empties the redo stack.
    void push(UndoSnapshot snapshot);
    // Gives back the snapshot to restore and keeps `current` for redo; none (and `current`
    // dropped) when there is nothing to undo.
    std::optional<UndoSnapshot> undo(UndoSnapshot current);
    std::optional<UndoSnapshot> redo(UndoSnapshot current);

    // Empties both stacks; the current state counts as saved.
    void clear();
    // A save happened: the current state is the saved one.
    void mark_saved() { saved_offset_ = 0; }
    // True exactly when the current state is the saved one.
    bool at_saved_state() const { return saved_offset_ == 0; }

    bool can_undo() const { return !undo_.empty(); }
    bool can_redo() const { return !redo_.empty(); }
    // Labels of the snapshots the next undo and redo would restore.
    std::optional<std::string> undo_label() const;
    std::optional<std::string> redo_label() const;

    std::optional<std::int64_t> saved_offset() const { return saved_offset_; }
    std::size_t undo_depth() const { return undo_.size(); }
    std::size_t redo_depth() const { return redo_.size(); }
    std::size_t max_depth() const { return max_depth_; }

private:
    std::optional<std::int64_t> saved_offset_ = 0;
    std::deque<UndoSnapshot> undo_;
    std::deque<UndoSnapshot> redo_;
    std::size_t max_depth_;
};

}  // namespace corvanta::app
