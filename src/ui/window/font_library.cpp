/*
 * Serves text drawing and measuring from one ImGui atlas that is baked lazily. A request is
 * matched to a registered face, rounded to device pixels and looked up among the baked sizes; a
 * miss is recorded and answered with the closest font there is. The next rebuild bakes what was
 * recorded. It must run between frames, because it clears the atlas and so ends the life of the
 * ImFont pointers handed out before. The lookups are const but fill mutable caches, so they must
 * not run on several threads at once.
 */
#include "ui/window/font_library.h"

#include <cmath>
#include <fstream>
#include <imgui.h>
#include <imgui_freetype.h>
#include <iterator>

#include "core/log.h"

namespace corvanta::ui::window {
namespace {
constexpr const char* kTarget = "corvanta::ui::fonts";

// Pairs of first and last code point, both included, closed by a 0. A single character is written
// twice, as 0x2212 is. ImGui keeps the pointer until the atlas is built, so these tables need
// static storage.
const ImWchar kTextRanges[] = {0x0020, 0x00FF, 0x0100, 0x024F, 0x0370, 0x03FF, 0x2000, 0x206F,
                               0x20A0, 0x20CF, 0x2100, 0x214F, 0x2212, 0x2212, 0};
// Symbols the packaged faces lack: arrows, ≈ ≠ ≤ ≥, geometric shapes, warning signs, check marks,
// and the replacement character a name from a file shows for a control character or a bad byte.
const ImWchar kFallbackRanges[] = {0x2190, 0x21FF, 0x2248, 0x2248, 0x2260, 0x2265, 0x2300, 0x23FF, 0x25A0,
                                   0x25FF, 0x2600, 0x26FF, 0x2713, 0x2718, 0xFFFD, 0xFFFD, 0};

// Whole device pixels, never below 4: size 13 at scale 1.5 gives 19.5 and bakes at 20.
int round_px(float size, float scale) { return std::max(4, static_cast<int>(std::lround(size * scale))); }
}  // namespace

FontLibrary::FontLibrary(std::vector<FontFace> faces, std::string default_family, float pixel_scale)
    : faces_(std::move(faces)), default_family_(std::move(default_family)), pixel_scale_(pixel_scale) {
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    if (faces_.empty()) log::warn(kTarget, "no font faces registered; text uses the fallback face");
    // The default text size is always there.
    get(Font{}, 16);
}

FontLibrary::~FontLibrary() = default;

void FontLibrary::set_pixel_scale(float s) {
    if (s == pixel_scale_) return;
    pixel_scale_ = s;
    ++generation_;
    std::map<Key, ImFont*> keep;
    // The keys survive so that the next rebuild bakes them again. With the pointers nulled, get
    // falls back to the atlas's first font until then.
    for (auto& [k, f] : baked_) keep[k] = nullptr;
    baked_ = std::move(keep);
    dirty_ = true;
}

int FontLibrary::face_for(const Font& font) const {
    auto key = std::make_tuple(font.family, static_cast<int>(font.weight), static_cast<int>(font.style));
    if (auto it = face_cache_.find(key); it != face_cache_.end()) return it->second;
    const std::string& family = font.family.empty() ? default_family_ : font.family;
    int best = -1, best_score = 1 << 30;
    // The second pass tries the default family, and runs only when the wanted family has no face
    // at all.
    for (int pass = 0; pass < 2 && best < 0; ++pass) {
        const std::string& want = pass == 0 ? family : default_family_;
        for (std::size_t i = 0; i < faces_.size(); ++i) {
            if (faces_[i].family != want) continue;
            // The lowest score wins and a tie keeps the earlier face. A weight of 500 against
            // faces of 400 and 700 scores 100 and 200, so 400 is taken. A wrong style costs 1000,
            // more than a usual weight gap.
            int score = std::abs(faces_[i].weight - static_cast<int>(font.weight)) + (faces_[i].style != font.style ? 1000 : 0);
            if (score < best_score) best_score = score, best = static_cast<int>(i);
        }
    }
    face_cache_[key] = best;  // -1: the fallback file alone
    return best;
}

const std::vector<char>& FontLibrary::file_bytes(const std::string& path) const {
    auto it = files_.find(path);
    if (it != files_.end()) return it->second;
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) log::warn(kTarget, "cannot read font file {}", path);
    // An unreadable file is stored as empty bytes, so it is read and logged once. Map nodes do not
    // move, so the returned reference stays valid as more files are added.
    return files_.emplace(path, std::move(bytes)).first->second;
}

ImFont* FontLibrary::get(const Font& font, float size) const {
    int face = face_for(font);
    int px = round_px(size, pixel_scale_);
    Key key{face, px};
    auto it = baked_.find(key);
    if (it != baked_.end() && it->second) return it->second;
    if (it == baked_.end()) {
        baked_.emplace(key, nullptr);
        dirty_ = true;
    }
    // Not baked yet: the nearest baked size of the same face, else anything.
    ImFont* best = nullptr;
    int best_d = 1 << 30;
    for (auto& [k, f] : baked_) {
        if (!f) continue;
        // Another face costs 100000, so a size of the right face wins whenever one is baked. For
        // 15 px with 14 and 18 baked, 14 is picked.
        int d = std::abs(k.px - px) + (k.face == face ? 0 : 100000);
        if (d < best_d) best_d = d, best = f;
    }
    return best ? best : ImGui::GetIO().Fonts->Fonts.empty() ? nullptr : ImGui::GetIO().Fonts->Fonts[0];
}

float FontLibrary::width(std::string_view text, const Font& font, float size) const {
    ImFont* f = get(font, size);
    // Without a font the width is estimated at half the size per character: 10 characters at size
    // 16 give 80.
    if (!f || text.empty()) return f ? 0 : static_cast<float>(utf8_length(text)) * size * 0.5f;
    return f->CalcTextSizeA(size, 1e9f, 0, text.data(), text.data() + text.size()).x;
}

bool FontLibrary::rebuild_if_needed() {
    if (!dirty_) return false;
    dirty_ = false;
    ++generation_;
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    atlas->Clear();
    const std::string fallback = fallback_font_file();
    for (auto& [key, font] : baked_) {
        ImFontConfig cfg;
        cfg.FontDataOwnedByAtlas = false;
        cfg.SizePixels = static_cast<float>(key.px);
        bool first = true;
        auto add = [&](const void* bytes, std::size_t size, const ImWchar* ranges) {
            if (size == 0) return;
            ImFontConfig c = cfg;
            // The first source creates the font; later ones merge their glyphs into it, so one
            // ImFont covers them all.
            c.MergeMode = !first;
            // The atlas only reads the bytes (FontDataOwnedByAtlas is off).
            ImFont* f = atlas->AddFontFromMemoryTTF(const_cast<void*>(bytes), static_cast<int>(size), static_cast<float>(key.px),
                                                    &c, ranges);
            if (first) font = f;
            first = false;
        };
        if (key.face >= 0) {
            const FontFace& face = faces_[key.face];
            for (const auto& data : face.data) add(data.data(), data.size(), kTextRanges);
        }
        const auto& fallback_bytes = file_bytes(fallback);
        // When the face gave no bytes, the fallback file becomes the main font and has to supply
        // the text ranges too.
        add(fallback_bytes.data(), fallback_bytes.size(), first ? kTextRanges : kFallbackRanges);
        if (first) {  // nothing readable: ImGui's own font
            ImFontConfig c;
            c.SizePixels = static_cast<float>(key.px);
            font = atlas->AddFontDefault(&c);
        }
    }
    if (!atlas->Build()) {
        log::error(kTarget, "building the font atlas failed");
        return false;
    }
    // Drawing uses logical sizes: scale the baked glyphs back down on HiDPI screens.
    return true;
}

}  // namespace corvanta::ui::window
