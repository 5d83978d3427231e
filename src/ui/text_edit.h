#pragma once
// Single-line text editing on a widget's buffer: cursor, selection, words, clipboard.
#include <functional>
#include <optional>
#include <string>

#include "ui/input.h"
#include "ui/widget_store.h"

namespace corvanta::ui {

struct EditClipboard {
    std::function<std::optional<std::string>()> read;
    std::function<void(const std::string&)> write;
};

enum class EditOutcome { Ignored, Moved, Changed, Submitted, Escaped };

// Applies a key to the buffer. `max_chars` 0 means no cap.
EditOutcome apply_key(TextEditState& s, const KeyPressed& key, std::size_t max_chars, const EditClipboard& clip);
// Inserts typed text in place of the selection, cut at the cap.
EditOutcome insert_text(TextEditState& s, std::string_view text, std::size_t max_chars);
// Where the text of a field starts within its inner box: right-aligned fields push a text that
// fits to the right edge; a text wider than the box starts at the left (and scrolls as usual).
inline float field_text_start(bool align_end, float text_width, float inner_width) {
    return align_end && text_width < inner_width ? inner_width - text_width : 0.0f;
}
// Byte offset of the character boundary nearest to `x` pixels from the text start.
std::size_t offset_at(const std::string& text, float x, const std::function<float(std::string_view)>& width);

}  // namespace corvanta::ui
