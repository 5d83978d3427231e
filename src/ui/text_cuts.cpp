/*
 * Keeps cut lines in two maps, one per frame: a lookup tries this frame's map, then last frame's,
 * and fits the text only when both miss. Ending a frame drops whatever the older map still holds.
 */
#include "ui/text_cuts.h"

#include <bit>
#include <functional>
#include <utility>

namespace corvanta::ui {

std::size_t TextCuts::Hash::operator()(const KeyRef& k) const {
    std::size_t h = std::hash<std::string_view>{}(k.text);
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::hash<std::string_view>{}(k.font->family));
    mix(k.font->weight);
    mix(static_cast<std::size_t>(k.font->style));
    // Hashed by bits because Equal compares bits, so 0.0f and -0.0f are separate keys.
    mix(std::bit_cast<std::uint32_t>(k.size));
    mix(std::bit_cast<std::uint32_t>(k.width));
    return h;
}

const std::string& TextCuts::cut(const TextMeasurer& m, std::string_view text, const Font& font, float size, float max_width) {
    const KeyRef key{text, &font, size, max_width};
    if (auto it = current_.find(key); it != current_.end()) return it->second;
    if (auto it = previous_.find(key); it != previous_.end()) {
        // Moving the node across copies neither key nor line, and keeps the entry past the next
        // end_frame.
        auto node = previous_.extract(it);
        return current_.insert(std::move(node)).position->second;
    }
    return current_.emplace(Key{std::string(text), font, size, max_width}, ellipsised(m, text, font, size, max_width))
        .first->second;
}

void TextCuts::end_frame() {
    // Swapped, not moved: the cleared map keeps its buckets for the next frame.
    std::swap(previous_, current_);
    current_.clear();
}

void TextCuts::clear() {
    current_.clear();
    previous_.clear();
}

}  // namespace corvanta::ui
