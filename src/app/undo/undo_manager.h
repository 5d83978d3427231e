#pragma once
// Undo and redo stacks of labelled snapshots. A step can be taken back unseen (its gesture
// changed nothing), and the redo entries its push cleared then come back.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/undo/undo_snapshot.h"

namespace corvanta::app {

class UndoManager {
public:
    static constexpr std::size_t default_depth = 50;

    explicit UndoManager(std::size_t max_depth = default_depth) : max_depth_(max_depth) {}

    // Records the state before an edit; empties the redo stack (kept aside until `confirm`).
    void push(UndoSnapshot snapshot);
    // Gives back the snapshot to restore and keeps `current` for redo; none (and `current`
    // dropped) when there is nothing to undo.
    std::optional<UndoSnapshot> undo(UndoSnapshot current);
    std::optional<UndoSnapshot> redo(UndoSnapshot current);

    // The steps pushed since the last `confirm` stand.
    void confirm();
    // Takes back the last `count` pushes as if they never happened, the redo entries they
    // cleared included. Steps that fell off the bottom meanwhile stay gone.
    void discard_last(std::size_t count);

    // Empties both stacks.
    void clear();

    // Replaces the document of every step held (those an unconfirmed push set aside included) by
    // what `rewrite` makes of it.
    using Rewrite = std::function<std::shared_ptr<const DocumentCopy>(const std::shared_ptr<const DocumentCopy>&)>;
    void rewrite_documents(const Rewrite& rewrite);

    bool can_undo() const { return !undo_.empty(); }
    bool can_redo() const { return !redo_.empty(); }
    // Labels of the snapshots the next undo and redo would restore.
    std::optional<std::string> undo_label() const;
    std::optional<std::string> redo_label() const;

    // The snapshot the next undo would restore, if any (what a new snapshot may share pieces with).
    const UndoSnapshot* newest() const { return undo_.empty() ? nullptr : &undo_.back(); }

    std::size_t undo_depth() const { return undo_.size(); }
    std::size_t redo_depth() const { return redo_.size(); }
    std::size_t max_depth() const { return max_depth_; }

private:
    std::deque<UndoSnapshot> undo_;
    std::deque<UndoSnapshot> redo_;
    std::deque<UndoSnapshot> cleared_redo_;    // what the unconfirmed pushes emptied
    std::deque<UndoSnapshot> dropped_bottom_;  // what the unconfirmed pushes pushed off the bottom
    std::size_t max_depth_;
};

}  // namespace corvanta::app
