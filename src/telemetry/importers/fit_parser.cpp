/*
 * Turns the bytes of a FIT file into a telemetry track. The decoder hands record messages to
 * `ActivityBuilder` by two routes: `define` and `record` read them straight from their bytes by a
 * prepared plan, while records that arrive with named fields come through `add`. Both routes fill
 * a `RecordRow`, whose `has` bits say which channels are present, and meet in `push_record`, which
 * appends a point and updates the state that spans records: packed distance, time order and
 * motion. Other messages leave sport, label, maximum heart rate, speed sensor and clock
 * correlation behind. `finish` must come last, since it consumes the builder and settles times,
 * damage and order before it fills in the track.
 */
#include "telemetry/importers/fit_parser.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fmt/format.h>

#include "core/log.h"
#include "telemetry/importers/file_read.h"
#include "telemetry/importers/fit_profile.h"
#include "telemetry/importers/gradient.h"
#include "telemetry/importers/sport_tables.h"
#include "telemetry/importers/text.h"
#include "telemetry/motion_step.h"

namespace corvanta::telemetry::fit_parser {

namespace {

constexpr std::string_view kTarget = "corvanta::telemetry::fit_parser";
// A semicircle is 180/2^31 of a degree, so the signed 32-bit range spans -180 to just under 180
// degrees.
constexpr double kDegreesPerSemicircle = 180.0 / 2147483648.0;

// Degrees from an integer value, or nothing for text, float and date kinds.
std::optional<double> semicircles(const fit::Value& v) {
    // An unsigned 32-bit position is taken as the same bits read as signed, or western and
    // southern places would come out above 180 degrees: 0xC0000000 becomes -1073741824, which is
    // -90 degrees and not 270.
    if (v.kind == fit::ValueKind::UInt32)
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(v.u)) * kDegreesPerSemicircle;
    if (v.is_signed_int() || v.is_unsigned_int()) return v.as_f64() * kDegreesPerSemicircle;
    return std::nullopt;
}

// Text of the first field that has both the name and the Text kind; a numeric field of that name
// is passed over. Empty when there is none, which callers treat as absent. The view points into
// the message and must not be kept beyond the sink call.
std::string_view first_text(std::span<const fit::Field> fields, std::string_view name) {
    for (const fit::Field& f : fields)
        if (f.name == name && f.value.kind == fit::ValueKind::Text) return f.value.text;
    return {};
}

// The channels a record can fill. The value is stored in a plan step as one byte and cast back in
// `record`, so it must stay below 256. A new channel needs its name in `classify` and a case in
// `add_record_field`; a numeric one also needs `add_number`, `is_number_channel` and
// `number_target`.
enum class RecordField {
    Other,
    Timestamp,
    Lat,
    Long,
    EnhancedAltitude,
    Altitude,
    EnhancedSpeed,
    Speed,
    Distance,
    Grade,
    HeartRate,
    Cadence,
    Power,
    Temperature,
    CompressedSpeedDistance
};

// By length first: this runs for every field of every record.
RecordField classify(std::string_view n) {
    // A name is compared only under the case of its own length, so a new one put under another
    // length would never match.
    switch (n.size()) {
        case 5:
            if (n == "speed") return RecordField::Speed;
            if (n == "grade") return RecordField::Grade;
            if (n == "power") return RecordField::Power;
            break;
        case 7:
            if (n == "cadence") return RecordField::Cadence;
            break;
        case 8:
            if (n == "altitude") return RecordField::Altitude;
            if (n == "distance") return RecordField::Distance;
            // Both names feed one channel; if a record has both, the later field wins.
            if (n == "gradient") return RecordField::Grade;
            break;
        case 9:
            if (n == "timestamp") return RecordField::Timestamp;
            break;
        case 10:
            if (n == "heart_rate") return RecordField::HeartRate;
            break;
        case 11:
            if (n == "temperature") return RecordField::Temperature;
            break;
        case 12:
            if (n == "position_lat") return RecordField::Lat;
            break;
        case 13:
            if (n == "position_long") return RecordField::Long;
            break;
        case 14:
            if (n == "enhanced_speed") return RecordField::EnhancedSpeed;
            break;
        case 17:
            if (n == "enhanced_altitude") return RecordField::EnhancedAltitude;
            break;
        case 25:
            if (n == "compressed_speed_distance") return RecordField::CompressedSpeedDistance;
            break;
        default: break;
    }
    return RecordField::Other;
}

}  // namespace

namespace {

// The channels' rules, shared by the field-by-field reading and the planned one. Later fields win,
// except that a plain altitude or speed never replaces its enhanced field, whichever comes first.
bool add_position(RecordField channel, double degrees, RecordRow& r) {
    // A place off the globe is read as written: the admission step takes it and says so.
    if (channel == RecordField::Lat) {
        r.latitude = degrees;
        r.has |= RecordRow::kLatitude;
    } else {
        r.longitude = degrees;
        r.has |= RecordRow::kLongitude;
    }
    // The result is true for either coordinate, so that callers can pass it on as "this field
    // counted".
    return true;
}

// Stores a numeric channel and marks it present. Plain altitude and speed write only while the bit
// is clear, and the enhanced ones overwrite, so the result does not depend on field order.
// `number_target` and `put_number` express the same rules for planned steps and must change
// together with these.
void add_number(RecordField channel, double x, RecordRow& r) {
    switch (channel) {
        case RecordField::EnhancedAltitude:
            r.elevation_m = x;
            r.has |= RecordRow::kElevation;
            break;
        case RecordField::Altitude:
            if (!(r.has & RecordRow::kElevation)) {
                r.elevation_m = x;
                r.has |= RecordRow::kElevation;
            }
            break;
        case RecordField::EnhancedSpeed:
            r.speed_mps = x;
            r.has |= RecordRow::kSpeed;
            break;
        case RecordField::Speed:
            if (!(r.has & RecordRow::kSpeed)) {
                r.speed_mps = x;
                r.has |= RecordRow::kSpeed;
            }
            break;
        case RecordField::Distance:
            r.distance_m = x;
            r.has |= RecordRow::kDistance;
            break;
        case RecordField::Grade:
            r.gradient_pct = x;
            r.has |= RecordRow::kGradient;
            break;
        default: break;
    }
}

// Guards `number_target`, whose default branch takes whatever is left to be the gradient.
bool is_number_channel(RecordField c) {
    return c == RecordField::EnhancedAltitude || c == RecordField::Altitude || c == RecordField::EnhancedSpeed ||
           c == RecordField::Speed || c == RecordField::Distance || c == RecordField::Grade;
}

// The range is tested before narrowing because the cast would wrap: a heart rate of 300 would be
// stored as 44. An oversized value returns false and leaves the row untouched.
bool add_small_unsigned(RecordField channel, std::uint64_t u, RecordRow& r) {
    switch (channel) {
        case RecordField::HeartRate:
            if (u >= 256) return false;
            r.heart_rate_bpm = static_cast<std::uint8_t>(u);
            r.has |= RecordRow::kHeartRate;
            return true;
        case RecordField::Cadence:
            if (u >= 256) return false;
            r.cadence_rpm = static_cast<std::uint8_t>(u);
            r.has |= RecordRow::kCadence;
            return true;
        case RecordField::Power:
            if (u >= 65536) return false;
            r.power_w = static_cast<std::uint16_t>(u);
            r.has |= RecordRow::kPower;
            return true;
        default: return false;
    }
}

void set_time(std::uint64_t fit_seconds, RecordRow& r) {
    // FIT seconds become Unix seconds: 1000000000 gives 631065600 + 1000000000 = 1631065600. A
    // time counted from the device's switch-on goes through the same sum and lands shortly after
    // the FIT epoch, which `push_record` detects.
    r.time_s = fit::kFitEpochUnixSeconds + static_cast<std::int64_t>(fit_seconds);
    r.has |= RecordRow::kTime;
}

// Adds one record field to `r`; false when it does not count (wrong kind, out of range, not a channel).
bool add_record_field(RecordField channel, const fit::Value& v, RecordRow& r) {
    switch (channel) {
        case RecordField::Timestamp:
            // A plain UInt32 is accepted too and read as the same count of seconds.
            if (v.kind != fit::ValueKind::DateTime && v.kind != fit::ValueKind::UInt32) return false;
            set_time(v.u, r);
            return true;
        case RecordField::Lat:
        case RecordField::Long:
            if (const auto deg = semicircles(v)) return add_position(channel, *deg, r);
            return false;
        case RecordField::EnhancedAltitude:
        case RecordField::Altitude:
        case RecordField::EnhancedSpeed:
        case RecordField::Speed:
        case RecordField::Distance:
        case RecordField::Grade:
            if (!v.is_numeric()) return false;
            add_number(channel, v.as_f64(), r);
            return true;
        case RecordField::HeartRate:
        case RecordField::Cadence:
        case RecordField::Power: return v.is_unsigned_int() && add_small_unsigned(channel, v.u, r);
        case RecordField::Temperature:
            // The signed value is range-checked so that the cast to 8 bits cannot change it;
            // unsigned and float temperatures do not count.
            if (v.kind == fit::ValueKind::SInt8 || (v.is_signed_int() && v.i >= -128 && v.i <= 127)) {
                r.temperature_c = static_cast<std::int8_t>(v.i);
                r.has |= RecordRow::kTemperature;
                return true;
            }
            return false;
        case RecordField::CompressedSpeedDistance:
            if (!v.is_unsigned_int()) return false;
            // Only kept here. Whether its speed and distance are used depends on fields that may
            // still follow, so `close_record` decides.
            r.packed = static_cast<std::uint32_t>(v.u);
            r.has |= RecordRow::kPacked;
            return true;
        case RecordField::Other: return false;
    }
    return false;
}

// After the last field: a position is whole or absent (half of one would put the point on
// another meridian), and a packed speed and distance yields to the plain fields. Its rolling
// distance (1/16 m, 12 bits) stays in `packed` for the caller to accumulate.
void close_record(RecordRow& r) {
    // The two sides differ when exactly one coordinate is present, and then both bits are cleared.
    // The stored number stays in the row but is no longer read, since `fill_point` goes by the
    // bits.
    if (((r.has & RecordRow::kLatitude) != 0) != ((r.has & RecordRow::kLongitude) != 0))
        r.has &= static_cast<std::uint16_t>(~(RecordRow::kLatitude | RecordRow::kLongitude));
    if (r.has & RecordRow::kPacked) {
        if (!(r.has & RecordRow::kSpeed)) {
            // The low 12 bits are speed in 1/100 m/s and the bits above them are the distance. For
            // 0x0401F4 the low part is 0x1F4 = 500, so 5 m/s, and the shift below leaves 0x040 =
            // 64 sixteenths, so 4 m.
            r.speed_mps = static_cast<double>(r.packed & 0xFFF) / 100.0;
            r.has |= RecordRow::kSpeed;
        }
        // After this, a set kPacked bit means that `packed` holds only the rolling distance and
        // the row has no distance of its own. Both `push_record` and `point_from_record` rely on
        // that.
        if (r.has & RecordRow::kDistance)
            r.has &= static_cast<std::uint16_t>(~RecordRow::kPacked);
        else
            r.packed >>= 12;
    }
}

// Builds a row from named fields; false when no field counted.
bool row_from_fields(std::span<const fit::Field> fields, RecordRow& r) {
    bool counted = false;
    // The call stands left of `||` so that it runs for each field; the other way round, reading
    // would stop at the first field that counted.
    for (const fit::Field& f : fields) counted = add_record_field(classify(f.name), f.value, r) || counted;
    close_record(r);
    return counted;
}

UtcTime row_time(const RecordRow& r) { return UtcTime(std::chrono::seconds(r.time_s)); }

// Copies only channels whose bit is set, so a missing one stays unset in the point instead of
// turning into a zero.
void fill_point(const RecordRow& r, TelemetryPoint& p) {
    if (r.has & RecordRow::kTime) p.timestamp = row_time(r);
    if (r.has & RecordRow::kLatitude) p.latitude = r.latitude;
    if (r.has & RecordRow::kLongitude) p.longitude = r.longitude;
    if (r.has & RecordRow::kElevation) p.elevation_m = r.elevation_m;
    if (r.has & RecordRow::kSpeed) p.speed_mps = r.speed_mps;
    if (r.has & RecordRow::kDistance) p.distance_m = r.distance_m;
    if (r.has & RecordRow::kGradient) p.gradient_pct = r.gradient_pct;
    if (r.has & RecordRow::kHeartRate) p.heart_rate_bpm = r.heart_rate_bpm;
    if (r.has & RecordRow::kCadence) p.cadence_rpm = r.cadence_rpm;
    if (r.has & RecordRow::kPower) p.power_w = r.power_w;
    if (r.has & RecordRow::kTemperature) p.temperature_c = r.temperature_c;
}

}  // namespace

// Converts one record on its own, without the builder's running state. Nothing when no field
// counted.
std::optional<TelemetryPoint> point_from_record(std::span<const fit::Field> fields) {
    RecordRow r;
    if (!row_from_fields(fields, r)) return std::nullopt;
    if (r.has & RecordRow::kPacked) {
        // With no earlier record to add to, the rolling distance is taken as it stands, in
        // sixteenths of a metre. In a sequence of records, `push_record` accumulates it instead.
        r.distance_m = static_cast<double>(r.packed) / 16.0;
        r.has |= RecordRow::kDistance;
    }
    TelemetryPoint p;
    fill_point(r, p);
    return p;
}

// Looks at the text of each of the three device type fields in turn, so one that is missing or
// names another device does not hide a match in the next.
bool is_bike_speed_sensor(std::span<const fit::Field> fields) {
    for (std::string_view name : {"antplus_device_type", "ble_device_type", "device_type"}) {
        const std::string_view t = first_text(fields, name);
        if (t == "bike_speed_cadence" || t == "bike_speed") return true;
    }
    return false;
}

namespace {

// Where add_number puts a channel's number.
void number_target(RecordField channel, ActivityBuilder::FieldStep& step) {
    switch (channel) {
        case RecordField::EnhancedAltitude:
        case RecordField::Altitude:
            step.target = &RecordRow::elevation_m;
            step.bit = RecordRow::kElevation;
            break;
        case RecordField::EnhancedSpeed:
        case RecordField::Speed:
            step.target = &RecordRow::speed_mps;
            step.bit = RecordRow::kSpeed;
            break;
        case RecordField::Distance:
            step.target = &RecordRow::distance_m;
            step.bit = RecordRow::kDistance;
            break;
        // Only the gradient gets here, because `define` calls this after `is_number_channel` has
        // accepted the channel.
        default:
            step.target = &RecordRow::gradient_pct;
            step.bit = RecordRow::kGradient;
            break;
    }
    // Marks the plain fields, which must give way to an enhanced value already in the row.
    step.keep = channel == RecordField::Altitude || channel == RecordField::Speed;
}

[[gnu::always_inline]] inline void put_number(const ActivityBuilder::FieldStep& step, double x, RecordRow& row) {
    // Scale divides first and the offset is subtracted after: with scale 5 and offset 500, a raw
    // 2600 gives 2600 / 5 - 500 = 20.
    const double v = step.scaled ? x / step.scale - step.scale_offset : x;
    if (step.keep && (row.has & step.bit)) return;
    row.*step.target = v;
    row.has |= step.bit;
}

// Fields sit at arbitrary byte offsets, so the value is copied out; reading through a cast pointer
// could be misaligned. The bytes are taken in host order and no size is checked here.
template <typename T>
[[gnu::always_inline]] inline T load(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

// Turns a definition into a list of steps, one per field that maps to a channel. Name lookup,
// scaling and type choice happen here once, and `record` only walks the list. A shape that does
// not exactly fit a direct read becomes Kind::Decoded and goes through the general decoder, so
// direct kinds are purely a shortcut and must give the same values.
void ActivityBuilder::define(unsigned local, std::span<const fit::FieldDefinition> fields, bool big_endian) {
    using Kind = FieldStep::Kind;
    // Local message types have four bits, so the mask keeps the index within 0 to 15.
    RecordPlan& plan = plans_[local & 0x0F];
    plan.big_endian = big_endian;
    // A file may define a local type again; steps left from the earlier definition would read the
    // new layout at wrong offsets.
    plan.steps.clear();
    std::size_t offset = 0;
    for (const fit::FieldDefinition& f : fields) {
        const std::size_t at = offset;
        // Advanced before any field is skipped, since unknown fields still occupy bytes. With
        // sizes 4, 1 and 2 and an unknown middle field, the third is read at offset 5.
        offset += f.size;
        if (!f.profile) continue;
        const RecordField channel = classify(f.profile->name);
        if (channel == RecordField::Other) continue;
        FieldStep step;
        step.channel = static_cast<std::uint8_t>(channel);
        // A definition holds at most 255 fields of at most 255 bytes, so offsets stay below 65025
        // and fit 16 bits.
        step.offset = static_cast<std::uint16_t>(at);
        step.field = f;
        // The usual shapes are read directly; these give what the decoded value would.
        const bool plain = f.profile->enums.empty() && !f.profile->date_time;
        // A zero scale counts as unscaled, which keeps `put_number` from dividing by zero.
        step.scaled = plain && (f.profile->scale != 1.0 || f.profile->offset != 0.0) && f.profile->scale != 0.0;
        step.scale = f.profile->scale;
        step.scale_offset = f.profile->offset;
        const bool unscaled = plain && f.profile->scale == 1.0 && f.profile->offset == 0.0;
        const std::uint8_t base = f.base;
        // A direct read needs little-endian data and exactly one element of the type. The low five
        // bits of the base type select it: 0x01, 0x03 and 0x05 are signed with 1, 2 and 4 bytes,
        // 0x02, 0x04 and 0x06 unsigned. Arrays, floats and the types whose invalid marker is zero
        // fail this test and are decoded generally.
        const bool sized = !big_endian && (((base & 0x1F) == 0x02 || (base & 0x1F) == 0x01)   ? f.size == 1
                                           : ((base & 0x1F) == 0x04 || (base & 0x1F) == 0x03) ? f.size == 2
                                           : ((base & 0x1F) == 0x06 || (base & 0x1F) == 0x05) ? f.size == 4
                                                                                              : false);
        const bool is_unsigned = (base & 0x1F) == 0x02 || (base & 0x1F) == 0x04 || (base & 0x1F) == 0x06;
        const bool is_signed = (base & 0x1F) == 0x01 || (base & 0x1F) == 0x03 || (base & 0x1F) == 0x05;
        // Picks the kind that matches the base type. The default is reached only for 0x05, because
        // the caller has already checked that the type is one of the six.
        const auto number = [&](Kind u8, Kind u16, Kind u32, Kind s8, Kind s16, Kind s32) {
            switch (base & 0x1F) {
                case 0x02: return u8;
                case 0x04: return u16;
                case 0x06: return u32;
                case 0x01: return s8;
                case 0x03: return s16;
                default: return s32;
            }
        };
        if (!sized)
            step.kind = Kind::Decoded;
        else if (channel == RecordField::Timestamp && f.profile->date_time && f.number == fit::kTimestampField &&
                 (base & 0x1F) == 0x06)
            step.kind = Kind::Time;
        else if ((channel == RecordField::Lat || channel == RecordField::Long) && unscaled && (base & 0x1F) == 0x05)
            step.kind = Kind::Position;
        else if (is_number_channel(channel) && plain && (is_unsigned || is_signed)) {
            step.kind =
                number(Kind::U8Number, Kind::U16Number, Kind::U32Number, Kind::S8Number, Kind::S16Number, Kind::S32Number);
            // Only the number kinds go through `put_number`, so only they need a target, a bit and
            // the keep flag.
            number_target(channel, step);
        } else if ((channel == RecordField::HeartRate || channel == RecordField::Cadence || channel == RecordField::Power) &&
                   unscaled && is_unsigned)
            step.kind = Kind::SmallUnsigned;
        else if (channel == RecordField::Temperature && unscaled && (base & 0x1F) == 0x01)
            step.kind = Kind::Temperature;
        else
            step.kind = Kind::Decoded;
        plan.steps.push_back(step);
    }
}

namespace {

// Little-endian unsigned of 1, 2 or 4 bytes and its base type's invalid marker.
inline std::uint32_t load_unsigned(const unsigned char* p, std::uint8_t size, std::uint32_t& invalid) {
    switch (size) {
        case 1: invalid = 0xFF; return p[0];
        case 2: {
            std::uint16_t v;
            std::memcpy(&v, p, 2);
            invalid = 0xFFFF;
            return v;
        }
        default: {
            std::uint32_t v;
            std::memcpy(&v, p, 4);
            invalid = 0xFFFFFFFF;
            return v;
        }
    }
}

// The signed counterpart: the marker is the largest positive value of the type, so 127 in a
// one-byte field means "no value". `valid` is set on each path, and the returned number must be
// ignored when it is false.
inline std::int32_t load_signed(const unsigned char* p, std::uint8_t size, bool& valid) {
    switch (size) {
        case 1: {
            const auto v = static_cast<std::int8_t>(p[0]);
            valid = v != 0x7F;
            return v;
        }
        case 2: {
            std::int16_t v;
            std::memcpy(&v, p, 2);
            valid = v != 0x7FFF;
            return v;
        }
        default: {
            std::int32_t v;
            std::memcpy(&v, p, 4);
            valid = v != 0x7FFFFFFF;
            return v;
        }
    }
}

}  // namespace

// Runs the plan of this local type over one data message. `bytes` must hold the whole layout given
// to `define`, because the offsets are not checked again here. Each direct kind drops its type's
// invalid marker before storing, so an absent value neither sets a bit nor counts.
void ActivityBuilder::record(unsigned local, const unsigned char* bytes, std::optional<std::uint64_t> compressed_timestamp) {
    using Kind = FieldStep::Kind;
    const RecordPlan& plan = plans_[local & 0x0F];
    RecordRow row;
    bool counted = false, has_timestamp = false;
    for (const FieldStep& step : plan.steps) {
        const unsigned char* data = bytes + step.offset;
        const auto channel = static_cast<RecordField>(step.channel);
        switch (step.kind) {
            case Kind::Time: {
                std::uint32_t raw;
                std::memcpy(&raw, data, 4);
                // An invalid time leaves `has_timestamp` false, so the time from a compressed
                // header can still be used below.
                if (raw == 0xFFFFFFFF) break;
                set_time(raw, row);
                has_timestamp = counted = true;
                break;
            }
            case Kind::Position: {
                bool valid = false;
                // The size is fixed at 4 because `define` gives this kind only to 32-bit signed
                // fields.
                const std::int32_t raw = load_signed(data, 4, valid);
                if (valid) counted = add_position(channel, static_cast<double>(raw) * kDegreesPerSemicircle, row) || counted;
                break;
            }
            case Kind::U8Number:
                // The field counts even if `put_number` then keeps an enhanced value, just as
                // `add_record_field` returns true in that case.
                if (data[0] != 0xFF) put_number(step, static_cast<double>(data[0]), row), counted = true;
                break;
            case Kind::U16Number:
                if (const auto raw = load<std::uint16_t>(data); raw != 0xFFFF)
                    put_number(step, static_cast<double>(raw), row), counted = true;
                break;
            case Kind::U32Number:
                if (const auto raw = load<std::uint32_t>(data); raw != 0xFFFFFFFF)
                    put_number(step, static_cast<double>(raw), row), counted = true;
                break;
            case Kind::S8Number:
                if (const auto raw = static_cast<std::int8_t>(data[0]); raw != 0x7F)
                    put_number(step, static_cast<double>(raw), row), counted = true;
                break;
            case Kind::S16Number:
                if (const auto raw = load<std::int16_t>(data); raw != 0x7FFF)
                    put_number(step, static_cast<double>(raw), row), counted = true;
                break;
            case Kind::S32Number:
                if (const auto raw = load<std::int32_t>(data); raw != 0x7FFFFFFF)
                    put_number(step, static_cast<double>(raw), row), counted = true;
                break;
            case Kind::SmallUnsigned: {
                std::uint32_t invalid = 0;
                const std::uint32_t raw = load_unsigned(data, step.field.size, invalid);
                if (raw != invalid) counted = add_small_unsigned(channel, raw, row) || counted;
                break;
            }
            case Kind::Temperature:
                if (data[0] != 0x7F) {
                    row.temperature_c = static_cast<std::int8_t>(data[0]);
                    row.has |= RecordRow::kTemperature;
                    counted = true;
                }
                break;
            case Kind::Decoded: {
                fit::Value v;
                // The decoder also reports a valid timestamp field through `has_timestamp`, so
                // this route takes precedence over the compressed time as Kind::Time does.
                if (fit::decode_record_field(data, step.field, plan.big_endian, v, has_timestamp))
                    counted = add_record_field(channel, v, row) || counted;
                break;
            }
        }
    }
    // A full timestamp in the record wins over the header's. A record with nothing but a
    // compressed time still counts and becomes a point.
    if (compressed_timestamp && !has_timestamp) {
        set_time(*compressed_timestamp, row);
        counted = true;
    }
    // A record without a usable value adds no point; otherwise it would become an empty one in the
    // track.
    if (!counted) return;
    close_record(row);
    push_record(row);
}

// The common end of both record routes. Rows must arrive in file order and already closed, since
// the distance, the order check and the motion each build on the row before.
void ActivityBuilder::push_record(RecordRow& row) {
    if (row.has & RecordRow::kPacked) {
        // The 12-bit distance rolls over every 256 m: add each step from the first record on.
        const std::uint32_t rolling = row.packed;
        // The mask makes the step right across a rollover: from 4090 to 6 it is (6 - 4090) & 0xFFF
        // = 12, which is 0.75 m. The total starts at the first rolling value. An advance of 256 m
        // or more between two packed records cannot be told from a shorter one.
        packed_distance_ = packed_distance_ ? *packed_distance_ + ((rolling - last_rolling_distance_) & 0xFFF) : rolling;
        last_rolling_distance_ = rolling;
        row.distance_m = static_cast<double>(*packed_distance_) / 16.0;
        row.has |= RecordRow::kDistance;
    }
    if (row.has & RecordRow::kSpeed) any_speed_ = true;
    // Times below this bound count from the device's start and are not dates. The flag makes
    // `finish` try to anchor them and rules out its direct route.
    if ((row.has & RecordRow::kTime) && row.time_s < fit::kFitEpochUnixSeconds + fit::kMinAbsoluteTimestamp)
        relative_times_ = true;
    // Built in place: a point is large, and there are tens of thousands.
    TelemetryPoint& p = points_.emplace_back();
    fill_point(row, p);
    if (points_.size() > 1) {
        // Taken after the append, because growing the list may move the points and would leave an
        // earlier reference dangling.
        const TelemetryPoint& previous = points_[points_.size() - 2];
        // Equal times still count as in order. A timed point after an untimed one does not, as its
        // place cannot be checked.
        if (p.timestamp && (!previous.timestamp || *p.timestamp < *previous.timestamp)) in_time_order_ = false;
        // `finish` runs the track's own pass instead whenever the points change after this.
        motion_.step(previous, p, points_.front().timestamp.has_value());
    }
    motion_.write(p);
}

// Takes messages by name: the ones that describe the activity, and records that come with named
// fields. Those records share `push_record` with the planned ones, so a file that mixes both forms
// keeps one running state.
void ActivityBuilder::add(std::string_view message_name, std::span<const fit::Field> fields) {
    if (message_name == "record") {
        RecordRow row;
        if (row_from_fields(fields, row)) push_record(row);
    } else if (message_name == "zones_target") {
        // Zero and values of 256 or more are ignored, and the last usable value stays.
        for (const fit::Field& f : fields)
            if (f.name == "max_heart_rate" && f.value.is_unsigned_int() && f.value.u < 256 && f.value.u != 0)
                max_heart_rate_ = static_cast<std::uint8_t>(f.value.u);
    } else if (message_name == "session" || message_name == "activity") {
        // The first message that gives a sport decides it, and later sessions do not replace it.
        // The label is settled separately, from the sport's text or else the name.
        if (!sport_) {
            const std::string_view s = first_text(fields, "sport");
            if (!s.empty()) sport_ = sport_from_fit_sport(s);
        }
        if (!label_) {
            std::string_view l = first_text(fields, "sport");
            if (l.empty()) l = first_text(fields, "name");
            if (!l.empty()) label_ = text::utf8_lossy(l);
        }
    } else if (message_name == "device_info") {
        if (is_bike_speed_sensor(fields)) speed_sensor_ = true;
    }
    // Device-relative record times become dates only through a correlation of system time to
    // UTC. An activity's local_timestamp is the device's local clock, whose zone the file does not
    // give: taken as UTC it would put the ride hours away.
    if (message_name == "timestamp_correlation") {
        std::optional<std::uint64_t> stamp, system;
        for (const fit::Field& f : fields) {
            if (!f.value.is_unsigned_int() && f.value.kind != fit::ValueKind::DateTime) continue;
            if (f.name == "timestamp")
                stamp = f.value.u;
            else if (f.name == "system_timestamp")
                system = f.value.u;
        }
        // Both halves are needed: a stamp that is a real date and a system time that is still
        // relative. A pair of 1000000000 and 5000 that passes gives an offset of 999995000, which
        // takes a point at 5060 to 1000000060. A later valid pair replaces an earlier one.
        if (stamp && *stamp >= fit::kMinAbsoluteTimestamp && system && *system < fit::kMinAbsoluteTimestamp)
            correlation_offset_ = static_cast<std::int64_t>(*stamp) - static_cast<std::int64_t>(*system);
    }
}

// Moves relative times onto the calendar. It runs from `finish`, after the whole file is read, so
// a correlation that comes after the records still applies to them. Returns false if a relative
// time had to stay because there was no correlation.
bool ActivityBuilder::anchor_relative_times() {
    const std::optional<std::int64_t> offset = correlation_offset_;
    const UtcTime first_date(std::chrono::seconds(fit::kFitEpochUnixSeconds + fit::kMinAbsoluteTimestamp));
    bool anchored = true;
    for (TelemetryPoint& p : points_) {
        // Points without a time and those already carrying a date are left alone; adding the
        // offset to a date would shift it by decades.
        if (!p.timestamp || *p.timestamp >= first_date) continue;
        if (offset)
            *p.timestamp += std::chrono::seconds(*offset);
        else
            anchored = false;
    }
    return anchored;
}

// Removes points by time and returns how many went. With no step back allowed and a 24-hour limit,
// times of 100, 50, 86500 and 200000 seconds keep 100 and 86500: 50 lies before the first, and
// 200000 is 113500 seconds, over 86400, past the last kept.
std::size_t ActivityBuilder::drop_implausible_times(std::chrono::seconds max_back, std::chrono::seconds max_step) {
    // Garbage read at a damaged end, or times that run back before the start or jump years ahead,
    // show as times before the first or long jumps ahead of the last kept.
    std::optional<UtcTime> first, previous;
    const auto implausible = [&](const TelemetryPoint& p) {
        // A point without a time gives nothing to judge by and is kept.
        if (!p.timestamp) return false;
        if (!first) {
            first = previous = p.timestamp;
            return false;
        }
        if (*p.timestamp < *first - max_back || *p.timestamp - *previous > max_step) return true;
        // Only a kept time moves the reference, so a run of far-off times is measured against the
        // last good one and goes as a whole.
        previous = p.timestamp;
        return false;
    };
    // The algorithm may copy the predicate; its captures are references, so the copies share
    // `first` and `previous`.
    const auto kept_end = std::remove_if(points_.begin(), points_.end(), implausible);
    const auto dropped = static_cast<std::size_t>(points_.end() - kept_end);
    points_.erase(kept_end, points_.end());
    return dropped;
}

// Callable only on an rvalue, as the points are moved out. The order matters: relative times are
// anchored before the damage check compares times, and dropping comes before the gradient and the
// totals, so removed points do not affect them.
ImportResult<TelemetryTrack> ActivityBuilder::finish(const std::filesystem::path& path) && {
    const bool anchored = !relative_times_ || anchor_relative_times();
    std::optional<std::string> warning;
    std::size_t dropped = 0;
    if (damage_) {
        // Only a damaged file is cut here, and not a single second before the first time is
        // tolerated.
        dropped = drop_implausible_times(std::chrono::seconds(0), std::chrono::hours(24));
        warning = dropped == 0
                      ? *damage_
                      : fmt::format("{}; {} record{} with implausible times dropped", *damage_, dropped, dropped == 1 ? "" : "s");
        log::event(log::Level::Warn, kTarget, "FIT file is damaged; the records before the damage were kept",
                   {{"damage", *warning}, {"points", points_.size()}});
    }
    // A whole file's times far apart are the admission step's to judge: it keeps the 30 days that
    // hold most of the records, as for every way in, where a first record of a clock not yet set
    // would otherwise outweigh the whole ride after it.
    if (points_.empty()) return import_fail(TelemetryImportError::no_data_found());
    // The grade from elevation where a record has none, over the points kept.
    fill_gradient_from_elevation(points_, true);
    // `any_speed_` was gathered while reading. If points were dropped, the ones with speed may
    // have been among them, so the rest are searched again.
    const bool any_speed =
        any_speed_ && (dropped == 0 || std::any_of(points_.begin(), points_.end(),
                                                   [](const TelemetryPoint& p) { return p.speed_mps.has_value(); }));
    // Points still as read, in time order, already carry their motion; any other list is put in
    // order and integrated by the track itself.
    const bool as_read = in_time_order_ && !relative_times_ && dropped == 0;
    // On the direct route, start, end and total are taken from the first and last points, and this
    // must happen before the list is moved away.
    TelemetryTrack track;
    if (as_read) {
        track.start_time = points_.front().timestamp;
        track.end_time = points_.back().timestamp;
        track.total_distance_m = points_.back().distance_m;
        track.points = std::move(points_);
    } else {
        track = TelemetryTrack::from_points(std::move(points_));
    }
    track.name = label_;
    track.source_name = text::file_name(path);
    track.max_heart_rate = max_heart_rate_;
    // A sensor listed in the file counts only if some kept point has a speed.
    track.has_speed_sensor = speed_sensor_ && any_speed;
    track.sport = sport_;
    // Left as seconds since the switch-on: the intervals are right, the 1990 dates are not.
    track.start_time_unknown = !anchored;
    if (warning) track.import_warnings.push_back(std::move(*warning));
    if (sport_) track.sport_confidence = SportConfidence::Explicit;
    // With no sport set, both comparisons are false and cadence stays as recorded. The call must
    // follow the move above, because it works on the track's own points.
    const bool cadence_doubled = sport_ == SportType::Running || sport_ == SportType::Walking;
    if (cadence_doubled) track.double_step_cadence();
    log::event(log::Level::Debug, kTarget, "Parsed telemetry file",
               {{"source", "fit"},
                {"sport", sport_log_name(sport_)},
                {"cadence_doubled", cadence_doubled},
                {"points", track.points.size()}});
    return track;
}

// Decodes from memory. The builder serves both as the reader of planned records and, through the
// lambda, as the sink for other messages. `path` only supplies the source name.
ImportResult<TelemetryTrack> parse_fit_bytes(std::string_view bytes, const std::filesystem::path& path) {
    ActivityBuilder builder;
    // A record with a few channels takes some 20 bytes or more; reserving up front saves moving
    // every point several times while the list grows.
    builder.reserve(bytes.size() / 24);
    const auto decoded = fit::decode(
        bytes,
        [&](const fit::Message& m) {
            // Messages outside the profile have no name and nothing in `add` would match them.
            if (!m.name.empty()) builder.add(m.name, m.fields);
        },
        builder);
    if (!decoded) {
        // Damage after complete records keeps them; without any it is what the file is.
        if (builder.empty())
            return import_fail(TelemetryImportError::parse_error("Failed to parse FIT file: " + decoded.error()));
        // Must come before `finish`, which uses the stored text for the warning and to decide
        // whether implausible times are dropped.
        builder.mark_damaged(decoded.error());
    }
    return std::move(builder).finish(path);
}

// Failing to open and failing to read are reported as separate errors. The buffer lives in this
// function until parsing is over, which the decoder's text views depend on.
ImportResult<TelemetryTrack> parse_fit_file(const std::filesystem::path& path) {
    auto file = open_telemetry_file(path);
    if (!file) return import_fail(file.error());
    auto bytes = file->read_all();
    if (!bytes)
        return import_fail(TelemetryImportError::read_error(fmt::format("Failed to read {}: {}", path.string(), bytes.error())));
    return parse_fit_bytes(*bytes, path);
}

}  // namespace corvanta::telemetry::fit_parser
