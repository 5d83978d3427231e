#pragma once
// The Animation Library modal: what Apply changes, the search, the hovered and selected tiles and
// the category chip. The whole record starts empty, closed and aimed at the celebration.
#include <cstdint>
#include <optional>
#include <string>

namespace corvanta::app {

struct AnimationLibraryTarget {
    enum class Kind : std::uint8_t { Celebration = 0, LottieOverlay = 1, Track = 2 };
    Kind kind = Kind::Celebration;
    std::uint64_t track_id = 0;  // Track only
    bool operator==(const AnimationLibraryTarget&) const = default;
};

// Category chips: 0 "All", 1 "Celebrations", 2 "Achievements", 3 "Countdowns", 4 "Decorative".
struct AnimationLibraryState {
    AnimationLibraryTarget target;
    std::string search;
    std::optional<std::string> hovered;
    std::optional<std::string> selected;
    bool open = false;
    std::uint8_t category = 0;

    // Opens for an animation track: search emptied, hover cleared; selection and category kept.
    void open_for_track(std::uint64_t track_id);
    // Closes: hover and selection cleared; search, category and target kept.
    void close();
    void set_search(std::string text) { search = std::move(text); }
    void set_hovered(std::optional<std::string> id) { hovered = std::move(id); }
};

}  // namespace corvanta::app
