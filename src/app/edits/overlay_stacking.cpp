/*
 * Turns moves in the front-first list of overlays into swaps in the layout's vector, which is held
 * back to front. stacking_list builds the rows, arrange_in_stack turns a command into a target
 * row, and move_in_stack checks the move, records it and does the swaps.
 */
#include "app/edits/overlay_stacking.h"

#include <algorithm>

namespace corvanta::app::edits {

namespace {

bool is_segment_kind(OverlayType t) {
    return t == OverlayType::SegmentBanner || t == OverlayType::SegmentProgress || t == OverlayType::SegmentResult;
}

}  // namespace

bool has_duplicates(std::vector<ElementId> ids) {
    std::sort(ids.begin(), ids.end(), [](const ElementId& a, const ElementId& b) { return a.bytes < b.bytes; });
    return std::adjacent_find(ids.begin(), ids.end()) != ids.end();
}

std::optional<std::size_t> index_in(const std::vector<ElementId>& ids, const ElementId& id) {
    const auto it = std::find(ids.begin(), ids.end(), id);
    if (it == ids.end()) return std::nullopt;
    return static_cast<std::size_t>(it - ids.begin());
}

std::vector<ElementId> stacking_list(const Document& document) {
    std::vector<ElementId> ids;
    const bool segments = !document.segments.empty();
    const auto& elements = document.overlay.layout.elements;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        if (it->visible && (segments || !is_segment_kind(it->overlay_type))) ids.push_back(it->id);
    return ids;
}

bool move_in_stack(DocumentEdit& edit, const ElementId& id, std::size_t target, std::string_view label) {
    const auto rows = stacking_list(edit.document);
    // Slots are looked up by id below, so two rows with one id would both map to the same slot.
    if (has_duplicates(rows)) return false;
    const auto i = index_in(rows, id);
    if (!i || target >= rows.size() || target == *i) return false;
    auto& elements = edit.document.overlay.layout.elements;
    std::vector<std::size_t> slots;
    for (const auto& r : rows) {
        const auto it = std::find_if(elements.begin(), elements.end(), [&](const auto& e) { return e.id == r; });
        if (it == elements.end()) return false;
        slots.push_back(static_cast<std::size_t>(it - elements.begin()));
    }
    edit.record(label);
    // Rows trade layout slots one step at a time; elements without a row keep theirs.
    for (std::size_t k = *i; k != target;) {
        // Neighbour swaps keep the other rows in order. With layout A, H, B, C and H hidden, the
        // rows C, B, A have slots 3, 2, 0; moving A to row 0 gives B, H, C, A, so the rows read A,
        // C, B. One direct swap of A and C would also reverse B and C.
        const std::size_t next = target < k ? k - 1 : k + 1;
        std::swap(elements[slots[k]], elements[slots[next]]);
        k = next;
    }
    return true;
}

bool arrange_in_stack(DocumentEdit& edit, const ElementId& id, std::uint8_t command) {
    const auto rows = stacking_list(edit.document);
    const auto i = index_in(rows, id);
    if (!i) return false;
    const std::size_t n = rows.size();
    struct Command {
        bool allowed;
        std::size_t target;
        const char* label;
    };
    // With four rows and the element in row 2, the targets are 1, 3, 0 and 3. The inner test keeps
    // the unsigned index from wrapping at row 0, and n - 1 cannot wrap because a found row means n
    // is at least 1.
    const Command commands[] = {
        {*i > 0, *i > 0 ? *i - 1 : 0, "Bring Overlay Forward"},
        {*i + 1 < n, *i + 1, "Send Overlay Backward"},
        {*i > 0, 0, "Bring Overlay to Front"},
        {*i + 1 < n, n - 1, "Send Overlay to Back"},
    };
    if (command >= std::size(commands) || !commands[command].allowed) return false;
    return move_in_stack(edit, id, commands[command].target, commands[command].label);
}

}  // namespace corvanta::app::edits
