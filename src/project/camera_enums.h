#pragma once
// 360 camera shot and steering enumerations.
// Each enumeration has one text table, used by the writer and every reader (core/json/enum_table.h).
#include <cstdint>
#include <string_view>

#include "core/json/enum_table.h"

namespace corvanta::project {

// Easing curve of a 360 camera shot; not alphabetical: late second, glide last.
enum class ShotCurve : std::uint8_t { Smooth, Late, Linear, Cut, Glide };
inline constexpr std::string_view kShotCurveTexts[] = {"smooth", "late", "linear", "cut", "glide"};
constexpr json::EnumTable<ShotCurve> enum_table(ShotCurve) { return {"ShotCurve", kShotCurveTexts}; }

// Ready-made camera move a shot was built from.
enum class CameraMove : std::uint8_t {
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
    DiveThrough
};
inline constexpr std::string_view kCameraMoveTexts[] = {"glance",           "look_back",    "turn_to_me",     "down_at_the_legs",
                                                        "take_in_the_view", "wide_breath",  "sky_reveal",     "planet_reveal",
                                                        "low_and_fast",     "speed_punch",  "push_in",        "all_the_way_round",
                                                        "planet_spin",      "horizon_spin", "planet_through", "dive_through"};
constexpr json::EnumTable<CameraMove> enum_table(CameraMove) { return {"CameraMove", kCameraMoveTexts}; }
using ShotMove = CameraMove;

enum class MoveSide : std::uint8_t { Left, Right };
inline constexpr std::string_view kMoveSideTexts[] = {"left", "right"};
constexpr json::EnumTable<MoveSide> enum_table(MoveSide) { return {"MoveSide", kMoveSideTexts}; }
using ShotMoveSide = MoveSide;
using CameraMoveSide = MoveSide;

enum class MovePace : std::uint8_t { Relaxed, Normal, Quick };
inline constexpr std::string_view kMovePaceTexts[] = {"relaxed", "normal", "quick"};
constexpr json::EnumTable<MovePace> enum_table(MovePace) { return {"MovePace", kMovePaceTexts}; }
using ShotMovePace = MovePace;
using CameraMovePace = MovePace;

// How live camera steering responds; smooth comes before normal.
enum class SteerFeel : std::uint8_t { Smooth, Normal, Lively };
inline constexpr std::string_view kSteerFeelTexts[] = {"smooth", "normal", "lively"};
constexpr json::EnumTable<SteerFeel> enum_table(SteerFeel) { return {"SteerFeel", kSteerFeelTexts}; }

}  // namespace corvanta::project
