/*
 * Keeps undo and redo stacks of whole snapshots, newest at the back. What a push displaces, the
 * old redo stack and the entries beyond the depth limit, is set aside so that discard_last can
 * take the push back. confirm gives up that option, and undo, redo and clear all call it.
 */
#include "app/undo/undo_manager.h"

#include <utility>

namespace corvanta::app {

void UndoManager::push(UndoSnapshot snapshot) {
    if (!redo_.empty()) {
        cleared_redo_ = std::move(redo_);
        // A moved-from container has no promised content, so it is emptied explicitly.
        redo_.clear();
    }
    undo_.push_back(std::move(snapshot));
    if (undo_.size() > max_depth_) {
        dropped_bottom_.push_back(std::move(undo_.front()));
        undo_.pop_front();
    }
}

// `current` becomes the redo entry. With nothing to undo, no stack changes and the set-aside
// entries stay.
std::optional<UndoSnapshot> UndoManager::undo(UndoSnapshot current) {
    if (undo_.empty()) return std::nullopt;
    confirm();
    UndoSnapshot restored = std::move(undo_.back());
    undo_.pop_back();
    redo_.push_back(std::move(current));
    return restored;
}

std::optional<UndoSnapshot> UndoManager::redo(UndoSnapshot current) {
    if (redo_.empty()) return std::nullopt;
    confirm();
    UndoSnapshot restored = std::move(redo_.back());
    redo_.pop_back();
    undo_.push_back(std::move(current));
    return restored;
}

void UndoManager::confirm() {
    cleared_redo_.clear();
    dropped_bottom_.clear();
}

void UndoManager::discard_last(std::size_t count) {
    for (; count > 0 && !undo_.empty(); --count) undo_.pop_back();
    // The bottom entries the pushes displaced go back under the rest, oldest first.
    while (!dropped_bottom_.empty() && undo_.size() < max_depth_) {
        // Taken from the back because the last one dropped sat next to the remaining entries. With
        // depth 3, pushing D on A B C leaves B C D; discarding one restores A B C.
        undo_.push_front(std::move(dropped_bottom_.back()));
        dropped_bottom_.pop_back();
    }
    if (redo_.empty()) redo_ = std::move(cleared_redo_);
    confirm();
}

void UndoManager::clear() {
    undo_.clear();
    redo_.clear();
    confirm();
}

void UndoManager::rewrite_documents(const Rewrite& rewrite) {
    // The set-aside entries are rewritten too, since discard_last may bring them back.
    for (auto* stack : {&undo_, &redo_, &cleared_redo_, &dropped_bottom_})
        for (auto& snapshot : *stack) snapshot.document = rewrite(snapshot.document);
}

std::optional<std::string> UndoManager::undo_label() const {
    if (undo_.empty()) return std::nullopt;
    return undo_.back().label;
}

std::optional<std::string> UndoManager::redo_label() const {
    if (redo_.empty()) return std::nullopt;
    return redo_.back().label;
}

}  // namespace corvanta::app
