/*
 * Turns a chosen Move into a timed Shot and later mirrors or rescales that Shot in place. Each
 * Move supplies swing and hold times and a target view, some also Linear Stops; a common tail then
 * places the window and records the Move, side and pace. The later changes read that record to
 * learn what the Shot currently holds, so record, views and timing have to change together.
 */
#include "timeline/camera_moves.h"

#include "core/numeric.h"
#include "timeline/camera_names.h"

namespace corvanta::timeline::camera {
namespace {

struct Timing {
    double swing_in, hold, swing_out;
};

// The explicit Linear matters: a Stop without a curve takes the Shot's Smooth style and would ease
// to a standstill at each Stop.
ShotStop linear_stop(double after, CameraView view) { return ShotStop{after, view, ShotCurve::Linear}; }

}  // namespace

CameraShot build_move_shot(NamedMove move, const CameraView& v, const std::optional<MeDirection>& me, MoveSide side) {
    const double s = side == MoveSide::Right ? 1.0 : -1.0;
    // where the rider's legs are: below the rider when known, else behind and down
    const double rider_yaw = me ? wrap_degrees(me->yaw_deg) : wrap_degrees(v.yaw_deg + 180.0);
    const double rider_pitch = me ? me->pitch_deg - 40.0 : -34.0;
    auto turned = [&](double by) { return wrap_degrees(v.yaw_deg + by * s); };

    CameraShot shot;
    Timing t{};
    switch (move) {
        case NamedMove::Glance:
            t = {0.8, 1.5, 1.0};
            shot.view = {turned(70), 0, 0, v.hfov_deg, v.lens};
            break;
        case NamedMove::LookBack:
            t = {1.6, 2.5, 1.8};
            // 179 keeps the side. wrap_degrees turns both +180 and -180 into -180, so an exact
            // half turn would blend the same way for Left and Right.
            shot.view = {turned(179), 8, 0, 100, 0};
            break;
        case NamedMove::TurnToMe:
            t = {1.5, 3.0, 1.6};
            shot.view = {wrap_degrees(v.yaw_deg + 180.0), 6, 0, 85, 0};
            shot.looks_at_me = true;
            break;
        case NamedMove::DownAtTheLegs:
            t = {1.6, 2.0, 1.6};
            shot.view = {rider_yaw, clamp_to(rider_pitch, -80.0, 80.0), 0, 105, 0};
            break;
        case NamedMove::TakeInTheView:
            t = {1.6, 4.0, 1.6};
            shot.view = {turned(75), 4, 0, 120, 0};
            // `after` equals the hold, so the pan fills it: 50 degrees in 4 s. A Stop later than
            // the hold would be ignored.
            shot.stops = {linear_stop(4.0, {turned(125), 6, 0, 120, 0})};
            break;
        case NamedMove::WideBreath:
            t = {1.5, 2.0, 1.5};
            shot.view = {v.yaw_deg, v.pitch_deg - 5.0, 0, 170, 1};
            break;
        case NamedMove::SkyReveal:
            t = {2.0, 1.5, 2.0};
            shot.view = {v.yaw_deg, 65, 0, 120, 0};
            break;
        case NamedMove::PlanetReveal:
            t = {1.8, 2.0, 1.8};
            shot.view = {v.yaw_deg, -90, 0, 300, 1};
            break;
        case NamedMove::LowAndFast:
            t = {1.2, 3.0, 1.4};
            shot.view = {v.yaw_deg, v.pitch_deg - 30.0, 0, 150, 1};
            break;
        case NamedMove::SpeedPunch:
            t = {0.4, 0.3, 0.9};
            shot.view = {v.yaw_deg, v.pitch_deg - 4.0, 0, 165, 1};
            break;
        case NamedMove::PushIn:
            t = {3.0, 1.0, 0.8};
            shot.view = {v.yaw_deg, v.pitch_deg - 2.0, 0, 55, 0};
            break;
        case NamedMove::AllTheWayRound:
            t = {1.6, 4.8, 1.6};
            shot.view = {turned(48), 2, 0, 110, 0};
            // Steps of 90 degrees stay below the half turn where shortest-way blending reverses.
            // The swing-in covers 48 degrees, the Stops 270 and the swing-out the last 42, closing
            // the circle in one direction.
            shot.stops = {linear_stop(1.6, {turned(138), 2, 0, 110, 0}), linear_stop(3.2, {turned(228), 2, 0, 110, 0}),
                          linear_stop(4.8, {turned(318), 2, 0, 110, 0})};
            break;
        case NamedMove::PlanetSpin:
            t = {1.8, 4.5, 1.8};
            shot.view = {v.yaw_deg, -90, 0, 300, 1};
            shot.stops = {linear_stop(1.5, {turned(120), -90, 0, 300, 1}), linear_stop(3.0, {turned(240), -90, 0, 300, 1}),
                          linear_stop(4.5, {turned(360), -90, 0, 300, 1})};
            break;
        case NamedMove::HorizonSpin:
            t = {1.4, 1.4, 1.4};
            // With a base roll of 0 the horizon turns 100, 160 and 100 degrees the same way: 260
            // wraps to -100, from where the shortest way to 0 continues the turn.
            shot.view = {v.yaw_deg, v.pitch_deg, wrap_degrees(100.0 * s), 110, 0};
            shot.stops = {linear_stop(1.4, {v.yaw_deg, v.pitch_deg, wrap_degrees(260.0 * s), 110, 0})};
            break;
        case NamedMove::PlanetThrough:
            t = {1.6, 1.0, 1.6};
            shot.view = {v.yaw_deg, -90, 0, 300, 1};
            break;
        case NamedMove::DiveThrough:
            t = {1.2, 0.6, 1.8};
            shot.view = {v.yaw_deg, -85, 0, 110, 0};
            break;
    }
    shot.name = std::string(named_move_label(move));
    shot.style = ShotCurve::Smooth;
    shot.swing_in = t.swing_in;
    shot.hold = t.hold;
    shot.swing_out = t.swing_out;
    shot.at = t.swing_in;
    MadeFrom from{move, std::nullopt, MovePace::Normal};
    // A Move recorded without a side is left alone by set_move_side.
    if (named_move_has_side(move)) from.side = side;
    shot.made_from = from;
    return shot;
}

}  // namespace corvanta::timeline::camera

namespace corvanta::timeline::camera {

double move_pace_factor(MovePace pace) noexcept {
    switch (pace) {
        case MovePace::Relaxed: return 1.35;
        case MovePace::Normal: return 1.0;
        case MovePace::Quick: return 0.75;
    }
    return 1.0;
}

void set_move_side(CameraShot& shot, double axis_yaw, MoveSide side) {
    if (!shot.made_from || !shot.made_from->side || *shot.made_from->side == side) return;
    shot.made_from->side = side;
    auto mirror = [axis_yaw](CameraView& v) {
        // Reflects about the axis: axis 10 and yaw 80 give -60. Mirroring twice restores the
        // direction.
        v.yaw_deg = wrap_degrees(2.0 * axis_yaw - v.yaw_deg);
        v.roll_deg = -v.roll_deg;
    };
    // a Shot that looks at the rider keeps its aim; its Stops still swap sides
    if (!shot.looks_at_me) mirror(shot.view);
    for (ShotStop& stop : shot.stops) mirror(stop.view);
}

void set_move_pace(CameraShot& shot, MovePace pace) {
    if (!shot.made_from) return;
    // Relative to the pace already applied, so it must be read before the record changes. Quick to
    // Relaxed gives 1.35 / 0.75 = 1.8, and lengths edited since the build are scaled, not reset.
    const double k = move_pace_factor(pace) / move_pace_factor(shot.made_from->pace);
    shot.made_from->pace = pace;
    const double old_swing_in = shot.swing_in;
    shot.hold *= k;
    shot.swing_in *= k;
    shot.swing_out *= k;
    for (ShotStop& stop : shot.stops) stop.after *= k;
    // Start stays put: at 10 with swing_in 2, going from Normal to Quick gives swing_in 1.5 and at
    // 9.5, both starting at 8.
    shot.at = shot.at - old_swing_in + shot.swing_in;
}

}  // namespace corvanta::timeline::camera
