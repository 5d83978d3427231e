#pragma once
// The fixed catalogue of Lottie animations offered for animation tracks, the lottie overlay and
// the segment celebration. Clips store an entry's id, so the ids never change.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvanta::app::animation_library {

enum class AnimationCategory : std::uint8_t { All = 0, Celebrations = 1, Achievements = 2, Countdowns = 3, Decorative = 4 };
inline constexpr std::array<std::string_view, 5> kCategoryLabels = {"All", "Celebrations", "Achievements", "Countdowns",
                                                                    "Decorative"};
[[nodiscard]] std::string_view category_label(AnimationCategory c);

struct AnimationLibraryEntry {
    std::string_view id;
    std::string_view name;
    std::vector<std::string_view> tags;
    std::string_view description;
    std::string_view data;  // the Lottie document, compiled in
    AnimationCategory category = AnimationCategory::Celebrations;

    // Case-insensitive substring of the name, a tag or the description; empty matches all.
    [[nodiscard]] bool matches_search(std::string_view search) const;
    // All, or the entry's own category.
    [[nodiscard]] bool in_category(AnimationCategory filter) const;
};

// A new list of the eleven entries in catalogue order.
[[nodiscard]] std::vector<AnimationLibraryEntry> builtin_animations();
// The list every caller shares, built once.
[[nodiscard]] const std::vector<AnimationLibraryEntry>& catalogue();
// The first entry whose id equals `id` byte for byte.
[[nodiscard]] const AnimationLibraryEntry* find(std::span<const AnimationLibraryEntry> entries, std::string_view id);

// A 64 x 64 picture of one frame: RGBA8 rows top first.
struct Thumbnail {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};
// The middle frame (frame 0 for ten frames or fewer); none, with one WARN line, when the document
// does not load.
[[nodiscard]] std::optional<Thumbnail> render_thumbnail(const AnimationLibraryEntry& entry);

}  // namespace corvanta::app::animation_library
