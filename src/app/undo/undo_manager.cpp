#include "app/undo/undo_manager.h"

#include <utility>

namespace corvanta::app {

void UndoManager::push(UndoSnapshot snapshot) {
    if (!redo_.empty()) {
        if (saved_offset_ && *saved_offset_ < 0) saved_offset_.reset();  // the save was among the redo entries
        redo_.clear();
    }
    undo_.push_back(std::move(snapshot));
    if (undo_.size() > max_depth_) {
        undo_.pop_front();
        if (saved_offset_ && *saved_offset_ >= static_cast<std::int64_t>(max_depth_)) {
            saved_offset_.reset();  // the saved state just fell off the stack
            return;
        }
    }
    if (saved_offset_) ++*saved_offset_;
}

std::optional<UndoSnapshot> UndoManager::undo(UndoSnapshot current) {
    if (undo_.empty()) return std::nullopt;
    UndoSnapshot restored = std::move(undo_.back());
    undo_.pop_back();
    redo_.push_back(std::move(current));
    if (saved_offset_) --*saved_offset_;
    return restored;
}

std::optional<UndoSnapshot> UndoManager::redo(UndoSnapshot current) {
    if (redo_.empty()) return std::nullopt;
    UndoSnapshot restored = std::move(redo_.back());
    redo_.pop_back();
    undo_.push_back(std::move(current));
    if (saved_offset_) ++*saved_offset_;
    return restored;
}

void UndoManager::clear() {
    undo_.clear();
    redo_.clear();
    saved_offset_ = 0;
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
