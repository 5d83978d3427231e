/*
 * Turns a flat list of font faces into the families a picker shows. Symbol, emoji and hidden
 * system fonts are dropped, the remaining faces are grouped by exact family name, and each group
 * becomes one entry with its weights and an italic flag. Reading the font database is kept apart
 * from this, so the grouping and ordering work on any list of faces.
 */
#include "compositor/drawing/font_discovery.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "core/text_helpers.h"

namespace corvanta::compositor::font_discovery {

namespace {

// Matched as whole names, whatever the case of ASCII letters: "WINGDINGS" is skipped, "Wingdings
// 4" is not.
constexpr std::array<std::string_view, 35> k_skipped_families = {
    "Wingdings",
    "Wingdings 2",
    "Wingdings 3",
    "Webdings",
    "Symbol",
    "Bookshelf Symbol 7",
    "MS Outlook",
    "MS Reference Specialty",
    "Marlett",
    "Apple Symbols",
    "Apple Color Emoji",
    "Apple Braille",
    ".Apple Color Emoji",
    ".Apple Symbols",
    ".AppleSystemUIFont",
    ".SF NS",
    ".SF NS Mono",
    ".SF NS Rounded",
    ".SF Compact",
    ".SF Compact Rounded",
    ".SF Arabic",
    ".SF Armenian",
    ".SF Georgian",
    ".SF Hebrew",
    ".LastResort",
    "Segoe UI Emoji",
    "Segoe UI Symbol",
    "Segoe MDL2 Assets",
    "Segoe Fluent Icons",
    "HoloLens MDL2 Assets",
    "Noto Color Emoji",
    "Noto Emoji",
    "Material Icons",
    "Material Symbols",
    // The GUI's icon font.
    "Corvanta Icons",
};

// Matched with case, unlike the names above. The space in ".SF " counts: ".SF Pro" is skipped,
// ".SFNS" is not.
constexpr std::array<std::string_view, 6> k_skipped_prefixes = {".Apple", ".SF ", ".Aqua", ".LastResort", ".Keyboard", ".Noto"};

// The order here is the order shown, and a name found among no faces is left out. Names must match
// the faces' spelling exactly.
constexpr std::array<std::string_view, 3> k_built_in = {"Inter", "Orbitron", "Rajdhani"};

bool skipped(std::string_view family) {
    const std::string lower = ascii_lower(family);
    for (auto name : k_skipped_families)
        if (ascii_lower(name) == lower) return true;
    for (auto prefix : k_skipped_prefixes)
        if (family.starts_with(prefix)) return true;
    return false;
}

}  // namespace

std::string_view weight_label(std::uint16_t weight) {
    switch (weight) {
        case 100: return "Thin";
        case 200: return "ExtraLight";
        case 300: return "Light";
        case 500: return "Medium";
        case 600: return "SemiBold";
        case 700: return "Bold";
        case 800: return "ExtraBold";
        case 900: return "Black";
        default: return "Regular";
    }
}

std::vector<FontWeightEntry> font_weight_entries(std::span<const std::uint16_t> weights) {
    std::vector<FontWeightEntry> out;
    out.reserve(weights.size());
    for (auto w : weights) out.push_back({std::string(weight_label(w)), w});
    return out;
}

std::vector<FontFamilyEntry> families_from_faces(std::span<const compositor::drawing::text::FaceInfo> faces) {
    struct Acc {
        std::set<std::uint16_t> weights;
        bool italic = false;
    };
    // Faces may come in any order and repeat a weight; the map and the set sort and merge them.
    // Inter at 700, 400 and 400 italic gives one family with weights 400 and 700 and italic set.
    std::map<std::string, Acc> families;
    for (const auto& face : faces) {
        if (face.family.empty() || skipped(face.family)) continue;
        auto& acc = families[face.family];
        acc.weights.insert(face.weight);
        acc.italic = acc.italic || face.italic;
    }
    auto entry = [](const std::string& name, const Acc& acc) {
        FontFamilyEntry e;
        e.name = name;
        // The set is already ascending; the copy gives the contiguous memory a span needs.
        const std::vector<std::uint16_t> ws(acc.weights.begin(), acc.weights.end());
        e.weights = font_weight_entries(ws);
        e.built_in = std::find(k_built_in.begin(), k_built_in.end(), name) != k_built_in.end();
        e.italic = acc.italic;
        return e;
    };
    std::vector<FontFamilyEntry> out;
    for (auto name : k_built_in)
        if (auto it = families.find(std::string(name)); it != families.end()) out.push_back(entry(it->first, it->second));
    std::vector<FontFamilyEntry> others;
    for (const auto& [name, acc] : families)
        if (std::find(k_built_in.begin(), k_built_in.end(), name) == k_built_in.end()) others.push_back(entry(name, acc));
    // Lower-cased names compared as bytes; std::string's ordering puts a prefix first.
    std::stable_sort(others.begin(), others.end(), [](const FontFamilyEntry& a, const FontFamilyEntry& b) {
        // Names that differ only in case tie here, and the stable sort leaves them in the map's
        // byte order, so the same faces give the same list.
        return ascii_lower(a.name) < ascii_lower(b.name);
    });
    out.insert(out.end(), others.begin(), others.end());
    return out;
}

std::vector<FontFamilyEntry> discover_system_fonts() {
    const auto faces = compositor::drawing::text::list_font_faces();
    return families_from_faces(faces);
}

}  // namespace corvanta::compositor::font_discovery
