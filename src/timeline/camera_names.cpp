#include "timeline/camera_names.h"

#include <array>
#include <cstddef>

namespace corvanta::timeline {
namespace {

struct CurveRow {
    std::string_view name, label, description;
};
constexpr std::array<CurveRow, 5> curve_rows = {{
    {"smooth", "Smooth", "Eases out of Ahead and into the Shot, then back."},
    {"late", "Late", "Holds Ahead, then turns quickly at the end of the swing."},
    {"linear", "Linear", "Turns at a steady speed. Good for slow pans."},
    {"cut", "Cut", "Jumps straight to the Shot and back, like a camera change."},
    {"glide", "Glide Through Stops", "Flows on through each stop without stopping, like a steered camera."},
}};

struct MoveRow {
    std::string_view name, label;
    bool has_side;
};
constexpr std::array<MoveRow, named_move_count> move_rows = {{
    {"glance", "Glance", true},
    {"look_back", "Look Back", true},
    {"turn_to_me", "Turn to Me", false},
    {"down_at_the_legs", "Down at the Legs", false},
    {"take_in_the_view", "Take in the View", true},
    {"wide_breath", "Wide Breath", false},
    {"sky_reveal", "Sky Reveal", false},
    {"planet_reveal", "Planet Reveal", false},
    {"low_and_fast", "Low and Fast", false},
    {"speed_punch", "Speed Punch", false},
    {"push_in", "Push In", false},
    {"all_the_way_round", "All the Way Round", true},
    {"planet_spin", "Planet Spin", true},
    {"horizon_spin", "Horizon Spin", true},
    {"planet_through", "Planet Through", false},
    {"dive_through", "Dive Through", false},
}};

constexpr std::array<std::string_view, 2> side_names = {"left", "right"};
constexpr std::array<std::string_view, 3> pace_names = {"relaxed", "normal", "quick"};
constexpr std::array<std::string_view, 3> pace_labels = {"Relaxed", "Normal", "Quick"};
constexpr std::array<std::string_view, 6> preset_names = {"Me", "Left", "Right", "Behind", "Planet", "Wide"};

template <typename E, typename Rows, typename Get>
std::optional<E> find_by(const Rows& rows, std::string_view text, Get get) noexcept {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (get(rows[i]) == text) return static_cast<E>(i);
    return std::nullopt;
}

template <typename Rows>
const auto& row(const Rows& rows, auto e) noexcept {
    return rows[static_cast<std::size_t>(e)];
}

}  // namespace

std::string_view shot_curve_name(ShotCurve c) noexcept { return row(curve_rows, c).name; }
std::string_view shot_curve_label(ShotCurve c) noexcept { return row(curve_rows, c).label; }
std::string_view shot_curve_description(ShotCurve c) noexcept { return row(curve_rows, c).description; }
std::optional<ShotCurve> shot_curve_from_name(std::string_view name) noexcept {
    return find_by<ShotCurve>(curve_rows, name, [](const CurveRow& r) { return r.name; });
}

std::string_view named_move_name(NamedMove m) noexcept { return row(move_rows, m).name; }
std::string_view named_move_label(NamedMove m) noexcept { return row(move_rows, m).label; }
bool named_move_has_side(NamedMove m) noexcept { return row(move_rows, m).has_side; }
std::optional<NamedMove> named_move_from_name(std::string_view name) noexcept {
    return find_by<NamedMove>(move_rows, name, [](const MoveRow& r) { return r.name; });
}

std::string_view move_side_name(MoveSide s) noexcept { return row(side_names, s); }
std::optional<MoveSide> move_side_from_name(std::string_view name) noexcept {
    return find_by<MoveSide>(side_names, name, [](std::string_view r) { return r; });
}

std::string_view move_pace_name(MovePace p) noexcept { return row(pace_names, p); }
std::string_view move_pace_label(MovePace p) noexcept { return row(pace_labels, p); }
std::optional<MovePace> move_pace_from_name(std::string_view name) noexcept {
    return find_by<MovePace>(pace_names, name, [](std::string_view r) { return r; });
}

std::string_view shot_preset_name(ShotPresetKind k) noexcept { return row(preset_names, k); }

}  // namespace corvanta::timeline
