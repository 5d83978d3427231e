#pragma once
// Steering a 360 clip live: a take follows the pointer while the clip plays and becomes one glide
// Shot; Steer Again re-records a Shot; half speed slows playback while steering.
#include <cstddef>

#include "app/state/app_state.h"

namespace corvanta::app::handlers::steer {

enum class SteerStart { Started, Refused, NotApplicable };

SteerStart begin_steering(AppState& state, float x, float y, float width, float height);
void steer_drag(CameraEditState& camera, float x, float y);
// The steering step of a playback tick.
void steering_tick(AppState& state);
// Ends a running take; keep turns it into a Shot. Whether a Shot was made.
bool commit_steer_take(AppState& state, bool keep);
void steer_again(AppState& state, ClipId clip, std::size_t shot);
// Puts a Shot taken out by Steer Again back.
void stop_steering(AppState& state, bool notify);
// 0.5 while half speed applies, else 1.0; the player is muted while half speed applies.
void set_playback_speed(AppState& state);
[[nodiscard]] bool half_speed_applies(const CameraEditState& camera, const Document& document);
// Scrolling during a take zooms its target by 1.1^-steps within the lens limits.
void zoom_steering(CameraEditState& camera, double steps);

}  // namespace corvanta::app::handlers::steer
