/*
 * Converts the project's Strava section between JSON and its records in two parallel ways, from a
 * streaming reader and from an already parsed tree. Both rest on the record_spec tables, so they
 * look for the same keys, and on two local codecs that deal with null grades and profiles. Where a
 * project keeps the section as a bare JSON value, the input is first read into a ProjectStrava,
 * then written out and parsed again, so what is kept has passed through the same tables.
 */
#include "strava/project_strava.h"

#include <cmath>
#include <limits>

namespace corvanta::strava {

using json::field;
using enum json::Missing;
using enum json::Written;

namespace {

// The writer puts null for a non-finite grade; reading it back as NaN keeps such a project
// loadable instead of failing the whole file on its own output.
struct GradeCodec {
    static bool read(json::Reader& r, float& out) {
        // Peeking leaves the value unread. In JSON only null begins with "n", so it is taken here
        // and anything else is left whole for the float codec.
        if (r.peek_ws() == 'n') {
            json::Scalar s;
            if (!r.read_scalar(s)) return false;
            // NaN is unequal to itself, so a segment holding such a grade does not compare equal
            // even to its own copy.
            out = std::numeric_limits<float>::quiet_NaN();
            return true;
        }
        return json::Codec<float>::read(r, out);
    }
    static bool read_tree(json::TreeReader& t, const json::Value& v, float& out) {
        // Has to treat null as read does, or the same section would load from text and fail from a
        // tree.
        if (v.is_null()) {
            out = std::numeric_limits<float>::quiet_NaN();
            return true;
        }
        return json::Codec<float>::read_tree(t, v, out);
    }
    static void write(json::Writer& w, float v) { w.f32(v); }
};

// Keeps three cases apart: null is an absent profile, [] is a present but empty one, and a null
// inside the list is a single NaN grade. So [1.5, null, 3] gives 1.5, NaN, 3.
struct GradientProfileCodec {
    using List = std::optional<std::vector<float>>;
    static bool read(json::Reader& r, List& out) {
        if (r.peek_ws() == 'n') {
            json::Scalar s;
            if (!r.read_scalar(s)) return false;
            out.reset();
            return true;
        }
        if (r.peek_ws() != '[') {
            // The unsuitable value is read first because the type error is built from it.
            json::Scalar s;
            if (!r.read_scalar(s)) return false;
            return json::detail::type_error(r, s, "a sequence");
        }
        if (!r.enter()) return false;
        // Grades gather in a local list that is moved to `out` only at the end, so a failure
        // halfway leaves `out` as it was.
        std::vector<float> grades;
        bool first = true;
        for (;;) {
            // A negative answer is an error, 0 is the end of the list, and a positive one means an
            // element follows.
            int k = r.next_element(first);
            if (k < 0) return false;
            if (k == 0) break;
            // The slot is added first so that the grade is read straight into it; on failure the
            // whole local list is dropped.
            grades.emplace_back();
            if (!GradeCodec::read(r, grades.back())) return false;
        }
        r.leave();
        out = std::move(grades);
        return true;
    }
    static bool read_tree(json::TreeReader& t, const json::Value& v, List& out) {
        if (v.is_null()) {
            out.reset();
            return true;
        }
        if (!v.is_array()) return t.fail(json::invalid_type(v.describe(), "a sequence"));
        std::vector<float> grades;
        // The tree knows its element count, so one allocation is enough; the streaming reader
        // above finds the end only on reaching it.
        grades.reserve(v.as_array().size());
        for (const auto& e : v.as_array()) {
            grades.emplace_back();
            if (!GradeCodec::read_tree(t, e, grades.back())) return false;
        }
        out = std::move(grades);
        return true;
    }
    // Only reading needs its own handling of null; writing goes through the ordinary list codec.
    static void write(json::Writer& w, const List& v) { json::Codec<List>::write(w, v); }
};

}  // namespace

// The unnamed pointer is never looked at: its type alone selects the overload, so a null pointer
// will do. The table is built on the first call, with initialization guarded by the language
// against concurrent callers, and lives until the program ends, so the returned reference stays
// valid.
const json::RecordSpec<ProjectPreviousPrStats>& record_spec(const ProjectPreviousPrStats*) {
    using S = ProjectPreviousPrStats;
    static const json::RecordSpec<S> spec{"ProjectPreviousPrStats",
                                          {
                                              field<&S::average_watts>("average_watts", defaulted),
                                              field<&S::average_heartrate>("average_heartrate", defaulted),
                                              field<&S::max_heartrate>("max_heartrate", defaulted),
                                              field<&S::average_cadence>("average_cadence", defaulted),
                                              field<&S::distance>("distance", defaulted),
                                              field<&S::moving_time>("moving_time", defaulted),
                                              field<&S::elapsed_time>("elapsed_time", defaulted),
                                              field<&S::date>("date", defaulted),
                                          }};
    return spec;
}

const json::RecordSpec<ProjectCurrentEffortStats>& record_spec(const ProjectCurrentEffortStats*) {
    using S = ProjectCurrentEffortStats;
    static const json::RecordSpec<S> spec{"ProjectCurrentEffortStats",
                                          {
                                              field<&S::average_watts>("average_watts", defaulted),
                                              field<&S::average_heartrate>("average_heartrate", defaulted),
                                              field<&S::max_heartrate>("max_heartrate", defaulted),
                                              field<&S::average_cadence>("average_cadence", defaulted),
                                          }};
    return spec;
}

// The text in each entry is the key in the project file, apart from the member's C++ name, so
// changing it affects files already saved. `source_track_id` alone carries the omit_when_absent
// marker, and `gradient_profile` alone names its own codec, which is what lets null grades in the
// list load.
const json::RecordSpec<ProjectSegment>& record_spec(const ProjectSegment*) {
    using S = ProjectSegment;
    static const json::RecordSpec<S> spec{"ProjectSegment",
                                          {
                                              field<&S::segment_id>("segment_id"),
                                              field<&S::name>("name"),
                                              field<&S::visible>("visible"),
                                              field<&S::source_track_id>("source_track_id", defaulted, omit_when_absent),
                                              field<&S::start_time_seconds>("start_time_seconds"),
                                              field<&S::end_time_seconds>("end_time_seconds"),
                                              field<&S::pr_elapsed_time>("pr_elapsed_time", optional),
                                              field<&S::second_best_time>("second_best_time", defaulted),
                                              field<&S::previous_pr_stats>("previous_pr_stats", defaulted),
                                              field<&S::current_effort_stats>("current_effort_stats", defaulted),
                                              field<&S::kom_elapsed_time>("kom_elapsed_time", optional),
                                              field<&S::distance>("distance"),
                                              field<&S::start_distance_meters>("start_distance_meters", defaulted),
                                              field<&S::end_distance_meters>("end_distance_meters", defaulted),
                                              field<&S::average_grade>("average_grade"),
                                              field<&S::max_grade>("max_grade", defaulted),
                                              field<&S::effort_start_date>("effort_start_date", defaulted),
                                              field<&S::is_pr>("is_pr"),
                                              field<&S::is_kom>("is_kom"),
                                              field<&S::climb_category>("climb_category"),
                                              field<&S::gradient_profile, GradientProfileCodec>("gradient_profile", defaulted),
                                              field<&S::start_index>("start_index", defaulted),
                                              field<&S::end_index>("end_index", defaulted),
                                          }};
    return spec;
}

// The top of the section: its segments are described by the ProjectSegment table above, which in
// turn leads to the two tables of effort figures.
const json::RecordSpec<ProjectStrava>& record_spec(const ProjectStrava*) {
    using S = ProjectStrava;
    static const json::RecordSpec<S> spec{"ProjectStrava",
                                          {
                                              field<&S::activity_id>("activity_id", optional),
                                              field<&S::athlete>("athlete", optional),
                                              field<&S::segments>("segments", defaulted),
                                              field<&S::segment_filter>("segment_filter", defaulted),
                                              field<&S::segments_collapsed>("segments_collapsed", defaulted),
                                          }};
    return spec;
}

json::ReadResult<ProjectStrava> read_project_strava(std::string_view text) { return json::read_document<ProjectStrava>(text); }

Result<std::string> write_project_strava(const ProjectStrava& strava) { return json::write_document(strava); }

json::ReadResult<ProjectStrava> project_strava_from_value(const json::Value& value) {
    return json::read_tree<ProjectStrava>(value);
}

json::Value project_strava_to_value(const ProjectStrava& strava) {
    // The tree is not put together by hand: the record is written as text and parsed back, so the
    // result follows the tables without a second list of keys to maintain.
    json::Writer w;
    json::Codec<ProjectStrava>::write(w, strava);
    // The section holds no path, so writing cannot fail; its text always parses back.
    auto text = w.take();
    if (!text) return json::Value::object();
    auto v = json::parse(*text);
    return v ? std::move(*v) : json::Value::object();
}

// Reading into the typed record is the check, and a failure returns before `out` is touched. The
// kept value is made from the record and not from the input, so it holds nothing that
// ProjectStrava has no member for.
bool ProjectStravaValueCodec::read(json::Reader& r, std::optional<json::Value>& out) {
    std::optional<ProjectStrava> section;
    if (!json::Codec<std::optional<ProjectStrava>>::read(r, section)) return false;
    if (section)
        out = project_strava_to_value(*section);
    else
        out.reset();
    return true;
}

// Same steps as read, starting from a parsed value; the two must agree on how an absent section is
// stored.
bool ProjectStravaValueCodec::read_tree(json::TreeReader& t, const json::Value& v, std::optional<json::Value>& out) {
    std::optional<ProjectStrava> section;
    if (!json::Codec<std::optional<ProjectStrava>>::read_tree(t, v, section)) return false;
    if (section)
        out = project_strava_to_value(*section);
    else
        out.reset();
    return true;
}

// The value is not checked again here. Code that sets it without going through the reading methods
// should make it with project_strava_to_value, or the next load may refuse it.
void ProjectStravaValueCodec::write(json::Writer& w, const std::optional<json::Value>& v) {
    if (v)
        json::write_value(w, *v);
    else
        w.null();
}

}  // namespace corvanta::strava
