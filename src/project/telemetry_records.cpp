/*
 * Maps the project's telemetry structures to and from JSON through field tables, with codecs for
 * values a plain table cannot express. A track list goes from TrackListCodec through the track
 * record to its points, where StoredPointsCodec fills live points and hands them to
 * TelemetryTrack::from_points. Both lists try a parallel read first and fall back to a serial one,
 * guided by line openings found in one pass. A track's source is a tagged value: TrackSourceCodec
 * gathers its members, then picks the variant by tag. The same tables serve reading and writing,
 * so a changed key affects both.
 */
#include "project/telemetry_records.h"

#include <algorithm>
#include <tbb/parallel_for.h>
#include <variant>

#include "project/line_openings.h"
#include "project/point_list_read.h"
#include "project/stored_point_read.h"
#include "project/track_list_read.h"
#include "telemetry/track.h"

namespace corvanta::telemetry {
// The definitions stand at the end of the file. read_variant and write_variant ask for these
// tables through json::spec_of before that point, so the overloads are declared first.
const json::RecordSpec<ProjectTelemetryTrackSource::File>& record_spec(const ProjectTelemetryTrackSource::File*);
const json::RecordSpec<ProjectTelemetryTrackSource::Strava>& record_spec(const ProjectTelemetryTrackSource::Strava*);
const json::RecordSpec<ProjectTelemetryTrackSource::EmbeddedVideo>& record_spec(
    const ProjectTelemetryTrackSource::EmbeddedVideo*);
const json::RecordSpec<ProjectTelemetryTrackSource::DjiMp4Metadata>& record_spec(
    const ProjectTelemetryTrackSource::DjiMp4Metadata*);
}  // namespace corvanta::telemetry

namespace corvanta::project {

using json::field;
using enum json::Missing;
using enum json::Written;

// The unnamed pointer is never used; its type alone selects the overload, here and in the other
// record_spec functions. Each table is a function-local static, built on the first call and kept
// for the life of the program, so the returned reference stays valid.
const json::RecordSpec<TelemetryTrim>& record_spec(const TelemetryTrim*) {
    static const json::RecordSpec<TelemetryTrim> spec{"TelemetryTrim",
                                                      {
                                                          field<&TelemetryTrim::in_point>("in_point"),
                                                          field<&TelemetryTrim::out_point>("out_point"),
                                                      }};
    return spec;
}

// The stored form of a point's drone block, reached through DroneCodec. A channel added here must
// also be added to to_live and to_stored, or it would be read and then dropped on the way to the
// live point.
const json::RecordSpec<StoredDroneTelemetry>& record_spec(const StoredDroneTelemetry*) {
    using D = StoredDroneTelemetry;
    static const json::RecordSpec<D> spec{
        "StoredDroneTelemetry",
        {
            field<&D::horizontal_speed>("horizontal_speed", defaulted, omit_when_absent),
            field<&D::aircraft_pitch>("aircraft_pitch", defaulted, omit_when_absent),
            field<&D::aircraft_roll>("aircraft_roll", defaulted, omit_when_absent),
            field<&D::aircraft_yaw>("aircraft_yaw", defaulted, omit_when_absent),
            field<&D::gimbal_pitch>("gimbal_pitch", defaulted, omit_when_absent),
            field<&D::gimbal_roll>("gimbal_roll", defaulted, omit_when_absent),
            field<&D::gimbal_yaw>("gimbal_yaw", defaulted, omit_when_absent),
            field<&D::aircraft_forward_speed>("aircraft_forward_speed", defaulted, omit_when_absent),
            field<&D::aircraft_lateral_speed>("aircraft_lateral_speed", defaulted, omit_when_absent),
            field<&D::camera_forward_speed>("camera_forward_speed", defaulted, omit_when_absent),
            field<&D::camera_lateral_speed>("camera_lateral_speed", defaulted, omit_when_absent),
        }};
    return spec;
}

// The stored form of a point's motorsport block, reached through MotorsportCodec; its seven
// channels are copied one by one in to_live and to_stored.
const json::RecordSpec<StoredMotorsportTelemetry>& record_spec(const StoredMotorsportTelemetry*) {
    using M = StoredMotorsportTelemetry;
    static const json::RecordSpec<M> spec{
        "StoredMotorsportTelemetry",
        {
            field<&M::lap_number>("lap_number", defaulted, omit_when_absent),
            field<&M::g_force_lateral>("g_force_lateral", defaulted, omit_when_absent),
            field<&M::g_force_longitudinal>("g_force_longitudinal", defaulted, omit_when_absent),
            field<&M::lean_angle>("lean_angle", defaulted, omit_when_absent),
            field<&M::gyro_x>("gyro_x", defaulted, omit_when_absent),
            field<&M::gyro_y>("gyro_y", defaulted, omit_when_absent),
            field<&M::gyro_z>("gyro_z", defaulted, omit_when_absent),
        }};
    return spec;
}

// Carries the same sixteen keys in the same order, and the same record name, as
// stored_point_spec() below, which binds them to the live TelemetryPoint instead. A key changed in
// one table has to change in the other for both to describe the same stored form.
const json::RecordSpec<StoredTelemetryPoint>& record_spec(const StoredTelemetryPoint*) {
    using P = StoredTelemetryPoint;
    static const json::RecordSpec<P> spec{"StoredTelemetryPoint",
                                          {
                                              field<&P::timestamp>("timestamp", defaulted, omit_when_absent),
                                              field<&P::lat>("lat", defaulted, omit_when_absent),
                                              field<&P::lon>("lon", defaulted, omit_when_absent),
                                              field<&P::ele>("ele", defaulted, omit_when_absent),
                                              field<&P::speed>("speed", defaulted, omit_when_absent),
                                              field<&P::heading>("heading", defaulted, omit_when_absent),
                                              field<&P::vertical_speed>("vertical_speed", defaulted, omit_when_absent),
                                              field<&P::hr>("hr", defaulted, omit_when_absent),
                                              field<&P::cad>("cad", defaulted, omit_when_absent),
                                              field<&P::power>("power", defaulted, omit_when_absent),
                                              field<&P::temp>("temp", defaulted, omit_when_absent),
                                              field<&P::dist>("dist", defaulted, omit_when_absent),
                                              field<&P::dist_home>("dist_home", defaulted, omit_when_absent),
                                              field<&P::grade>("grade", defaulted, omit_when_absent),
                                              field<&P::drone>("drone", defaulted, omit_when_absent),
                                              field<&P::motorsport>("motorsport", defaulted, omit_when_absent),
                                          }};
    return spec;
}

namespace {

using telemetry::TelemetryPoint;

// A point's time as RFC 3339 text (stored_time); text that does not read as one is an absent
// time, null too.
struct StoredTimeCodec {
    static bool read(json::Reader& r, std::optional<telemetry::UtcTime>& out) {
        json::Scalar s;
        if (!r.read_scalar(s)) return false;
        if (s.kind == json::Scalar::Kind::Null) {
            out.reset();
            return true;
        }
        // A number or a boolean is an error placed at the end of the scalar, whereas a string that
        // is not a time is accepted and leaves the point without one.
        if (s.kind != json::Scalar::Kind::String) return r.fail_at(s.end, json::invalid_type(s.describe(), "a string"));
        out = stored_time(s.s);
        return true;
    }
    static bool read_tree(json::TreeReader& t, const json::Value& v, std::optional<telemetry::UtcTime>& out) {
        // Cleared before the type check, so `out` is empty even when the value is refused. read()
        // above leaves `out` as it was in that case.
        out.reset();
        if (v.is_null()) return true;
        if (!v.is_string()) return t.fail_type(v, "a string");
        out = stored_time(v.as_string());
        return true;
    }
    static void write(json::Writer& w, const std::optional<telemetry::UtcTime>& v) {
        if (v)
            w.string(json::format_rfc3339(*v, json::TimeForm::UtcOffset));
        else
            w.null();
    }
};

// A point's rare channel block, read and written as its stored record.
template <typename Live, typename Stored>
struct StoredBlockCodec {
    // Both conversions list the channels by position, so their order has to follow the declaration
    // order of the target structure. Two channels of one type swapped here would still compile and
    // would exchange their values.
    static Live to_live(const Stored& s) {
        Live l;
        if constexpr (std::is_same_v<Live, telemetry::DroneTelemetry>) {
            l = Live{s.horizontal_speed,       s.aircraft_pitch,       s.aircraft_roll,       s.aircraft_yaw,
                     s.gimbal_pitch,           s.gimbal_roll,          s.gimbal_yaw,          s.aircraft_forward_speed,
                     s.aircraft_lateral_speed, s.camera_forward_speed, s.camera_lateral_speed};
        } else {
            l = Live{s.lap_number, s.g_force_lateral, s.g_force_longitudinal, s.lean_angle, s.gyro_x, s.gyro_y, s.gyro_z};
        }
        return l;
    }
    static Stored to_stored(const Live& l) {
        if constexpr (std::is_same_v<Live, telemetry::DroneTelemetry>) {
            return Stored{l.horizontal_speed,       l.aircraft_pitch,       l.aircraft_roll,       l.aircraft_yaw,
                          l.gimbal_pitch,           l.gimbal_roll,          l.gimbal_yaw,          l.aircraft_forward_speed,
                          l.aircraft_lateral_speed, l.camera_forward_speed, l.camera_lateral_speed};
        } else {
            return Stored{l.lap_number, l.g_force_lateral, l.g_force_longitudinal, l.lean_angle, l.gyro_x, l.gyro_y, l.gyro_z};
        }
    }
    static bool read(json::Reader& r, telemetry::Boxed<Live>& out) {
        std::optional<Stored> s;
        // The optional codec lets null stand for no block. The result is gathered in a local, so a
        // failed read leaves `out` untouched; after a good one `out` is emptied first, and a block
        // is created only if the text held one.
        if (!json::Codec<std::optional<Stored>>::read(r, s)) return false;
        out.reset();
        if (s) out = to_live(*s);
        return true;
    }
    static bool read_tree(json::TreeReader& t, const json::Value& v, telemetry::Boxed<Live>& out) {
        std::optional<Stored> s;
        if (!json::Codec<std::optional<Stored>>::read_tree(t, v, s)) return false;
        out.reset();
        if (s) out = to_live(*s);
        return true;
    }
    static void write(json::Writer& w, const telemetry::Boxed<Live>& v) {
        // to_stored runs only for a block that exists; an empty box becomes null. In
        // stored_point_spec() the omit rule already leaves out the key for an empty box.
        if (v)
            json::Codec<Stored>::write(w, to_stored(*v));
        else
            w.null();
    }
};

using DroneCodec = StoredBlockCodec<telemetry::DroneTelemetry, StoredDroneTelemetry>;
using MotorsportCodec = StoredBlockCodec<telemetry::MotorsportTelemetry, StoredMotorsportTelemetry>;

}  // namespace

// The motion pass's accumulators are not stored.
const json::RecordSpec<TelemetryPoint>& stored_point_spec() {
    using P = TelemetryPoint;
    // The keys and their order must agree with kPointMembers in the single-pass point reader,
    // which compares them when its patterns are built and gives up the quick form on a mismatch.
    // That check sees keys and aliases but not the bound fields, so binding a key to another
    // member here calls for the same change there.
    static const json::RecordSpec<P> spec = [] {
        auto drone = field<&P::drone, DroneCodec>("drone", defaulted, omit_when_absent);
        // The block sits in a Boxed holder, so its omit rule is set by hand: the key is left out
        // exactly when the box is empty. The same is done for motorsport below.
        drone.omit = [](const P& p, json::Written) { return !p.drone; };
        auto motorsport = field<&P::motorsport, MotorsportCodec>("motorsport", defaulted, omit_when_absent);
        motorsport.omit = [](const P& p, json::Written) { return !p.motorsport; };
        return json::RecordSpec<P>{"StoredTelemetryPoint",
                                   {
                                       field<&P::timestamp, StoredTimeCodec>("timestamp", defaulted, omit_when_absent),
                                       field<&P::latitude>("lat", defaulted, omit_when_absent),
                                       field<&P::longitude>("lon", defaulted, omit_when_absent),
                                       field<&P::elevation_m>("ele", defaulted, omit_when_absent),
                                       field<&P::speed_mps>("speed", defaulted, omit_when_absent),
                                       field<&P::heading_deg>("heading", defaulted, omit_when_absent),
                                       field<&P::vertical_speed_mps>("vertical_speed", defaulted, omit_when_absent),
                                       field<&P::heart_rate_bpm>("hr", defaulted, omit_when_absent),
                                       field<&P::cadence_rpm>("cad", defaulted, omit_when_absent),
                                       field<&P::power_w>("power", defaulted, omit_when_absent),
                                       field<&P::temperature_c>("temp", defaulted, omit_when_absent),
                                       field<&P::distance_m>("dist", defaulted, omit_when_absent),
                                       field<&P::distance_home_m>("dist_home", defaulted, omit_when_absent),
                                       field<&P::gradient_pct>("grade", defaulted, omit_when_absent),
                                       drone,
                                       motorsport,
                                   }};
    }();
    return spec;
}

namespace {

// The list of stored points, put in time order with the motion pass done once read.
struct StoredPointsCodec {
    static bool read(json::Reader& r, telemetry::PointBuffer& out) {
        // Anything but an array is read as a scalar first, so that the error can name the type
        // found and stand at the value's end.
        if (r.peek_ws() != '[') {
            json::Scalar s;
            if (!r.read_scalar(s)) return false;
            return r.fail_at(s.end, json::invalid_type(s.describe(), "a sequence"));
        }
        std::vector<TelemetryPoint> points;
        // The parallel read may decline. The serial loop then appends to the same vector from the
        // reader's current place, so it relies on a refusal leaving both as they were.
        if (!read_points_in_parallel(r, points)) {
            if (!r.enter()) return false;
            bool first = true;
            for (;;) {
                // Negative means a syntax error already recorded in the reader, zero the closing
                // bracket, and a positive value another element.
                const int k = r.next_element(first);
                if (k < 0) return false;
                if (k == 0) break;
                // read_stored_point expects a point as constructed, so a fresh one is added first
                // and filled in place.
                points.emplace_back();
                if (!read_stored_point(r, points.back())) return false;
            }
            r.leave();
        }
        // Assigned only after the whole list has been read; an error part way leaves the caller's
        // buffer alone. Both the parallel and the serial route end here, so their points get the
        // same ordering and motion pass.
        out = telemetry::TelemetryTrack::from_points(std::move(points)).points;
        return true;
    }
    static bool read_tree(json::TreeReader& t, const json::Value& v, telemetry::PointBuffer& out) {
        if (!v.is_array()) return t.fail_type(v, "a sequence");
        if (!t.enter()) return false;
        std::vector<TelemetryPoint> points;
        // The tree already knows its element count, so the vector is sized once. The serial text
        // reader above has no count and grows as it goes.
        points.reserve(v.as_array().size());
        const auto& spec = stored_point_spec();
        for (const auto& e : v.as_array()) {
            points.emplace_back();
            // A tree holds parsed values and no text, so the single-pass point reader does not
            // apply and each element goes through the record table.
            if (!json::read_record_tree(t, e, spec, points.back())) return false;
        }
        t.leave();
        out = telemetry::TelemetryTrack::from_points(std::move(points)).points;
        return true;
    }
    // A long list is written in parts that the save makes on several threads, each part holding
    // the points it writes.
    static constexpr std::size_t kPointsPerPart = 2048;
    static void write(json::Writer& w, const telemetry::PointBuffer& v) {
        w.begin_array();
        // Up to 2048 points are written in place. A list of 5000 is split at 0, 2048 and 4096, and
        // its last part holds the remaining 904 points.
        if (v.size() <= kPointsPerPart) {
            const auto& spec = stored_point_spec();
            for (const auto& p : v) json::write_record(w, spec, p);
        } else {
            for (std::size_t from = 0; from < v.size(); from += kPointsPerPart) {
                // The part may be written after this function has returned, so the lambda captures
                // the buffer and the start index by value. A reference to `v` or to the loop
                // variable could be dangling by then.
                w.deferred_elements([v, from](json::Writer& part) {
                    const auto& spec = stored_point_spec();
                    // The end is cut to the list's size, since the last part is usually shorter
                    // than the others.
                    const std::size_t to = std::min(v.size(), from + kPointsPerPart);
                    for (std::size_t i = from; i < to; ++i) json::write_record(part, spec, v[i]);
                });
            }
        }
        w.end_array();
    }
};

}  // namespace

// `points` is the one field here with a codec of its own, which is why embedded points arrive
// sorted and with the motion pass done, without a step by whoever reads the record.
const json::RecordSpec<EmbeddedTelemetry>& record_spec(const EmbeddedTelemetry*) {
    using E = EmbeddedTelemetry;
    static const json::RecordSpec<E> spec{"EmbeddedTelemetry",
                                          {
                                              field<&E::name>("name"),
                                              field<&E::strava_activity_id>("strava_activity_id", defaulted, omit_when_absent),
                                              field<&E::recording_start>("recording_start", defaulted, omit_when_absent),
                                              field<&E::points, StoredPointsCodec>("points"),
                                          }};
    return spec;
}

const json::RecordSpec<ProjectTelemetry>& record_spec(const ProjectTelemetry*) {
    using T = ProjectTelemetry;
    static const json::RecordSpec<T> spec{"ProjectTelemetry",
                                          {
                                              field<&T::file_path>("file_path", defaulted, omit_when_absent),
                                              field<&T::offset_seconds>("offset_seconds"),
                                              field<&T::trim>("trim", optional),
                                              field<&T::source>("source", defaulted),
                                              field<&T::embedded_data>("embedded_data", defaulted, omit_when_absent),
                                          }};
    return spec;
}

const json::RecordSpec<RiderMetadata>& record_spec(const RiderMetadata*) {
    using R = RiderMetadata;
    static const json::RecordSpec<R> spec{"RiderMetadata",
                                          {
                                              field<&R::ftp>("ftp", defaulted, omit_when_absent),
                                              field<&R::cp>("cp", defaulted, omit_when_absent),
                                              field<&R::w_prime>("w_prime", defaulted, omit_when_absent),
                                              field<&R::rider_weight_kg>("rider_weight_kg", defaulted, omit_when_absent),
                                              field<&R::max_hr>("max_hr", defaulted, omit_when_absent),
                                          }};
    return spec;
}

const json::RecordSpec<ProjectRiderSwitchpoint>& record_spec(const ProjectRiderSwitchpoint*) {
    using S = ProjectRiderSwitchpoint;
    static const json::RecordSpec<S> spec{"ProjectRiderSwitchpoint",
                                          {
                                              field<&S::time>("time"),
                                              field<&S::track_id>("track_id"),
                                          }};
    return spec;
}

// Two fields lead to the special reading below: `source` goes through TrackSourceCodec because its
// shape depends on a tag, and `embedded_data` holds the points. read_tracks_in_parallel reads
// whole tracks with this table on several threads at once, so the table must stay unchanged once
// built.
const json::RecordSpec<ProjectTelemetryTrack>& record_spec(const ProjectTelemetryTrack*) {
    using T = ProjectTelemetryTrack;
    static const json::RecordSpec<T> spec{"ProjectTelemetryTrack",
                                          {
                                              field<&T::id>("id"),
                                              field<&T::name>("name"),
                                              field<&T::enabled>("enabled", defaulted),
                                              field<&T::priority>("priority", defaulted),
                                              field<&T::offset_seconds>("offset_seconds", defaulted),
                                              field<&T::drift_correction>("drift_correction", defaulted, omit_when_absent),
                                              field<&T::color>("color", defaulted, omit_when_absent),
                                              field<&T::source, TrackSourceCodec>("source"),
                                              field<&T::trim>("trim", defaulted, omit_when_absent),
                                              field<&T::embedded_data>("embedded_data", defaulted, omit_when_absent),
                                              field<&T::sport_type>("sport_type", defaulted, omit_when_absent),
                                              field<&T::capabilities>("capabilities", defaulted, omit_when_absent),
                                              field<&T::rider_id>("rider_id", defaulted, omit_when_absent),
                                          }};
    return spec;
}

const json::RecordSpec<ProjectMergedTracks>& record_spec(const ProjectMergedTracks*) {
    using M = ProjectMergedTracks;
    static const json::RecordSpec<M> spec{
        "ProjectMergedTracks",
        {
            field<&M::tracks>("tracks", defaulted, omit_when_empty),
            field<&M::active_track_id>("active_track_id", defaulted, omit_when_absent),
            field<&M::primary_track_id>("primary_track_id", defaulted, omit_when_absent),
            field<&M::speed_source_track_id>("speed_source_track_id", defaulted, omit_when_absent),
        },
        {.map_only = true}};
    return spec;
}

// `tracks` names TrackListCodec instead of the plain vector codec; without it the list would still
// be read, but one track after another.
const json::RecordSpec<ProjectTelemetryV2>& record_spec(const ProjectTelemetryV2*) {
    using V = ProjectTelemetryV2;
    static const json::RecordSpec<V> spec{
        "ProjectTelemetryV2",
        {
            field<&V::tracks, TrackListCodec>("tracks"),
            field<&V::active_track_id>("active_track_id", defaulted, omit_when_absent),
            field<&V::primary_track_id>("primary_track_id", defaulted, omit_when_absent),
            field<&V::speed_source_track_id>("speed_source_track_id", defaulted, omit_when_absent),
            field<&V::telemetry_auto_merged>("telemetry_auto_merged", defaulted, omit_when_false),
            field<&V::rider_metadata>("rider_metadata", defaulted, omit_when_empty),
            field<&V::rider_switchpoints>("rider_switchpoints", defaulted, omit_when_empty),
            field<&V::merged_tracks>("merged_tracks", defaulted, omit_when_absent),
        },
        {.array_elements = 7}};
    return spec;
}

// ---- track list ------------------------------------------------------------------------------

namespace {

// Where the elements of a pretty-written list may start: every '{' that opens a line indented as
// deep as the first element. The guesses are checked by reading: see read_tracks_in_parallel.
std::vector<std::size_t> element_starts(const LineOpenings& lines, std::string_view text, std::size_t first) {
    // The first element is known for certain, so the result is never empty, and every early return
    // below leaves just this one entry. Callers take a single start as nothing to split.
    std::vector<std::size_t> starts{first};
    // No line break before the first element means text written on one line, where indentation
    // says nothing.
    const std::size_t line = text.rfind('\n', first);
    if (line == std::string_view::npos) return starts;
    // With the line break at offset 10 and the brace at 15, the indent is 4. The loop below then
    // insists that those 4 bytes are spaces, so a tab, or a list whose first brace follows its
    // bracket on the same line, yields no guesses.
    const std::size_t indent = first - line - 1;
    for (std::size_t i = line + 1; i < first; ++i)
        if (text[i] != ' ') return starts;
    // Starts one past `first`, which is in the list already and would otherwise appear twice.
    // Openings are taken in text order, which keeps the starts ascending for the binary search in
    // read_tracks_in_parallel.
    for (std::size_t i = lines.first_at(first + 1); i < lines.size(); ++i) {
        const LineOpenings::Opening o = lines[i];
        // Equal indentation does not prove that the brace belongs to this list: in unevenly
        // indented text it may open an object inside a track, or one after the list has ended.
        if (o.bracket == '{' && o.indent == indent) starts.push_back(o.at);
    }
    return starts;
}

}  // namespace

// Reads every guessed track at once, then proves the guesses by following the list from element to
// element. True means the list is in `out` and `r` stands past its closing bracket. On false
// neither has been touched, so the caller can read the list again serially and let that reading
// produce any error.
bool read_tracks_in_parallel(json::Reader& r, std::vector<ProjectTelemetryTrack>& out, std::size_t min_bytes,
                             std::optional<LineOpenings>* pass) {
    const std::string_view text = r.text();
    const std::size_t at = skip_json_ws(text, r.position());
    // The size compared with min_bytes runs from the list's bracket to the end of the text, so
    // whatever follows the list counts too.
    if (at >= text.size() || text[at] != '[' || text.size() - at < min_bytes) return false;
    // A separate reader goes into the list, leaving `r` in place for a fallback.
    json::Reader list = r.branch(at);
    if (!list.enter()) return false;
    const std::size_t first = skip_json_ws(text, list.position());
    // An empty list, or one that does not begin with an object, is left to the serial reader.
    if (first >= text.size() || text[first] != '{') return false;
    // One pass over the rest of the text finds the tracks and, for each track's points, their parts.
    LineOpenings lines = LineOpenings::find(text, first);
    const std::vector<std::size_t> starts = element_starts(lines, text, first);
    // With fewer than two starts there is nothing to share out. The line openings are still worth
    // keeping, so they are handed to the caller through `pass`; the other false returns leave
    // `pass` alone.
    if (starts.size() < 2) {
        if (pass) *pass = std::move(lines);
        return false;
    }

    // What one task leaves behind: whether its read succeeded, the offset just past the track, and
    // the track itself.
    struct Slot {
        bool ok = false;
        std::size_t end = 0;
        ProjectTelemetryTrack track;
    };
    // Each track's points are read in parts of their own: the pool shares out both.
    std::vector<Slot> slots(starts.size());
    // With the simple partitioner the range is split down to single indices, so each track is a
    // task of its own and a long track does not hold back others grouped with it.
    tbb::parallel_for(
        std::size_t{0}, starts.size(),
        [&](std::size_t i) {
            // Lives as long as this track's read, so the openings found for the whole text are at
            // hand when its points are split. It refers to `lines`, which outlives the tasks
            // because parallel_for waits for all of them.
            const SharedLineOpenings shared(lines);
            // Each task works on its own branch of the list's reader, so no position is shared
            // between threads.
            json::Reader part = list.branch(starts[i]);
            slots[i].ok = json::Codec<ProjectTelemetryTrack>::read(part, slots[i].track);
            slots[i].end = part.position();
        },
        tbb::simple_partitioner());

    std::vector<ProjectTelemetryTrack> tracks;
    std::size_t i = 0;
    for (;;) {
        // Only slots reached by following the list are judged. A wrong guess may have failed to
        // parse, but its slot is never visited and does no harm.
        if (!slots[i].ok) return false;
        tracks.push_back(std::move(slots[i].track));
        const std::size_t after = skip_json_ws(text, slots[i].end);
        if (after >= text.size()) return false;
        if (text[after] == ']') {
            // The list is complete only here, so the caller's vector and reader are changed at
            // this point and not before.
            out = std::move(tracks);
            r.skip_to(after + 1);
            return true;
        }
        if (text[after] != ',') return false;
        const std::size_t element = skip_json_ws(text, after + 1);
        // Say the starts are 40, 300 and 650, where 300 opens an object inside the first track.
        // Track 0 ends at 640 and the next element begins at 650, so the search from index 1 lands
        // on index 2 and slot 1 is skipped.
        const auto found = std::lower_bound(starts.begin() + static_cast<std::ptrdiff_t>(i) + 1, starts.end(), element);
        // An element nobody guessed has no slot, so the whole attempt is dropped. This also covers
        // a comma with no object after it. As the search begins past `i`, the index grows on each
        // round and the loop must end.
        if (found == starts.end() || *found != element) return false;
        i = static_cast<std::size_t>(found - starts.begin());
    }
}

bool TrackListCodec::read(json::Reader& r, std::vector<ProjectTelemetryTrack>& out) {
    // One track: its points are still read in parts, from the pass that looked for more tracks.
    std::optional<LineOpenings> pass;
    if (read_tracks_in_parallel(r, out, kParallelReadBytes, &pass)) return true;
    // Declared after `pass`, so it is destroyed first and never refers to openings that are gone.
    // It has to stay alive through the serial read below, during which the points are read.
    std::optional<SharedLineOpenings> shared;
    if (pass) shared.emplace(*pass);
    return json::Codec<std::vector<ProjectTelemetryTrack>>::read(r, out);
}

bool TrackListCodec::read_tree(json::TreeReader& t, const json::Value& v, std::vector<ProjectTelemetryTrack>& out) {
    // A tree is already parsed, so there is no text to split and the plain vector codec does the
    // work.
    return json::Codec<std::vector<ProjectTelemetryTrack>>::read_tree(t, v, out);
}

void TrackListCodec::write(json::Writer& w, const std::vector<ProjectTelemetryTrack>& v) {
    // Nothing is split at this level. Long tracks are divided further down, where
    // StoredPointsCodec::write defers its parts.
    json::Codec<std::vector<ProjectTelemetryTrack>>::write(w, v);
}

// ---- track source ----------------------------------------------------------------------------

namespace {

using File = ProjectTelemetryTrackSource::File;
using Strava = ProjectTelemetryTrackSource::Strava;
using EmbeddedVideo = ProjectTelemetryTrackSource::EmbeddedVideo;
using DjiMp4Metadata = ProjectTelemetryTrackSource::DjiMp4Metadata;

// The position of each tag must equal the index of its alternative in
// ProjectTelemetryTrackSource::kind: source_tag looks the tag up by that index when writing, while
// read_tree ties each position to a type by hand. A new source needs its tag here and a branch
// there.
constexpr std::string_view kSourceTags[] = {"file", "strava", "embedded_video", "dji_mp4_metadata"};

template <typename V>
bool read_variant(json::TreeReader& t, const json::Value& members, ProjectTelemetryTrackSource& out) {
    // Read into a local, so `out` keeps its former kind when the members are refused.
    V v{};
    if (!json::read_record_tree(t, members, json::spec_of<V>(), v)) return false;
    out.kind = std::move(v);
    return true;
}

template <typename V>
void write_variant(json::Writer& w, const V& v) {
    // Keys and values are written one by one into the object that TrackSourceCodec::write has
    // already opened, which puts them beside "type" instead of in a nested object. Omit rules are
    // not consulted in this loop, so a field that is given one would still be written.
    for (const auto& f : json::spec_of<V>().fields()) {
        w.key(f.key);
        f.write(w, v);
    }
}

}  // namespace

// The variant is not known until the tag is found, so the value is first gathered as a json::Value
// and then passed to read_tree, which serves both ways of reading. Besides the object form, an
// array with the tag as its first element is accepted.
bool TrackSourceCodec::read(json::Reader& r, ProjectTelemetryTrackSource& out) {
    const int c = r.peek_ws();
    if (c < 0) return r.fail_here("EOF while parsing a value");
    if (c != '{' && c != '[') {
        json::Scalar s;
        if (!r.read_scalar(s)) return false;
        return json::detail::type_error(r, s, kExpected);
    }
    json::Value v;
    // In the array form nothing is checked while reading; a missing or unknown tag is found by
    // read_tree afterwards.
    if (c == '[') {
        if (!json::read_value(r, v)) return false;
    } else {
        // Members are gathered one at a time so that a repeated key and a bad tag are reported
        // where they stand; the variant's keys are read once the whole object is in, as the tag may
        // come last, and their errors are placed after it.
        json::Scalar open;
        if (!r.read_scalar(open) || !r.enter()) return false;
        v = json::Value::object();
        bool first = true;
        std::string_view key;
        for (;;) {
            const int k = r.next_key(first, key);
            if (k < 0) return false;
            if (k == 0) break;
            // `key` is only a view, so it is copied before the reader moves on to the value. The
            // copy is later moved into `v` as the member's name.
            std::string owned(key);
            // Any repeated key is refused, including one that the chosen variant has no field for,
            // because the variant is not known yet.
            if (v.find(owned)) return r.fail_here(json::duplicate_field(owned));
            if (!r.colon()) return false;
            json::Value member;
            if (!json::read_value(r, member)) return false;
            // The tag is checked as soon as its value is in, so a wrong one is reported here and
            // not after the remaining members.
            if (owned == "type") {
                if (!member.is_string()) return r.fail_here(json::invalid_type(member.describe(), "variant identifier"));
                if (std::find(std::begin(kSourceTags), std::end(kSourceTags), member.as_string()) == std::end(kSourceTags))
                    return r.fail_here(json::unknown_variant(member.as_string(), kSourceTags));
            }
            v.set(std::move(owned), std::move(member));
        }
        r.leave();
    }
    json::TreeReader t;
    // Only the message is taken from the tree reader; the position comes from `r`, which by now
    // stands after the whole value.
    if (!read_tree(t, v, out)) return r.fail_here(t.take_error().message);
    return true;
}

bool TrackSourceCodec::read_tree(json::TreeReader& t, const json::Value& v, ProjectTelemetryTrackSource& out) {
    // Points into `v`, not into `rest`, so it stays valid while `rest` is being assigned.
    const json::Value* tag = nullptr;
    json::Value rest;
    if (v.is_object()) {
        tag = v.find("type");
        if (!tag) return t.fail(json::missing_field("type"));
        // The object form keeps its "type" member in `rest`, while the array form below drops the
        // tag, since its remaining elements are matched by position.
        rest = v;
    } else if (v.is_array()) {
        const auto& a = v.as_array();
        if (a.empty()) return t.fail(json::invalid_length(0, kExpected));
        tag = &a[0];
        // For ["dji_mp4_metadata", "clip.mp4"] the tag is the first element and `rest` becomes
        // ["clip.mp4"], which lines up with that variant's single field, path.
        rest = json::Value(json::Value::Array(a.begin() + 1, a.end()));
    } else {
        return t.fail(json::invalid_type(v.describe(), kExpected));
    }
    if (!tag->is_string()) return t.fail(json::invalid_type(tag->describe(), "variant identifier"));
    // What follows the tag is read as a tagged value's members are.
    json::TreeReader::BufferedScope buffered(t);
    const std::string& name = tag->as_string();
    if (name == kSourceTags[0]) return read_variant<File>(t, rest, out);
    if (name == kSourceTags[1]) return read_variant<Strava>(t, rest, out);
    if (name == kSourceTags[2]) return read_variant<EmbeddedVideo>(t, rest, out);
    if (name == kSourceTags[3]) return read_variant<DjiMp4Metadata>(t, rest, out);
    // read() has already turned down an unknown tag in an object, so this is reached by the array
    // form and by values that were read as a tree from the start.
    return t.fail(json::unknown_variant(name, kSourceTags));
}

void TrackSourceCodec::write(json::Writer& w, const ProjectTelemetryTrackSource& v) {
    w.begin_object();
    // The tag goes first, followed by the active variant's fields in table order. Reading does not
    // depend on that order, because read() collects all members before choosing the variant.
    w.key("type");
    w.string(source_tag(v));
    std::visit([&](const auto& k) { write_variant(w, k); }, v.kind);
    w.end_object();
}

std::string_view source_tag(const ProjectTelemetryTrackSource& s) { return kSourceTags[s.kind.index()]; }

}  // namespace corvanta::project

namespace corvanta::telemetry {

using json::field;

// The order of fields sets the order in which write_variant puts them out after the tag. The tag
// itself is not a field in any of these four tables, as TrackSourceCodec deals with it.
const json::RecordSpec<ProjectTelemetryTrackSource::File>& record_spec(const ProjectTelemetryTrackSource::File*) {
    using F = ProjectTelemetryTrackSource::File;
    static const json::RecordSpec<F> spec{"variant ProjectTelemetryTrackSource::File",
                                          {field<&F::path>("path"), field<&F::format>("format")}};
    return spec;
}

const json::RecordSpec<ProjectTelemetryTrackSource::Strava>& record_spec(const ProjectTelemetryTrackSource::Strava*) {
    using S = ProjectTelemetryTrackSource::Strava;
    static const json::RecordSpec<S> spec{"variant ProjectTelemetryTrackSource::Strava",
                                          {field<&S::activity_id>("activity_id"), field<&S::activity_name>("activity_name")}};
    return spec;
}

// Same keys as the File variant, so only the tag tells the two apart in stored text.
const json::RecordSpec<ProjectTelemetryTrackSource::EmbeddedVideo>& record_spec(
    const ProjectTelemetryTrackSource::EmbeddedVideo*) {
    using E = ProjectTelemetryTrackSource::EmbeddedVideo;
    static const json::RecordSpec<E> spec{"variant ProjectTelemetryTrackSource::EmbeddedVideo",
                                          {field<&E::path>("path"), field<&E::format>("format")}};
    return spec;
}

const json::RecordSpec<ProjectTelemetryTrackSource::DjiMp4Metadata>& record_spec(
    const ProjectTelemetryTrackSource::DjiMp4Metadata*) {
    using D = ProjectTelemetryTrackSource::DjiMp4Metadata;
    static const json::RecordSpec<D> spec{"variant ProjectTelemetryTrackSource::DjiMp4Metadata", {field<&D::path>("path")}};
    return spec;
}

}  // namespace corvanta::telemetry
