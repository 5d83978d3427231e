/*
 * Ties the members of the timeline structs to the JSON keys of a project file, one table per
 * struct. ProjectTimeline's table is the outermost: its clips, groups and video_trim members hold
 * the types described by the other three. Each table is a function-local static, built on the
 * first call and handed out by reference afterwards, so concurrent first calls are fine and the
 * reference stays usable until program exit.
 */
#include "project/timeline_records.h"

namespace corvanta::project {

using json::field;
using enum json::Missing;
using enum json::Written;

// The pointer is unnamed and never read; its type alone picks the overload, so a null pointer of
// the right type is enough.
const json::RecordSpec<VideoTrim>& record_spec(const VideoTrim*) {
    static const json::RecordSpec<VideoTrim> spec{"VideoTrim",
                                                  {
                                                      field<&VideoTrim::in_point>("in_point"),
                                                      field<&VideoTrim::out_point>("out_point"),
                                                  }};
    return spec;
}

const json::RecordSpec<ProjectClip>& record_spec(const ProjectClip*) {
    using C = ProjectClip;
    // Key text and member are given separately, so renaming a member leaves the file format alone,
    // while changing the quoted text changes it. The eight fields up to gap_before carry no
    // missing-key mark; those after it are all marked defaulted. Among these, omit_when_absent
    // goes with the std::optional members, while plain ones such as rotation and is_hdr go without
    // it.
    static const json::RecordSpec<C> spec{
        "ProjectClip",
        {
            field<&C::id>("id"),
            field<&C::path>("path"),
            field<&C::filename>("filename"),
            field<&C::resolution>("resolution"),
            field<&C::fps>("fps"),
            field<&C::duration>("duration"),
            field<&C::timeline_start>("timeline_start"),
            field<&C::gap_before>("gap_before"),
            field<&C::flip_horizontal>("flip_horizontal", defaulted),
            field<&C::flip_vertical>("flip_vertical", defaulted),
            field<&C::rotation>("rotation", defaulted),
            field<&C::telemetry_sync_time>("telemetry_sync_time", defaulted, omit_when_absent),
            field<&C::telemetry_sync_track_id>("telemetry_sync_track_id", defaulted, omit_when_absent),
            field<&C::is_hdr>("is_hdr", defaulted),
            field<&C::gps_latitude>("gps_latitude", defaulted, omit_when_absent),
            field<&C::gps_longitude>("gps_longitude", defaulted, omit_when_absent),
            field<&C::recording_time_utc>("recording_time_utc", defaulted, omit_when_absent),
            field<&C::has_embedded_gps>("has_embedded_gps", defaulted, omit_when_absent),
            field<&C::source_in>("source_in", defaulted, omit_when_absent),
            field<&C::source_out>("source_out", defaulted, omit_when_absent),
            field<&C::reframe>("reframe", defaulted, omit_when_absent),
        }};
    return spec;
}

const json::RecordSpec<ProjectClipGroup>& record_spec(const ProjectClipGroup*) {
    using G = ProjectClipGroup;
    // Only color is a std::optional here, so only it has the omit mark.
    static const json::RecordSpec<G> spec{"ProjectClipGroup",
                                          {
                                              field<&G::id>("id"),
                                              field<&G::name>("name"),
                                              field<&G::color>("color", defaulted, omit_when_absent),
                                              field<&G::telemetry_offset_seconds>("telemetry_offset_seconds", defaulted),
                                              field<&G::clip_ids>("clip_ids"),
                                          }};
    return spec;
}

const json::RecordSpec<ProjectTimeline>& record_spec(const ProjectTimeline*) {
    using T = ProjectTimeline;
    // active_clip_id is marked optional and has no omit mark, unlike video_trim, though both are
    // std::optional members; the two are therefore not interchangeable in the file.
    static const json::RecordSpec<T> spec{"ProjectTimeline",
                                          {
                                              field<&T::clips>("clips"),
                                              field<&T::groups>("groups", defaulted),
                                              field<&T::active_clip_id>("active_clip_id", optional),
                                              field<&T::last_position>("last_position"),
                                              field<&T::video_trim>("video_trim", defaulted, omit_when_absent),
                                          }};
    return spec;
}

}  // namespace corvanta::project
