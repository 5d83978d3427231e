#pragma once
// Records of the 360 camera: Shots, their Stops, the named Moves they can be built from and
// the keys the camera lane shows for a Shot.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "timeline/camera_view.h"

namespace corvanta::timeline {

// Curve of one camera segment; the numbers are stable (selections and menus use them).
enum class ShotCurve : std::uint8_t { Smooth = 0, Late = 1, Linear = 2, Cut = 3, Glide = 4 };

enum class NamedMove : std::uint8_t {
    Glance,
    LookBack,
    TurnToMe,
    DownAtTheLegs,
    TakeInTheView,
    WideBreath,
    SkyReveal,
    PlanetReveal,
    LowAndFast,
    SpeedPunch,
    PushIn,
    AllTheWayRound,
    PlanetSpin,
    HorizonSpin,
    PlanetThrough,
    DiveThrough,
};
inline constexpr std::size_t named_move_count = 16;

enum class MoveSide : std::uint8_t { Left, Right };
enum class MovePace : std::uint8_t { Relaxed, Normal, Quick };

struct MadeFrom {
    NamedMove move = NamedMove::Glance;
    std::optional<MoveSide> side;
    MovePace pace = MovePace::Normal;

    friend bool operator==(const MadeFrom&, const MadeFrom&) = default;
};

struct ShotStop {
    double after = 0.0;  // seconds after the Shot's `at`
    CameraView view;
    std::optional<ShotCurve> curve;  // curve of the segment arriving here; none = the Shot's style

    friend bool operator==(const ShotStop&, const ShotStop&) = default;
};

// A timed excursion of the camera away from the clip's base view. Times are clip source seconds.
struct CameraShot {
    std::string name;
    ShotCurve style = ShotCurve::Smooth;
    double at = 0.0;
    double hold = 0.0;
    double swing_in = 0.0;
    double swing_out = 0.0;
    CameraView view;
    bool looks_at_me = false;
    std::optional<ShotCurve> curve_in;
    std::optional<ShotCurve> curve_out;
    std::vector<ShotStop> stops;  // ascending `after`
    std::optional<MadeFrom> made_from;

    double start() const noexcept { return at - swing_in; }
    double hold_end() const noexcept { return at + hold; }
    double end() const noexcept { return at + hold + swing_out; }
    // The window [start, end], both ends included.
    bool window_holds(double t) const noexcept { return start() <= t && t <= end(); }

    friend bool operator==(const CameraShot&, const CameraShot&) = default;
};

// Keys of a Shot on the camera lane; the numbers are used in selections.
enum class ShotKey : std::uint8_t { Body = 0, At = 1, HoldEnd = 2, SwingInStart = 3, SwingOutEnd = 4, Stop = 5 };

enum class ShotPresetKind : std::uint8_t { Me = 0, Left = 1, Right = 2, Behind = 3, Planet = 4, Wide = 5 };

}  // namespace corvanta::timeline
