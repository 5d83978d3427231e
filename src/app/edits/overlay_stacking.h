#pragma once
// The drawing order of the overlays as the active-overlays list shows it: front first, visible
// elements only, segment kinds only while segments are loaded. A move in it is one undo step.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "app/edits/document_edit.h"

namespace corvanta::app::edits {

[[nodiscard]] std::vector<ElementId> stacking_list(const Document& document);
// A list that names an element twice takes no move.
[[nodiscard]] bool has_duplicates(std::vector<ElementId> ids);
[[nodiscard]] std::optional<std::size_t> index_in(const std::vector<ElementId>& ids, const ElementId& id);
// Moves the row to `target`, recording `label` first; false (nothing recorded) when it cannot.
bool move_in_stack(DocumentEdit& edit, const ElementId& id, std::size_t target, std::string_view label);
// An Arrange command by its number: 0 forward, 1 backward, 2 to the front, 3 to the back. False
// (nothing recorded) for another number, an element outside the list, or a row already there.
bool arrange_in_stack(DocumentEdit& edit, const ElementId& id, std::uint8_t command);

}  // namespace corvanta::app::edits
