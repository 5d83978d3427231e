#pragma once
// Fonts for the window: ImGui bakes each face per pixel size, so faces are baked on demand, keyed by
// (face, size), and the atlas is rebuilt between frames when a new size is asked for. Until then
// the nearest baked size of the face is scaled.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "ui/settings.h"
#include "ui/text_measure.h"

struct ImFont;

namespace corvanta::ui::window {

class FontLibrary final : public TextMeasurer {
public:
    FontLibrary(std::vector<FontFace> faces, std::string default_family, float pixel_scale);
    ~FontLibrary() override;

    // A font for drawing at `size` logical pixels; never null once `rebuild` has run once.
    ImFont* get(const Font& font, float size) const;
    float width(std::string_view text, const Font& font, float size) const override;

    // Rebuilds the atlas when new sizes were asked for. True when it was rebuilt (the GL font
    // texture must be re-created and the layout redone).
    bool rebuild_if_needed();
    bool needs_rebuild() const { return dirty_; }
    void set_pixel_scale(float s);
    // Changes whenever widths measured before may differ now (atlas rebuilt or pixel scale changed).
    [[nodiscard]] std::uint64_t generation() const { return generation_; }

private:
    struct Key {
        int face;
        int px;
        bool operator<(const Key& o) const { return std::tie(face, px) < std::tie(o.face, o.px); }
    };
    int face_for(const Font& font) const;
    const std::vector<char>& file_bytes(const std::string& path) const;

    std::vector<FontFace> faces_;
    std::string default_family_;
    float pixel_scale_;
    mutable std::map<Key, ImFont*> baked_;
    mutable bool dirty_ = true;
    std::uint64_t generation_ = 0;
    mutable std::map<std::string, std::vector<char>> files_;
    mutable std::map<std::tuple<std::string, int, int>, int> face_cache_;
};

}  // namespace corvanta::ui::window
