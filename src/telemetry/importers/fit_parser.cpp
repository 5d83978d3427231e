#include "telemetry/importers/fit_parser.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "core/log.h"
#include "telemetry/importers/file_read.h"
#include "telemetry/importers/fit_profile.h"
#include "telemetry/importers/gradient.h"
#include "telemetry/importers/sport_tables.h"
#include "telemetry/importers/text.h"

namespace corvanta::telemetry::fit_parser {

namespace {

constexpr std::string_view kTarget = "corvanta::telemetry::fit_parser";
constexpr double kDegreesPerSemicircle = 180.0 / 2147483648.0;

std::optional<double> semicircles(const fit::Value& v) {
    if (v.kind == fit::ValueKind::UInt32) return static_cast<std::int32_t>(static_cast<std::uint32_t>(v.u)) * kDegreesPerSemicircle;
    if (v.is_signed_int() || v.is_unsigned_int()) return v.as_f64() * kDegreesPerSemicircle;
    return std::nullopt;
}

std::optional<std::uint64_t> unsigned_below(const fit::Value& v, std::uint64_t limit) {
    if (v.is_unsigned_int() && v.u < limit) return v.u;
    return std::nullopt;
}

std::string_view first_text(std::span<const fit::Field> fields, std::string_view name) {
    for (const fit::Field& f : fields)
        if (f.name == name && f.value.kind == fit::ValueKind::Text) return f.value.text;
    return {};
}

enum class RecordField { Other, Timestamp, Lat, Long, EnhancedAltitude, Altitude, EnhancedSpeed, Speed, Distance, Grade,
                         HeartRate, Cadence, Power, Temperature, CompressedSpeedDistance };

// By length first: this runs for every field of every record.
RecordField classify(std::string_view n) {
    switch (n.size()) {
        case 5:
            if (n == "speed") return RecordField::Speed;
            if (n == "grade") return RecordField::Grade;
            if (n == "power") return RecordField::Power;
            break;
        case 7: if (n == "cadence") return RecordField::Cadence; break;
        case 8:
            if (n == "altitude") return RecordField::Altitude;
            if (n == "distance") return RecordField::Distance;
            if (n == "gradient") return RecordField::Grade;
            break;
        case 9: if (n == "timestamp") return RecordField::Timestamp; break;
        case 10: if (n == "heart_rate") return RecordField::HeartRate; break;
        case 11: if (n == "temperature") return RecordField::Temperature; break;
        case 12: if (n == "position_lat") return RecordField::Lat; break;
        case 13: if (n == "position_long") return RecordField::Long; break;
        case 14: if (n == "enhanced_speed") return RecordField::EnhancedSpeed; break;
        case 17: if (n == "enhanced_altitude") return RecordField::EnhancedAltitude; break;
        case 25: if (n == "compressed_speed_distance") return RecordField::CompressedSpeedDistance; break;
        default: break;
    }
    return RecordField::Other;
}

}  // namespace

namespace {

// Fills `p` (all absent on entry) from a record's fields; false when no field counted. A packed
// speed and distance yields to the plain fields; its rolling distance (1/16 m, 12 bits) goes to
// `rolling_distance` for the caller to accumulate.
bool fill_from_record(std::span<const fit::Field> fields, TelemetryPoint& p, std::optional<std::uint32_t>& rolling_distance) {
    bool counted = false;
    std::optional<std::uint32_t> packed;
    for (const fit::Field& f : fields) {
        const fit::Value& v = f.value;
        bool hit = true;
        switch (classify(f.name)) {
            case RecordField::Timestamp:
                if (v.kind == fit::ValueKind::DateTime || v.kind == fit::ValueKind::UInt32)
                    p.timestamp = UtcTime(std::chrono::seconds(fit::kFitEpochUnixSeconds + static_cast<std::int64_t>(v.u)));
                else hit = false;
                break;
            case RecordField::Lat:  // out of range is as good as absent, as in GPX files
                if (const auto deg = semicircles(v); deg && std::fabs(*deg) <= 90.0) p.latitude = deg; else hit = false;
                break;
            case RecordField::Long:
                if (const auto deg = semicircles(v); deg && std::fabs(*deg) <= 180.0) p.longitude = deg; else hit = false;
                break;
            case RecordField::EnhancedAltitude:
                if (v.is_numeric()) p.elevation_m = v.as_f64(); else hit = false;
                break;
            case RecordField::Altitude:
                if (!v.is_numeric()) hit = false;
                else if (!p.elevation_m) p.elevation_m = v.as_f64();
                break;
            case RecordField::EnhancedSpeed:
                if (v.is_numeric()) p.speed_mps = v.as_f64(); else hit = false;
                break;
            case RecordField::Speed:
                if (!v.is_numeric()) hit = false;
                else if (!p.speed_mps) p.speed_mps = v.as_f64();
                break;
            case RecordField::Distance:
                if (v.is_numeric()) p.distance_m = v.as_f64(); else hit = false;
                break;
            case RecordField::Grade:
                if (v.is_numeric()) p.gradient_pct = v.as_f64(); else hit = false;
                break;
            case RecordField::HeartRate:
                if (auto x = unsigned_below(v, 256)) p.heart_rate_bpm = static_cast<std::uint8_t>(*x); else hit = false;
                break;
            case RecordField::Cadence:
                if (auto x = unsigned_below(v, 256)) p.cadence_rpm = static_cast<std::uint8_t>(*x); else hit = false;
                break;
            case RecordField::Power:
                if (auto x = unsigned_below(v, 65536)) p.power_w = static_cast<std::uint16_t>(*x); else hit = false;
                break;
            case RecordField::Temperature:
                if (v.kind == fit::ValueKind::SInt8 || (v.is_signed_int() && v.i >= -128 && v.i <= 127))
                    p.temperature_c = static_cast<std::int8_t>(v.i);
                else hit = false;
                break;
            case RecordField::CompressedSpeedDistance:
                if (v.is_unsigned_int()) packed = static_cast<std::uint32_t>(v.u); else hit = false;
                break;
            case RecordField::Other: hit = false; break;
        }
        counted = counted || hit;
    }
    // A position is whole or absent: half of one would put the point on another meridian.
    if (p.latitude.has_value() != p.longitude.has_value()) p.latitude = p.longitude = std::nullopt;
    rolling_distance.reset();
    if (packed) {
        if (!p.speed_mps) p.speed_mps = static_cast<double>(*packed & 0xFFF) / 100.0;
        if (!p.distance_m) rolling_distance = *packed >> 12;
    }
    return counted;
}

}  // namespace

std::optional<TelemetryPoint> point_from_record(std::span<const fit::Field> fields) {
    TelemetryPoint p;
    std::optional<std::uint32_t> rolling;
    if (!fill_from_record(fields, p, rolling)) return std::nullopt;
    if (rolling) p.distance_m = static_cast<double>(*rolling) / 16.0;
    return p;
}

bool is_bike_speed_sensor(std::span<const fit::Field> fields) {
    for (std::string_view name : {"antplus_device_type", "ble_device_type", "device_type"}) {
        const std::string_view t = first_text(fields, name);
        if (t == "bike_speed_cadence" || t == "bike_speed") return true;
    }
    return false;
}

void ActivityBuilder::add(std::string_view message_name, std::span<const fit::Field> fields) {
    if (message_name == "record") {
        // Built in place: a point is large, and there are tens of thousands.
        TelemetryPoint& p = points_.emplace_back();
        std::optional<std::uint32_t> rolling;
        if (!fill_from_record(fields, p, rolling)) {
            points_.pop_back();
            return;
        }
        if (rolling) {
            // The 12-bit distance rolls over every 256 m: add each step from the first record on.
            packed_distance_ = packed_distance_ ? *packed_distance_ + ((*rolling - last_rolling_distance_) & 0xFFF) : *rolling;
            last_rolling_distance_ = *rolling;
            p.distance_m = static_cast<double>(*packed_distance_) / 16.0;
        }
        // The grade from elevation, where the record has none, while the previous point is at hand.
        if (points_.size() > 1 && !p.gradient_pct) fill_gradient_between(points_[points_.size() - 2], p);
    } else if (message_name == "zones_target") {
        for (const fit::Field& f : fields)
            if (f.name == "max_heart_rate" && f.value.is_unsigned_int() && f.value.u < 256 && f.value.u != 0)
                max_heart_rate_ = static_cast<std::uint8_t>(f.value.u);
    } else if (message_name == "session" || message_name == "activity") {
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
    // Anchors for device-relative record times: a correlation of system time to UTC, or an
    // activity stamped in system time with its local date.
    if (message_name == "timestamp_correlation" || message_name == "activity") {
        std::optional<std::uint64_t> stamp, system, local;
        for (const fit::Field& f : fields) {
            if (!f.value.is_unsigned_int() && f.value.kind != fit::ValueKind::DateTime) continue;
            if (f.name == "timestamp") stamp = f.value.u;
            else if (f.name == "system_timestamp") system = f.value.u;
            else if (f.name == "local_timestamp") local = f.value.u;
        }
        const auto relative = [](std::optional<std::uint64_t> t) { return t && *t < fit::kMinAbsoluteTimestamp; };
        const auto absolute = [](std::optional<std::uint64_t> t) { return t && *t >= fit::kMinAbsoluteTimestamp; };
        if (message_name == "timestamp_correlation" && absolute(stamp) && relative(system))
            correlation_offset_ = static_cast<std::int64_t>(*stamp) - static_cast<std::int64_t>(*system);
        else if (message_name == "activity" && relative(stamp) && absolute(local))
            activity_offset_ = static_cast<std::int64_t>(*local) - static_cast<std::int64_t>(*stamp);
    }
}

bool ActivityBuilder::anchor_relative_times() {
    const std::optional<std::int64_t> offset = correlation_offset_ ? correlation_offset_ : activity_offset_;
    const UtcTime first_date(std::chrono::seconds(fit::kFitEpochUnixSeconds + fit::kMinAbsoluteTimestamp));
    bool anchored = true;
    for (TelemetryPoint& p : points_) {
        if (!p.timestamp || *p.timestamp >= first_date) continue;
        if (offset) *p.timestamp += std::chrono::seconds(*offset);
        else anchored = false;
    }
    return anchored;
}

std::size_t ActivityBuilder::drop_implausible_times() {
    // Garbage read at a damaged end shows as times before the start or long jumps ahead.
    constexpr auto kMaxStep = std::chrono::hours(24);
    std::optional<UtcTime> first, previous;
    const auto implausible = [&](const TelemetryPoint& p) {
        if (!p.timestamp) return false;
        if (!first) {
            first = previous = p.timestamp;
            return false;
        }
        if (*p.timestamp < *first || *p.timestamp - *previous > kMaxStep) return true;
        previous = p.timestamp;
        return false;
    };
    const auto kept_end = std::remove_if(points_.begin(), points_.end(), implausible);
    const auto dropped = static_cast<std::size_t>(points_.end() - kept_end);
    points_.erase(kept_end, points_.end());
    return dropped;
}

ImportResult<TelemetryTrack> ActivityBuilder::finish(const std::filesystem::path& path) && {
    const bool anchored = anchor_relative_times();
    std::optional<std::string> warning;
    if (damage_) {
        const std::size_t dropped = drop_implausible_times();
        warning = dropped == 0 ? *damage_
                               : fmt::format("{}; {} record{} with implausible times dropped", *damage_, dropped, dropped == 1 ? "" : "s");
        log::event(log::Level::Warn, kTarget, "FIT file is damaged; the records before the damage were kept",
                   {{"damage", *warning}, {"points", points_.size()}});
    }
    if (points_.empty()) return import_fail(TelemetryImportError::no_data_found());
    const bool any_speed = std::any_of(points_.begin(), points_.end(), [](const TelemetryPoint& p) { return p.speed_mps.has_value(); });
    TelemetryTrack track = TelemetryTrack::from_points(std::move(points_));
    track.name = label_;
    track.source_name = text::file_name(path);
    track.max_heart_rate = max_heart_rate_;
    track.has_speed_sensor = speed_sensor_ && any_speed;
    track.sport = sport_;
    // Left as seconds since the switch-on: the intervals are right, the 1990 dates are not.
    track.start_time_unknown = !anchored;
    if (warning) track.import_warnings.push_back(std::move(*warning));
    if (sport_) track.sport_confidence = SportConfidence::Explicit;
    const bool cadence_doubled = sport_ == SportType::Running || sport_ == SportType::Walking;
    if (cadence_doubled) track.double_step_cadence();
    log::event(log::Level::Debug, kTarget, "Parsed telemetry file",
               {{"source", "fit"}, {"sport", sport_log_name(sport_)}, {"cadence_doubled", cadence_doubled},
                {"points", track.points.size()}});
    return track;
}

ImportResult<TelemetryTrack> parse_fit_bytes(std::string_view bytes, const std::filesystem::path& path) {
    ActivityBuilder builder;
    // A record with a few channels takes some 20 bytes or more; reserving up front saves moving
    // every point several times while the list grows.
    builder.reserve(bytes.size() / 24);
    const auto decoded = fit::decode(bytes, [&](const fit::Message& m) {
        if (!m.name.empty()) builder.add(m.name, m.fields);
    });
    if (!decoded) {
        // Damage after complete records keeps them; without any it is what the file is.
        if (builder.empty()) return import_fail(TelemetryImportError::parse_error("Failed to parse FIT file: " + decoded.error()));
        builder.mark_damaged(decoded.error());
    }
    return std::move(builder).finish(path);
}

ImportResult<TelemetryTrack> parse_fit_file(const std::filesystem::path& path) {
    auto file = open_telemetry_file(path);
    if (!file) return import_fail(file.error());
    auto bytes = file->read_all();
    if (!bytes) return import_fail(TelemetryImportError::read_error(fmt::format("Failed to read {}: {}", path.string(), bytes.error())));
    return parse_fit_bytes(*bytes, path);
}

}  // namespace corvanta::telemetry::fit_parser
