/*
 * Edits a single-line UTF-8 buffer through byte offsets for cursor and anchor, the text between
 * them being the selection. Keys become cursor moves, erasures or insertions, and the returned
 * outcome tells the caller which. Typed and pasted text share one insertion path, so line breaks
 * and the length cap are handled alike.
 */
#include "ui/text_edit.h"

#include <algorithm>
#include <cctype>

#include "ui/text_measure.h"

namespace corvanta::ui {
namespace {

// Steps back over continuation bytes (10xxxxxx) to a lead byte, so an offset never splits a
// character: from 2 in a two-byte "é" it returns 0.
std::size_t prev_char(const std::string& s, std::size_t i) {
    if (i == 0) return 0;
    --i;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return i;
}

std::size_t next_char(const std::string& s, std::size_t i) {
    if (i >= s.size()) return s.size();
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

// Every byte of a multi-byte character counts as a word byte, so word jumps cannot stop inside
// one.
bool is_word(char c) { return std::isalnum(static_cast<unsigned char>(c)) || (static_cast<unsigned char>(c) & 0x80); }

// Skips separators first, then the word: in "one two " offset 8 goes to 4.
std::size_t prev_word(const std::string& s, std::size_t i) {
    while (i > 0 && !is_word(s[i - 1])) --i;
    while (i > 0 && is_word(s[i - 1])) --i;
    return i;
}

std::size_t next_word(const std::string& s, std::size_t i) {
    while (i < s.size() && !is_word(s[i])) ++i;
    while (i < s.size() && is_word(s[i])) ++i;
    return i;
}

void erase_selection(TextEditState& s) {
    auto [a, b] = std::minmax(s.cursor, s.anchor);
    s.buffer.erase(a, b - a);
    // a and b are references to cursor and anchor themselves, so the erase above has to use them
    // before this line overwrites either.
    s.cursor = s.anchor = a;
}

void move(TextEditState& s, std::size_t to, bool extend) {
    s.cursor = to;
    if (!extend) s.anchor = to;
}

}  // namespace

// Needs cursor and anchor within the buffer; apply_key clamps them before it pastes.
EditOutcome insert_text(TextEditState& s, std::string_view text, std::size_t max_chars) {
    std::string clean;
    for (char c : text)
        if (c != '\n' && c != '\r') clean.push_back(c);
    if (clean.empty()) return EditOutcome::Ignored;
    bool had_selection = s.has_selection();
    // Erased before the cap is counted, so replaced characters free room: "hello" with "ell"
    // selected and a cap of 5 has room for 3.
    if (had_selection) erase_selection(s);
    if (max_chars > 0) {
        std::size_t have = utf8_length(s.buffer);
        std::size_t room = have >= max_chars ? 0 : max_chars - have;
        clean.resize(utf8_offset(clean, room));
        // With no room left, the erased selection alone still makes this a change.
        if (clean.empty()) return had_selection ? EditOutcome::Changed : EditOutcome::Ignored;
    }
    s.buffer.insert(s.cursor, clean);
    s.cursor = s.anchor = s.cursor + clean.size();
    return EditOutcome::Changed;
}

EditOutcome apply_key(TextEditState& s, const KeyPressed& key, std::size_t max_chars, const EditClipboard& clip) {
    const bool shift = key.modifiers.shift, ctrl = key.modifiers.ctrl;
    // Offsets past the end would make the string calls below throw.
    s.cursor = std::min(s.cursor, s.buffer.size());
    s.anchor = std::min(s.anchor, s.buffer.size());
    switch (key.key) {
        case keys::Return: return EditOutcome::Submitted;
        case keys::Escape: return EditOutcome::Escaped;
        case keys::Left:
            // Without shift, an arrow collapses the selection to its edge on that side instead of
            // stepping from the cursor.
            if (s.has_selection() && !shift) return move(s, std::min(s.cursor, s.anchor), false), EditOutcome::Moved;
            move(s, ctrl ? prev_word(s.buffer, s.cursor) : prev_char(s.buffer, s.cursor), shift);
            return EditOutcome::Moved;
        case keys::Right:
            if (s.has_selection() && !shift) return move(s, std::max(s.cursor, s.anchor), false), EditOutcome::Moved;
            move(s, ctrl ? next_word(s.buffer, s.cursor) : next_char(s.buffer, s.cursor), shift);
            return EditOutcome::Moved;
        case keys::Home: move(s, 0, shift); return EditOutcome::Moved;
        case keys::End: move(s, s.buffer.size(), shift); return EditOutcome::Moved;
        case keys::Backspace:
            // With nothing selected, the anchor moves back to select what is to be erased; at the
            // buffer's start it stays put and the key is ignored.
            if (!s.has_selection()) s.anchor = ctrl ? prev_word(s.buffer, s.cursor) : prev_char(s.buffer, s.cursor);
            if (!s.has_selection()) return EditOutcome::Ignored;
            erase_selection(s);
            return EditOutcome::Changed;
        case keys::Delete:
            if (!s.has_selection()) s.anchor = ctrl ? next_word(s.buffer, s.cursor) : next_char(s.buffer, s.cursor);
            if (!s.has_selection()) return EditOutcome::Ignored;
            erase_selection(s);
            return EditOutcome::Changed;
        default: break;
    }
    if (!ctrl) return EditOutcome::Ignored;
    switch (key.key) {
        case 'a':
            s.anchor = 0;
            s.cursor = s.buffer.size();
            return EditOutcome::Moved;
        case 'c':
        case 'x': {
            if (!s.has_selection()) return EditOutcome::Ignored;
            auto [a, b] = std::minmax(s.cursor, s.anchor);
            if (clip.write) clip.write(s.buffer.substr(a, b - a));
            if (key.key == 'c') return EditOutcome::Moved;
            erase_selection(s);
            return EditOutcome::Changed;
        }
        case 'v': {
            auto text = clip.read ? clip.read() : std::nullopt;
            return text ? insert_text(s, *text, max_chars) : EditOutcome::Ignored;
        }
        default: return EditOutcome::Ignored;
    }
}

// Measures whole prefixes and keeps the nearest boundary. At 8 pixels a character, x = 13 lies 5
// from offset 1 and 3 from offset 2, giving 2; a tie keeps the earlier one.
std::size_t offset_at(const std::string& text, float x, const std::function<float(std::string_view)>& width) {
    std::size_t best = 0;
    float best_d = std::abs(x);
    for (std::size_t i = next_char(text, 0); i <= text.size();) {
        float d = std::abs(width(std::string_view(text).substr(0, i)) - x);
        if (d < best_d) best_d = d, best = i;
        // next_char stays at the end once there, so without this break the loop would not finish.
        if (i == text.size()) break;
        i = next_char(text, i);
    }
    return best;
}

}  // namespace corvanta::ui
