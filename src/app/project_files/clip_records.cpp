/*
 * Copies clips, their 360 reframe settings and camera shots field by field between the timeline's
 * types and the project's records. A clip leads to its reframe, that to its shots, and a shot to
 * its stops and views; the reframe and shot converters come in pairs, one for each direction.
 * Clips and switch points are only written here, and apply_project.cpp puts stored clips back on
 * the timeline. A field added to a reframe or a shot needs a line in both functions of its pair,
 * or it is lost on the way through a project.
 */
#include "app/project_files/clip_records.h"

#include <algorithm>

#include "telemetry/track_id.h"

namespace corvanta::app::project_io {

namespace {
// Both sides number their enumerations in the same order.
template <typename To, typename From>
To same_enum(From v) {
    // Carries the number across without checking that To has a name for it. A value inserted in
    // the middle of one enumeration only would shift the meaning of those after it, and the
    // compiler would not notice.
    return static_cast<To>(static_cast<std::underlying_type_t<From>>(v));
}
template <typename To, typename From>
std::optional<To> same_enum(const std::optional<From>& v) {
    return v ? std::optional<To>(same_enum<To>(*v)) : std::nullopt;
}

// The braces fill the fields by position, so this order must follow the declaration of
// ProjectView; two angles swapped here would come back swapped from the file.
project::ProjectView view_to_project(const timeline::CameraView& v) {
    return {v.yaw_deg, v.pitch_deg, v.roll_deg, v.hfov_deg, v.lens};
}
timeline::CameraView view_from_project(const project::ProjectView& v) {
    return {v.yaw_deg, v.pitch_deg, v.roll_deg, v.hfov_deg, v.lens};
}
}  // namespace

project::ProjectCameraShot shot_to_project(const timeline::CameraShot& shot) {
    project::ProjectCameraShot p;
    p.name = shot.name;
    p.at = shot.at;
    p.hold = shot.hold;
    p.swing_in = shot.swing_in;
    p.swing_out = shot.swing_out;
    p.style = same_enum<project::ShotCurve>(shot.style);
    p.curve_in = same_enum<project::ShotCurve>(shot.curve_in);
    p.curve_out = same_enum<project::ShotCurve>(shot.curve_out);
    p.view = view_to_project(shot.view);
    p.looks_at_me = shot.looks_at_me;
    for (const auto& s : shot.stops)
        p.stops.push_back({s.after, view_to_project(s.view), same_enum<project::ShotCurve>(s.curve)});
    // Stays unset for a shot that was not made from a move, and shot_from_project keeps it so.
    if (shot.made_from)
        p.made_from = project::MadeFrom{same_enum<project::CameraMove>(shot.made_from->move),
                                        same_enum<project::MoveSide>(shot.made_from->side),
                                        same_enum<project::MovePace>(shot.made_from->pace)};
    return p;
}

timeline::CameraShot shot_from_project(const project::ProjectCameraShot& p) {
    timeline::CameraShot shot;
    shot.name = p.name;
    shot.at = p.at;
    shot.hold = p.hold;
    shot.swing_in = p.swing_in;
    shot.swing_out = p.swing_out;
    shot.style = same_enum<timeline::ShotCurve>(p.style);
    shot.curve_in = same_enum<timeline::ShotCurve>(p.curve_in);
    shot.curve_out = same_enum<timeline::ShotCurve>(p.curve_out);
    shot.view = view_from_project(p.view);
    shot.looks_at_me = p.looks_at_me;
    for (const auto& s : p.stops)
        shot.stops.push_back({s.after, view_from_project(s.view), same_enum<timeline::ShotCurve>(s.curve)});
    // The two sides name this enumeration differently, NamedMove here and CameraMove in the
    // record, so only their equal numbering ties them together.
    if (p.made_from)
        shot.made_from = timeline::MadeFrom{same_enum<timeline::NamedMove>(p.made_from->move),
                                            same_enum<timeline::MoveSide>(p.made_from->side),
                                            same_enum<timeline::MovePace>(p.made_from->pace)};
    return shot;
}

project::ProjectReframe reframe_to_project(const timeline::ClipReframe& r) {
    project::ProjectReframe p;
    p.original = r.original;
    p.yaw_deg = r.base.yaw_deg;
    p.pitch_deg = r.base.pitch_deg;
    p.roll_deg = r.base.roll_deg;
    p.hfov_deg = r.base.hfov_deg;
    p.lens = r.base.lens;
    p.level_horizon = r.level_horizon;
    // Stored as yaw, then pitch: a yaw of 30 and a pitch of -10 become {30, -10}.
    // reframe_from_project reads them back by the same positions.
    if (r.me) p.me = std::array<double, 2>{r.me->yaw_deg, r.me->pitch_deg};
    for (const auto& s : r.shots) p.shots.push_back(shot_to_project(s));
    return p;
}

timeline::ClipReframe reframe_from_project(const project::ProjectReframe& p) {
    timeline::ClipReframe r;
    r.original = p.original;
    r.base = {p.yaw_deg, p.pitch_deg, p.roll_deg, p.hfov_deg, p.lens};
    r.level_horizon = p.level_horizon;
    if (p.me) r.me = timeline::MeDirection{(*p.me)[0], (*p.me)[1]};
    for (const auto& s : p.shots) r.shots.push_back(shot_from_project(s));
    return r;
}

project::ProjectClip clip_project_record(const timeline::Clip& c) {
    project::ProjectClip p;
    // Only a key within the project: loading gives each placed clip a new id and maps the stored
    // one to it, which is how the stored groups find their clips again.
    p.id = c.id;
    p.path = c.path;
    p.filename = c.filename;
    p.resolution = {c.resolution.width, c.resolution.height};
    p.fps = c.fps;
    p.duration = c.duration;
    // place_clip does not read this back; it appends the clips in order and recomputes their
    // positions from gap_before.
    p.timeline_start = c.timeline_start;
    p.gap_before = c.gap_before;
    p.flip_horizontal = c.flip_horizontal;
    p.flip_vertical = c.flip_vertical;
    p.rotation = c.rotation;
    p.telemetry_sync_time = c.telemetry_sync_time;
    // Written as text and parsed again on load, where it is read only if a sync time is stored
    // too. Text that does not parse leaves the clip with its sync time and no track.
    if (c.telemetry_sync_track_id) p.telemetry_sync_track_id = telemetry::Uuid{c.telemetry_sync_track_id->bytes}.to_string();
    p.is_hdr = c.is_hdr;
    p.source_in = c.source_in;
    p.source_out = c.source_out;
    // A clip without reframe settings gets no record of them, so loading leaves its reframe unset
    // as well.
    if (c.reframe) p.reframe = reframe_to_project(*c.reframe);
    return p;
}

std::vector<project::ProjectRiderSwitchpoint> switchpoints_to_project(std::span<const RiderSwitchPoint> points) {
    std::vector<project::ProjectRiderSwitchpoint> out;
    out.reserve(points.size());
    for (const RiderSwitchPoint& p : points) out.push_back({p.time, p.track_id.to_string()});
    return out;
}

}  // namespace corvanta::app::project_io
