#pragma once
// Timeline clips in the project's record form and back, 360 settings and camera shots included.
#include <span>
#include <vector>

#include "app/steps/project_state.h"
#include "project/camera_shot.h"
#include "project/timeline_records.h"
#include "timeline/clip.h"

namespace corvanta::app::project_io {

// The clip's own fields; position data (GPS, recording time, embedded GPS) is left for the
// caller, who holds those tables.
[[nodiscard]] project::ProjectClip clip_project_record(const timeline::Clip& clip);

// The riders' switch points in file form, ids as 36-character lower-case UUIDs; same order.
[[nodiscard]] std::vector<project::ProjectRiderSwitchpoint> switchpoints_to_project(std::span<const RiderSwitchPoint> points);

[[nodiscard]] project::ProjectReframe reframe_to_project(const timeline::ClipReframe& reframe);
[[nodiscard]] timeline::ClipReframe reframe_from_project(const project::ProjectReframe& stored);

[[nodiscard]] project::ProjectCameraShot shot_to_project(const timeline::CameraShot& shot);
[[nodiscard]] timeline::CameraShot shot_from_project(const project::ProjectCameraShot& stored);

}  // namespace corvanta::app::project_io
