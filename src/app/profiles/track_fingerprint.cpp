/*
 * Reduces a telemetry track to one 64-bit hash and its point count. A Hasher folds the track-level
 * fields in a fixed order, with a presence word before each optional and a count before each list.
 * The points go through a Hasher of their own, where a PointWriter turns each point into a mask
 * word followed by the values it holds; that hash then enters the track's as a single word. The
 * order of the calls is part of the result, so moving one changes prints even when no data
 * changed.
 */
#include "app/profiles/track_fingerprint.h"

#include <bit>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "telemetry/kept_point_facts.h"

namespace corvanta::app::handlers {

namespace tm = corvanta::telemetry;

namespace {

// A field added to these needs its place below; the sizes catch one that was forgotten.
static_assert(sizeof(tm::TelemetryPoint) == 232 && sizeof(tm::DroneTelemetry) == 176 && sizeof(tm::MotorsportTelemetry) == 104);
static_assert(sizeof(tm::TelemetryTrack) == 376 && sizeof(tm::LapTiming) == 152 && sizeof(tm::LapRecord) == 40 &&
              sizeof(tm::LapGate) == 64);

// Folds 64-bit words into the hash. For a fixed hash before it, each step maps distinct words to
// distinct hashes and every later step is a bijection, so inputs that differ in one word (at the
// same position) never share a print.
class Hasher {
public:
    void word(std::uint64_t w) {
        // Both multipliers are odd, so each multiplication can be undone modulo 2^64, as can the
        // xor and the rotation. An even multiplier would drop high bits and let different words
        // meet.
        h_ ^= w * 0x9e3779b97f4a7c15ull;
        h_ = std::rotl(h_, 31) * 0xbf58476d1ce4e5b9ull;
    }

    template <class T>
    void value(const T& v) {
        // Floating-point values go in by bit pattern, so 0.0 and -0.0 print differently and a NaN
        // is as good as any value. Signed integers are widened with their sign: an int of -1
        // becomes a word of all ones. The last branch depends on T, so it stops the build only
        // when an unsupported type is really used.
        if constexpr (std::is_same_v<T, double>)
            word(std::bit_cast<std::uint64_t>(v));
        else if constexpr (std::is_same_v<T, float>)
            word(std::bit_cast<std::uint32_t>(v));
        else if constexpr (std::is_enum_v<T>)
            word(static_cast<std::uint64_t>(v));
        else if constexpr (std::is_same_v<T, bool>)
            word(v ? 1 : 0);
        else if constexpr (std::is_integral_v<T>)
            word(static_cast<std::uint64_t>(static_cast<std::int64_t>(v)));
        else if constexpr (std::is_same_v<T, tm::UtcTime>)
            word(static_cast<std::uint64_t>(v.time_since_epoch().count()));
        else
            static_assert(sizeof(T) == 0, "no fingerprint for this type");
    }

    // The length goes first, then eight bytes to a word with the earliest byte lowest, then a tail
    // word that is written even when empty. Ten characters give 10, one full word and a word of
    // two bytes; eight give 8, one full word and 0. The length keeps "a" apart from "a" followed
    // by a zero byte.
    void text(const std::string& s) {
        word(s.size());
        std::size_t i = 0;
        for (; i + 8 <= s.size(); i += 8) {
            std::uint64_t w = 0;
            for (std::size_t k = 0; k < 8; ++k) w |= std::uint64_t(static_cast<unsigned char>(s[i + k])) << (8 * k);
            word(w);
        }
        std::uint64_t w = 0;
        for (std::size_t k = 0; i + k < s.size(); ++k) w |= std::uint64_t(static_cast<unsigned char>(s[i + k])) << (8 * k);
        word(w);
    }

    template <class T>
    void optional_text(const std::optional<T>& v) {
        // Keeps a missing text apart from an empty one: missing is the single word 0, empty is 1,
        // 0, 0.
        word(v.has_value());
        if (v) text(*v);
    }

    template <class T>
    void optional(const std::optional<T>& v) {
        word(v.has_value());
        if (v) value(*v);
    }

    [[nodiscard]] std::uint64_t result() const { return h_; }

private:
    std::uint64_t h_ = 0x243f6a8885a308d3ull;
};

// Which optional channels a point holds, as one word, then the values of those present.
class PointWriter {
public:
    explicit PointWriter(Hasher& h) : h_(h) {}

    void point(const tm::TelemetryPoint& p) {
        // One writer serves a whole track, so each point starts from a clean mask and count. Old
        // entries in values_ may stay, since only the first count_ are read.
        mask_ = 0;
        bit_ = 0;
        count_ = 0;
        take(p.timestamp);
        take(p.latitude);
        take(p.longitude);
        take(p.elevation_m);
        take(p.speed_mps);
        take(p.speed_span_s);
        take(p.heading_deg);
        take(p.vertical_speed_mps);
        take(p.heart_rate_bpm);
        take(p.cadence_rpm);
        take(p.power_w);
        take(p.temperature_c);
        take(p.distance_m);
        take(p.motion_distance_m);
        take(p.cadence_revolutions);
        take(p.distance_home_m);
        take(p.gradient_pct);
        // The group's own bit is 17, after the 17 fields above. With a drone its 11 fields take
        // bits 18 to 28 and the motorsport bit is 29; without one the motorsport bit is 18. Bit 17
        // tells the two layouts apart, and a drone with no values still differs from no drone.
        flag(p.drone.has_value());
        if (const auto& d = p.drone) {
            take(d->horizontal_speed);
            take(d->aircraft_pitch);
            take(d->aircraft_roll);
            take(d->aircraft_yaw);
            take(d->gimbal_pitch);
            take(d->gimbal_roll);
            take(d->gimbal_yaw);
            take(d->aircraft_forward_speed);
            take(d->aircraft_lateral_speed);
            take(d->camera_forward_speed);
            take(d->camera_lateral_speed);
        }
        flag(p.motorsport.has_value());
        if (const auto& m = p.motorsport) {
            take(m->lap_number);
            take(m->g_force_lateral);
            take(m->g_force_longitudinal);
            take(m->lean_angle);
            take(m->gyro_x);
            take(m->gyro_y);
            take(m->gyro_z);
        }
        // The mask says which values follow, so equal words in other places never match.
        h_.word(mask_);
        for (std::size_t i = 0; i < count_; ++i) h_.word(values_[i]);
    }

private:
    void flag(bool present) {
        if (present) mask_ |= std::uint64_t{1} << bit_;
        // Moves on for an absent value too, so the fields after it keep their bits.
        ++bit_;
    }

    template <class T>
    void take(const std::optional<T>& v) {
        flag(v.has_value());
        if (!v) return;
        if constexpr (std::is_same_v<T, double>)
            values_[count_++] = std::bit_cast<std::uint64_t>(*v);
        else if constexpr (std::is_same_v<T, tm::UtcTime>)
            values_[count_++] = static_cast<std::uint64_t>(v->time_since_epoch().count());
        else
            values_[count_++] = static_cast<std::uint64_t>(static_cast<std::int64_t>(*v));
    }

    Hasher& h_;
    std::uint64_t mask_ = 0;
    unsigned bit_ = 0;
    // A point with both groups stores at most 17 + 11 + 7 = 35 values and uses 37 mask bits.
    // take() does not check the bound, so new fields must stay within this array and within the 64
    // bits of the mask.
    std::uint64_t values_[40] = {};
    std::size_t count_ = 0;
};

void lap_timing(Hasher& h, const tm::LapTiming& t) {
    h.optional(t.best_lap_time);
    h.word(t.laps.size());
    for (const auto& l : t.laps) {
        // The count marks where a lap ends: sectors {1, 2} then {3} would otherwise feed the same
        // sector values in a row as {1} then {2, 3}.
        h.word(l.sector_times.size());
        for (const double s : l.sector_times) h.value(s);
        h.value(l.lap_time);
        h.optional(l.lap_number);
        h.value(l.complete);
    }
    h.word(t.gates.size());
    for (const auto& g : t.gates) {
        h.text(g.name);
        h.value(g.latitude_1);
        h.value(g.longitude_1);
        h.value(g.latitude_2);
        h.value(g.longitude_2);
    }
    h.optional_text(t.track_name);
    h.optional_text(t.serial_number);
    h.optional(t.lap_count);
}

// Does not fold in the number of points; track_fingerprint does that itself. An empty vector gives
// the Hasher's starting value.
std::uint64_t hash_points(const std::vector<tm::TelemetryPoint>& points) {
    Hasher h;
    PointWriter writer(h);
    for (const auto& p : points) writer.point(p);
    return h.result();
}

}  // namespace

TrackPrint track_fingerprint(const tm::TelemetryTrack& track) {
    Hasher h;
    h.optional(track.total_distance_m);
    h.word(track.lap_timing.has_value());
    if (track.lap_timing) lap_timing(h, *track.lap_timing);
    h.word(track.points.size());
    // The points' own hash is one word here: points that differ give different words.
    h.word(tm::kept_facts::hash(track.points, hash_points));
    h.word(track.gaps.size());
    for (const auto g : track.gaps) h.value(g);
    h.optional_text(track.name);
    h.optional_text(track.source_name);
    // The presence words also tell neighbours apart: a start time t without an end gives 1, t, 0,
    // an end time t without a start gives 0, 1, t.
    h.optional(track.start_time);
    h.optional(track.end_time);
    h.optional(track.recording_start);
    h.value(track.start_time_unknown);
    h.optional(track.max_heart_rate);
    h.value(track.has_speed_sensor);
    h.optional(track.sport_confidence);
    h.optional(track.sport);
    h.word(track.import_warnings.size());
    for (const auto& w : track.import_warnings) h.text(w);
    return {h.result(), track.points.size()};
}

}  // namespace corvanta::app::handlers
