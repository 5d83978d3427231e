/*
 * Maps camera enumerators to interface texts by using their numeric value as an index into
 * constant tables. Row order therefore has to match the enumerator order in camera_types.h, and
 * the returned views point at string literals that live as long as the program.
 */
#include "timeline/camera_names.h"

#include <array>
#include <cstddef>

namespace corvanta::timeline {
namespace {

struct CurveRow {
    std::string_view label, description;
};
constexpr std::array<CurveRow, 5> curve_rows = {{
    {"Smooth", "Eases out of Ahead and into the Shot, then back."},
    {"Late", "Holds Ahead, then turns quickly at the end of the swing."},
    {"Linear", "Turns at a steady speed. Good for slow pans."},
    {"Cut", "Jumps straight to the Shot and back, like a camera change."},
    {"Glide Through Stops", "Flows on through each stop without stopping, like a steered camera."},
}};

struct MoveRow {
    std::string_view label;
    bool has_side;
};
// A missing row still compiles and leaves an empty label without a side at the end. has_side has
// to be true for the Moves whose view in build_move_shot depends on the side, since only then is
// the side recorded and can be switched later.
constexpr std::array<MoveRow, named_move_count> move_rows = {{
    {"Glance", true},
    {"Look Back", true},
    {"Turn to Me", false},
    {"Down at the Legs", false},
    {"Take in the View", true},
    {"Wide Breath", false},
    {"Sky Reveal", false},
    {"Planet Reveal", false},
    {"Low and Fast", false},
    {"Speed Punch", false},
    {"Push In", false},
    {"All the Way Round", true},
    {"Planet Spin", true},
    {"Horizon Spin", true},
    {"Planet Through", false},
    {"Dive Through", false},
}};

constexpr std::array<std::string_view, 3> pace_labels = {"Relaxed", "Normal", "Quick"};
constexpr std::array<std::string_view, 6> preset_names = {"Me", "Left", "Right", "Behind", "Planet", "Wide"};

template <typename Rows>
const auto& row(const Rows& rows, auto e) noexcept {
    // The index is unchecked, so a new enumerator needs its row in the same change.
    return rows[static_cast<std::size_t>(e)];
}

}  // namespace

std::string_view shot_curve_label(ShotCurve c) noexcept { return row(curve_rows, c).label; }
std::string_view shot_curve_description(ShotCurve c) noexcept { return row(curve_rows, c).description; }

std::string_view named_move_label(NamedMove m) noexcept { return row(move_rows, m).label; }
bool named_move_has_side(NamedMove m) noexcept { return row(move_rows, m).has_side; }

std::string_view move_pace_label(MovePace p) noexcept { return row(pace_labels, p); }

std::string_view shot_preset_name(ShotPresetKind k) noexcept { return row(preset_names, k); }

}  // namespace corvanta::timeline
