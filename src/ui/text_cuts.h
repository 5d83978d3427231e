#pragma once
// The lines a window draws for its ellipsised texts, kept from frame to frame: fitting a cut
// measures the text a dozen times, and a name in a list keeps its text, font, size and width for
// as long as it is on screen.
#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ui/element.h"
#include "ui/text_measure.h"

namespace corvanta::ui {

class TextCuts {
public:
    // What `ellipsised` gives for these; valid until the next call of any member.
    const std::string& cut(const TextMeasurer& m, std::string_view text, const Font& font, float size, float max_width);
    // Ends a frame: a cut not asked for during it is dropped, so only the texts on screen keep theirs.
    void end_frame();
    // The measurer's widths changed (fonts rebuilt or rescaled): every cut goes.
    void clear();
    [[nodiscard]] std::size_t size() const { return current_.size() + previous_.size(); }

private:
    struct Key {
        std::string text;
        Font font;
        float size = 0, width = 0;
    };
    // Looks a key up by the caller's own text and font, without copying them.
    struct KeyRef {
        std::string_view text;
        const Font* font;
        float size, width;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(const KeyRef& k) const;
        std::size_t operator()(const Key& k) const { return (*this)(KeyRef{k.text, &k.font, k.size, k.width}); }
    };
    struct Equal {
        using is_transparent = void;
        static KeyRef ref(const Key& k) { return {k.text, &k.font, k.size, k.width}; }
        static const KeyRef& ref(const KeyRef& k) { return k; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            const KeyRef& x = ref(a);
            const KeyRef& y = ref(b);
            return x.text == y.text && *x.font == *y.font && std::bit_cast<std::uint32_t>(x.size) == std::bit_cast<std::uint32_t>(y.size) &&
                   std::bit_cast<std::uint32_t>(x.width) == std::bit_cast<std::uint32_t>(y.width);
        }
    };
    using Map = std::unordered_map<Key, std::string, Hash, Equal>;
    Map current_;   // asked for this frame
    Map previous_;  // asked for last frame, not yet this one
};

}  // namespace corvanta::ui
