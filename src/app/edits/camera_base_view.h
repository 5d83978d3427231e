#pragma once
// A 360 clip's base view (where it looks between its Shots) and the rules every camera view keeps:
// the zoom's range for its lens and the three lens presets. The editor first makes sure the clip
// takes camera edits (its recording's camera data could be read) and hands its id.
#include <cstdint>

#include "app/edits/document_edit.h"
#include "timeline/camera.h"

namespace corvanta::app::edits {

enum class LensKind : std::uint8_t { Normal = 0, Wide = 1, Planet = 2 };
// The lens kind a message names by number; an unknown number is the normal lens.
LensKind lens_kind(std::uint8_t lens);

// Looks straight down through a wide lens.
bool is_planet_view(const ::corvanta::timeline::CameraView& v);
double clamp_hfov(double hfov, double lens);
// The preset's lens and field of view, level; a planet view leaving its lens looks ahead again.
void apply_lens_preset(::corvanta::timeline::CameraView& v, LensKind lens);

// Each is one undo step under its own label ("Reset view", "Change lens", "Level horizon",
// "Apply camera to all 360 clips"); the zoom is one step per gesture ("Zoom"). Nothing changes
// when the timeline holds no 360 clip of that id.
void reset_base_view(DocumentEdit& edit, ClipId clip);
void set_base_lens(DocumentEdit& edit, ClipId clip, LensKind lens);
void set_base_zoom(DocumentEdit& edit, ClipId clip, double hfov);
void set_level_horizon(DocumentEdit& edit, ClipId clip, bool on);
// Every 360 clip takes the clip's base view and its horizon levelling.
void apply_camera_to_all_360_clips(DocumentEdit& edit, ClipId from);

}  // namespace corvanta::app::edits
