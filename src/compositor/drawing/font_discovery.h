#pragma once
// The font families the font pickers offer: the built-in families first, then the system's.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compositor/drawing/family_names.h"
#include "compositor/drawing/text/font_database.h"

namespace corvanta::compositor::font_discovery {

struct FontWeightEntry {
    std::string label;
    std::uint16_t weight = 400;
    bool operator==(const FontWeightEntry&) const = default;
};

struct FontFamilyEntry {
    std::string name;
    std::vector<FontWeightEntry> weights;  // ascending, no duplicates
    bool built_in = false;
    bool italic = false;
    bool operator==(const FontFamilyEntry&) const = default;
};

// "Thin" for 100 ... "Black" for 900; "Regular" for 400 and every other value.
[[nodiscard]] std::string_view weight_label(std::uint16_t weight);
[[nodiscard]] std::vector<FontWeightEntry> font_weight_entries(std::span<const std::uint16_t> weights);

// Families of the given faces with the skip rules and the order applied (the testable core).
[[nodiscard]] std::vector<FontFamilyEntry> families_from_faces(std::span<const compositor::drawing::text::FaceInfo> faces);

// Every usable family of the shared font database. Holds its write lock for the scan; call it
// from the UI thread.
[[nodiscard]] std::vector<FontFamilyEntry> discover_system_fonts();

// Family names that live for the whole run; the pickers' choices are drawn by them.
using drawing::static_family_name;

}  // namespace corvanta::compositor::font_discovery
