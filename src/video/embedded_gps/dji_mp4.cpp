/*
 * Turns the DJI data streams of a video into one GPS route, or into a summary of the metadata when
 * no route comes out. The probe picks the streams by codec tag or handler name, then reads the
 * packets once, gathering text that mentions a position and decoding protobuf records. A second
 * pass over the same path goes through the camera-telemetry reader. Text points are preferred,
 * then the reader's GPS records, then the protobuf samples, whose times must first be anchored to
 * a date-time. The protobuf helpers return views into the packet, so decoding copies out plain
 * values before the packet is released.
 */
#include "video/embedded_gps/dji_mp4.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <charconv>
#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <memory>
#include <sys/stat.h>

#include "core/log.h"
#include "core/numeric.h"
#include "core/regular_file.h"
#include "core/text_helpers.h"
#include "telemetry/derive_metrics.h"
#include "telemetry/importers/dji_srt.h"
#include "telemetry/importers/text.h"
#include "telemetry/importers/time_text.h"
#include "telemetry/time_math.h"
#include "video/embedded_gps/admitted_route.h"
#include "video/embedded_gps/dji_camera_reader.h"
#include "video/metadata/media_input.h"

namespace corvanta::video::embedded_gps::dji_mp4 {

namespace {
constexpr std::string_view k_log = "corvanta::video::embedded_gps::dji_mp4";
namespace tt = telemetry::time_text;
using Bytes = std::span<const std::uint8_t>;

// Seven bits per byte, lowest group first, with the top bit meaning that more follow: AC 02 gives
// 0x2C + (2 << 7) = 300. `pos` ends just past the last byte read, also on failure, so a caller
// must stop after an empty result.
std::optional<std::uint64_t> read_varint(Bytes data, std::size_t& pos) {
    std::uint64_t v = 0;
    for (int i = 0; i < 10; ++i) {
        if (pos >= data.size()) return std::nullopt;
        const std::uint8_t b = data[pos++];
        v |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) return v;
    }
    return std::nullopt;  // more than 10 bytes
}

// Has no bounds check of its own: the caller must know that `bytes` bytes remain at `pos`. It
// starts from the highest byte, so 01 02 gives 0x0201 = 513 whatever the host's byte order.
std::uint64_t read_le(Bytes data, std::size_t pos, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | data[pos + static_cast<std::size_t>(i)];
    return v;
}

// Empty when the field is missing or not a fixed 64-bit one, so a varint with the same number is
// never read as a coordinate.
std::optional<double> fixed64_double(Bytes message, std::uint32_t number) {
    auto f = find_protobuf_field(message, number);
    if (!f || f->wire_type != 1) return std::nullopt;
    double d;
    // The field holds the raw bits of the double; a cast would convert the integer's value instead
    // of reinterpreting it.
    std::memcpy(&d, &f->varint, sizeof d);
    return d;
}

// A missing component counts as 0 because proto3 writers leave zero values off the wire. A field
// of another wire type gives 0 as well.
float fixed32_float_or_zero(Bytes message, std::uint32_t number) {
    auto f = find_protobuf_field(message, number);
    if (!f || f->wire_type != 5) return 0.0f;
    const auto bits = static_cast<std::uint32_t>(f->varint);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// "%Y-%m-%d %H:%M:%S", the whole text, taken as UTC.
std::optional<UtcTime> parse_date_time(std::string_view s) {
    // With the exact length test below, this requires a year of at least four digits: in
    // "2024-05-06 07:08:09" the dash is at 4 and the size is 4 + 15 = 19.
    if (s.size() < 19) return std::nullopt;
    int y = 0;
    unsigned mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    // The number must fill its whole field, so "7 " or "+7" is refused where from_chars alone
    // might accept a prefix.
    auto field = [&](std::size_t at, std::size_t len, auto& out) {
        auto [p, ec] = std::from_chars(s.data() + at, s.data() + at + len, out);
        return ec == std::errc() && p == s.data() + at + len;
    };
    auto dash = s.find('-');
    // Once the size equals dash + 15, the fixed offsets used below all lie inside the text. A
    // leading dash is refused, so the year cannot be negative.
    if (dash == std::string_view::npos || dash == 0 || s.size() != dash + 15) return std::nullopt;
    if (!field(0, dash, y) || s[dash] != '-' || !field(dash + 1, 2, mo) || s[dash + 3] != '-' || !field(dash + 4, 2, d) ||
        s[dash + 6] != ' ' || !field(dash + 7, 2, h) || s[dash + 9] != ':' || !field(dash + 10, 2, mi) || s[dash + 12] != ':' ||
        !field(dash + 13, 2, sec))
        return std::nullopt;
    // Second 60 is let through for leap seconds; the sum below carries it into the next minute, so
    // 23:59:60 becomes 00:00:00 of the next day.
    if (!tt::valid_date(y, mo, d) || h > 23 || mi > 59 || sec > 60) return std::nullopt;
    const std::int64_t seconds = tt::days_from_civil(y, mo, d) * 86400 + h * 3600 + mi * 60 + sec;
    // A date past the clock's range stands at its end, for the admission step to leave out.
    return tt::from_parts(seconds, 0).value_or(seconds < 0 ? UtcTime::min() : UtcTime::max());
}

// start + seconds, truncated to whole microseconds (NaN as 0); past the range of the time type it
// stops at its end, a time the admission step leaves out and counts.
UtcTime offset_time(UtcTime start, double seconds) {
    if (std::isnan(seconds)) seconds = 0.0;
    const double micros = std::trunc(seconds * 1'000'000.0);
    // Nanoseconds are 64-bit: keep the offset well inside before converting.
    if (!(std::fabs(micros) < 9.0e15)) return micros > 0 ? UtcTime::max() : UtcTime::min();
    // The limit of 9.0e15 microseconds keeps this product within 9.0e18 nanoseconds, below the
    // 64-bit maximum of about 9.22e18.
    return telemetry::add_ns_saturating(start, static_cast<std::int64_t>(micros) * 1000);
}

// Expects text already in lower case, as the keys are. It only decides whether a packet is worth
// collecting; the SRT parser does the real reading.
bool mentions_position(const std::string& lower) {
    for (const char* key : {"gps(", "latitude", "longitude", "longtitude", "rel_alt", "abs_alt", "altitude"})
        if (lower.find(key) != std::string::npos) return true;
    return false;
}

struct CameraTelemetry {
    MetadataParserSummary summary;
    std::vector<TelemetryPoint> points;
};

// The pointer leads into `v` and lives no longer than it does. A value that is not an object gives
// null just like a missing key, so lookups can be chained without checking kinds.
const json::Value* member(const json::Value& v, std::string_view key) {
    if (!v.is_object()) return nullptr;
    const auto* m = v.as_object().find(key);
    return m ? &m->value : nullptr;
}
const json::Value* member(const json::Value& v, std::string_view outer, std::string_view inner) {
    const auto* o = member(v, outer);
    return o ? member(*o, inner) : nullptr;
}
std::optional<std::string> string_member(const json::Value& v, std::string_view key) {
    const auto* m = member(v, key);
    if (!m || !m->is_string()) return std::nullopt;
    return m->as_string();
}
// Accepts null so that the result of a nested lookup can be passed straight in. Integers take the
// same path through double, so 30 becomes "30".
std::optional<std::string> number_text(const json::Value* v) {
    if (!v || !v->is_number()) return std::nullopt;
    return json_number_text(v->as_double());
}

// The summary and the GPS points of what the reader found (the samples walked in order; the
// last metadata sample decides the device fields).
CameraTelemetry summarise(CameraTelemetryFile file) {
    // Without a sample list the result still carries the camera type and model, with zero counts
    // and no points.
    CameraTelemetry out;
    MetadataParserSummary& s = out.summary;
    if (!file.camera_type.empty()) s.camera_type = file.camera_type;
    s.camera_model = std::move(file.camera_model);
    if (!file.samples) return out;
    s.sample_count = file.samples->size();
    for (const auto& sample : *file.samples) {
        // Samples with nothing recognised count in sample_count only, which was taken from the
        // full list above.
        if (!sample.tagged()) continue;
        ++s.tagged_sample_count;
        if (sample.metadata) {
            const json::Value& m = *sample.metadata;
            ++s.metadata_sample_count;
            // The header texts change only when a sample brings a header, so a later metadata
            // sample without one keeps the earlier texts. A header that lacks a text clears it.
            if (const auto* header = member(m, "clip_meta_header"); header && header->is_object()) {
                s.proto_file_name = string_member(*header, "proto_file_name");
                s.product_name = string_member(*header, "product_name");
                s.product_proto_version = string_member(*header, "product_proto_version");
                s.library_proto_version = string_member(*header, "library_proto_version");
                s.product_firmware_version = string_member(*header, "product_firmware_version");
            }
            // Unlike the header texts, this value and the ones below are replaced by every
            // metadata sample: one that lacks the value leaves it empty rather than keeping the
            // earlier one.
            s.imu_sampling_rate_hz.reset();
            if (const auto* rate = member(m, "imu_sampling_rate", "imu_sampling_rate"); rate && rate->is_integer()) {
                // A rate beyond 32 bits is left unset, since the cast would silently cut it to a
                // different number.
                if (rate->kind() == json::Value::Kind::UInt && rate->as_uint() <= 0xffffffffull)
                    s.imu_sampling_rate_hz = static_cast<std::uint32_t>(rate->as_uint());
            }
            s.sensor_frame_rate_fps = number_text(member(m, "sensor_fps", "sensor_frame_rate"));
            s.digital_focal_length = number_text(member(m, "digital_focal_length", "focal_length"));
            s.eis_status.reset();
            if (const auto* eis = member(m, "eis_status", "status"); eis && eis->kind() == json::Value::Kind::UInt)
                s.eis_status = eis->as_uint();
        }
        if (sample.lens_profile) s.lens_profile_present = true;
        if (sample.gps) {
            // Counts every record, also those the conversion below refuses: ten records of which
            // three have no fix add 10 here but at most 7 points.
            s.gps_sample_count += sample.gps->size();
            for (const auto& record : *sample.gps)
                if (auto p = gps_entry_to_point(record)) out.points.push_back(std::move(*p));
        }
        if (sample.quaternions) s.quaternion_sample_count += *sample.quaternions;
    }
    return out;
}

// Any failure is logged at debug level and gives an empty result; the probe then carries on with
// its other sources.
std::optional<CameraTelemetry> reader_path(const std::string& path) {
    // Only a regular file: a FIFO would keep the reader waiting for a writer.
    auto file = open_regular_file(path);
    struct stat st {};
    // When opening fails, fstat is not called and the error comes from the result; errno is
    // consulted only after fstat itself failed.
    if (!file || ::fstat(file->fd(), &st) != 0) {
        log::event(log::Level::Debug, k_log, "Opening the video for the camera-telemetry reader failed",
                   {{"path", path}, {"error", file ? std::string(std::strerror(errno)) : file.error().message}});
        return std::nullopt;
    }
    auto read = read_camera_telemetry(file->fd(), static_cast<std::uint64_t>(st.st_size), path);
    if (!read) {
        log::event(log::Level::Debug, k_log, "The camera-telemetry reader did not decode DJI MP4 metadata",
                   {{"path", path}, {"error", read.error().message}});
        return std::nullopt;
    }
    CameraTelemetry found = summarise(std::move(*read));
    // Runs once over the complete list, after all samples are gathered, because a metric derived
    // from movement needs neighbouring points.
    telemetry::track::derive_missing_metrics(found.points);
    return found;
}
}  // namespace

namespace {
template <class T>
std::string optional_text(const std::optional<T>& v) {
    if (!v) return "None";
    // Must be decided at compile time: the quoting format "{:?}" is for text and is not valid for
    // the integer types. A string prints as Some("30"), a number as Some(30).
    if constexpr (std::is_same_v<T, std::string>)
        return fmt::format("Some({:?})", *v);
    else
        return fmt::format("Some({})", *v);
}
}  // namespace

// Doubled braces print as single ones. The arguments must stay in the order of the labels, as
// nothing ties the two together. Frame rate and focal length are kept as text, so they appear in
// quotes.
std::string summary_text(const std::optional<MetadataParserSummary>& s) {
    if (!s) return "None";
    return fmt::format(
        "Some(MetadataParserSummary {{ camera_type: {}, camera_model: {}, sample_count: {}, tagged_sample_count: {}, "
        "metadata_sample_count: {}, gps_sample_count: {}, quaternion_sample_count: {}, lens_profile_present: {}, "
        "proto_file_name: {}, product_name: {}, product_proto_version: {}, library_proto_version: {}, "
        "product_firmware_version: {}, imu_sampling_rate_hz: {}, sensor_frame_rate_fps: {}, digital_focal_length: {}, "
        "eis_status: {} }})",
        optional_text(s->camera_type), optional_text(s->camera_model), s->sample_count, s->tagged_sample_count,
        s->metadata_sample_count, s->gps_sample_count, s->quaternion_sample_count, s->lens_profile_present,
        optional_text(s->proto_file_name), optional_text(s->product_name), optional_text(s->product_proto_version),
        optional_text(s->library_proto_version), optional_text(s->product_firmware_version),
        optional_text(s->imu_sampling_rate_hz), optional_text(s->sensor_frame_rate_fps), optional_text(s->digital_focal_length),
        optional_text(s->eis_status));
}

std::string codec_tag_text(std::uint32_t tag) {
    std::string s;
    for (int i = 0; i < 4; ++i) {
        const auto b = static_cast<std::uint8_t>(tag >> (8 * i));
        // One unprintable byte switches the whole tag to hexadecimal and drops the characters
        // gathered so far, so a tag of 0 gives "0x00000000". The value 0x646d6a64 reads as "djmd".
        if (b < 32 || b > 126) return fmt::format("0x{:08x}", tag);
        s += static_cast<char>(b);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

// Follows the first occurrence of each number, so later repeats of a nested message are not
// searched. An empty path returns the message itself. The result is a view and stays valid only
// while the caller's buffer does.
std::optional<std::span<const std::uint8_t>> message_at(std::span<const std::uint8_t> message,
                                                        std::initializer_list<std::uint32_t> path) {
    std::span<const std::uint8_t> cur = message;
    for (auto number : path) {
        auto f = find_protobuf_field(cur, number);
        if (!f || f->wire_type != 2) return std::nullopt;
        cur = f->bytes;
    }
    return cur;
}

// Walks the fields in order, since a field's start is known only once the one before it has been
// measured. Damage ahead of the wanted field hides it; damage after it goes unnoticed.
std::optional<ProtobufField> find_protobuf_field(std::span<const std::uint8_t> message, std::uint32_t number) {
    std::size_t pos = 0;
    while (pos < message.size()) {
        auto key = read_varint(message, pos);
        if (!key) return std::nullopt;
        ProtobufField f;
        // The key packs the number above three bits of wire type: 0x1A is 26 = 3 * 8 + 2, field 3
        // with a length-delimited value.
        f.wire_type = static_cast<int>(*key & 7);
        switch (f.wire_type) {
            case 0: {
                auto v = read_varint(message, pos);
                if (!v) return std::nullopt;
                f.varint = *v;
                break;
            }
            case 1:
            case 5: {
                const std::size_t n = f.wire_type == 1 ? 8 : 4;
                // `pos` never passes the end, so the subtraction cannot wrap, whereas adding a
                // length to `pos` could.
                if (message.size() - pos < n) return std::nullopt;
                f.varint = read_le(message, pos, static_cast<int>(n));
                pos += n;
                break;
            }
            case 2: {
                auto len = read_varint(message, pos);
                // Compared as 64-bit before the length is narrowed, so a huge length is refused
                // instead of wrapping into a small one.
                if (!len || *len > message.size() - pos) return std::nullopt;
                f.bytes = message.subspan(pos, static_cast<std::size_t>(*len));
                pos += static_cast<std::size_t>(*len);
                break;
            }
            // The other wire types carry no length to skip by, so the scan cannot find the next
            // field and stops.
            default: return std::nullopt;
        }
        // Tested only after the value has been read whole, so a match cut off by the end of the
        // message is not returned.
        if ((*key >> 3) == number) return f;
    }
    return std::nullopt;
}

// Coordinates are required; altitude, date-time and velocity are optional, and a missing one
// leaves its member empty without losing the sample.
std::optional<DjmdSample> decode_djmd_packet(std::span<const std::uint8_t> payload, double stream_time) {
    auto position = message_at(payload, {3, 4, 2});
    if (!position) return std::nullopt;
    auto coords = message_at(*position, {1});
    if (!coords) return std::nullopt;
    auto lat = fixed64_double(*coords, 2), lon = fixed64_double(*coords, 3);
    // The negated comparisons also refuse NaN, which would pass a plain "> 90" test. Exactly (0,
    // 0) is taken as having no position.
    if (!lat || !lon || !(std::fabs(*lat) <= 90) || !(std::fabs(*lon) <= 180) || (*lat == 0 && *lon == 0)) return std::nullopt;
    DjmdSample s;
    s.latitude = *lat;
    s.longitude = *lon;
    s.stream_time = stream_time;
    // The altitude is in millimetres, and negatives arrive as 64-bit two's complement, hence the
    // signed cast before dividing: 2^64 - 1500 becomes -1500 and then -1.5 m.
    if (auto alt = find_protobuf_field(*position, 2); alt && alt->wire_type == 0)
        s.elevation_m = static_cast<double>(static_cast<std::int64_t>(alt->varint)) / 1000.0;
    if (auto dt = message_at(*position, {6})) {
        if (auto text = find_protobuf_field(*dt, 1); text && text->wire_type == 2) {
            std::string_view sv(reinterpret_cast<const char*>(text->bytes.data()), text->bytes.size());
            // Text that the UTF-8 clean-up would alter is not valid and is skipped; the sample
            // then stays without a date-time.
            if (utf8_lossy(sv) == sv) s.date_time = parse_date_time(sv);
        }
    }
    // A velocity message with missing components gives zeros for them, while no message at all
    // leaves the velocity empty, so no speed is set later.
    if (auto velocity = message_at(payload, {3, 4, 3}))
        s.velocity = std::array<float, 3>{fixed32_float_or_zero(*velocity, 1), fixed32_float_or_zero(*velocity, 2),
                                          fixed32_float_or_zero(*velocity, 3)};
    return s;
}

std::optional<TelemetryPoint> sample_to_point(const DjmdSample& s, UtcTime recording_start) {
    TelemetryPoint p;
    p.timestamp = offset_time(recording_start, s.stream_time);
    p.latitude = s.latitude;
    p.longitude = s.longitude;
    p.elevation_m = s.elevation_m;
    if (s.velocity) {
        const float vx = (*s.velocity)[0], vy = (*s.velocity)[1];
        // In the components' own single precision: (0.3, 0.4) is 0.5 exactly, not just above.
        const double speed = std::hypot(vx, vy);
        p.speed_mps = speed;
        // At very low speed the direction is mostly noise, so the heading is left empty; the speed
        // itself is kept.
        if (speed > 0.5) {
            // With north as the x argument and east as y, the angle runs clockwise from north: (0,
            // 1) gives 90, and (0, -1) gives -90, which is turned into 270.
            double heading = std::fmod(std::atan2(double(vy), double(vx)) * 180.0 / M_PI, 360.0);
            if (heading < 0) heading += 360.0;
            p.heading_deg = heading;
        }
    }
    return p;
}

// Places every sample on the clock from a single anchor, because the date texts have whole seconds
// only while stream times are finer. Expects the samples in stream order.
std::vector<TelemetryPoint> djmd_points(const std::vector<DjmdSample>& samples) {
    const DjmdSample* base_sample = nullptr;
    const DjmdSample* previous = nullptr;
    for (const auto& s : samples) {
        if (!s.date_time) continue;
        if (!base_sample) base_sample = &s;
        // Example: stream 0.0 says 12:00:00 and stream 0.4 says 12:00:01. The change puts the
        // start at 12:00:00.6, where the first sample alone would give 12:00:00. If the time never
        // advances, the first dated sample remains the anchor.
        if (previous && *s.date_time > *previous->date_time) {
            base_sample = &s;  // the first date-time that advances marks a whole second
            break;
        }
        previous = &s;
    }
    // Without any date-time the stream times cannot be tied to a clock, so there is no route from
    // these samples.
    if (!base_sample) return {};
    const UtcTime base = offset_time(*base_sample->date_time, -base_sample->stream_time);
    std::vector<TelemetryPoint> out;
    out.reserve(samples.size());
    for (const auto& s : samples)
        if (auto p = sample_to_point(s, base)) out.push_back(std::move(*p));
    telemetry::track::derive_missing_metrics(out);
    return out;
}

// Refuses records without a fix or with coordinates out of range or NaN. Other unusable values
// only leave their own member empty.
std::optional<TelemetryPoint> gps_entry_to_point(const GpsRecord& r) {
    if (!r.acquired || !(std::fabs(r.latitude) <= 90) || !(std::fabs(r.longitude) <= 180)) return std::nullopt;
    TelemetryPoint p;
    p.latitude = r.latitude;
    p.longitude = r.longitude;
    p.elevation_m = r.altitude_m;
    // Zero or negative speed stays unset, leaving it to the derivation step; 36 km/h becomes 10
    // m/s.
    if (r.speed_kmh > 0) p.speed_mps = r.speed_kmh / 3.6;
    if (r.track_deg >= 0 && r.track_deg <= 360) p.heading_deg = r.track_deg;
    // A record without a usable time still becomes a point, only without a timestamp.
    if (std::isfinite(r.unix_time) && r.unix_time > 0) {
        auto whole = saturating_cast<std::int64_t>(std::trunc(r.unix_time));
        auto nanos = static_cast<std::int64_t>(
            std::fmin(std::fmax(std::round((r.unix_time - std::trunc(r.unix_time)) * 1e9), 0.0), 4294967295.0));
        // Rounding can lift the fraction to a full second: 0.9999999996 gives 1,000,000,000
        // nanoseconds, which adds 1 here and leaves 0 below.
        whole += nanos / 1'000'000'000;
        // Past the clock's range: at its end, for the admission step to leave out and count.
        p.timestamp = tt::from_parts(whole, nanos % 1'000'000'000).value_or(UtcTime::max());
    }
    return p;
}

std::string json_number_text(double value) {
    // Fixed notation can be long: about 309 digits for the largest double, and over 320 characters
    // for the smallest ones. Both fit.
    char buf[400];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buf, p) : std::string();
}

std::optional<DjiMp4ProbeResult> probe_dji_mp4(const std::string& path) {
    auto input = open_media_input(path);
    if (!input) {
        log::event(log::Level::Debug, k_log, "Failed to open video for DJI MP4 metadata probe",
                   {{"path", path}, {"error", input.error().message}});
        return std::nullopt;
    }
    AVFormatContext* ctx = input->get();
    std::vector<DjiMp4MetadataStream> streams;
    // Indexed by stream number, so the packet loop can tell what to do without searching
    // `streams`, which holds the chosen ones only.
    std::vector<bool> text_stream(ctx->nb_streams, false), protobuf_stream(ctx->nb_streams, false);
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        const AVStream* st = ctx->streams[i];
        if (st->codecpar->codec_type != AVMEDIA_TYPE_DATA) continue;
        DjiMp4MetadataStream s{static_cast<std::int32_t>(st->index), codec_tag_text(st->codecpar->codec_tag), std::nullopt};
        if (auto* e = av_dict_get(st->metadata, "handler_name", nullptr, AV_DICT_MATCH_CASE)) s.handler_name = e->value;
        const bool dji_handler = s.handler_name && ascii_lower(*s.handler_name).find("dji") != std::string::npos;
        // Either tag is enough by itself; with another tag, the handler name must contain "dji" in
        // any letter case.
        if (s.codec_tag != "djmd" && s.codec_tag != "dbgi" && !dji_handler) continue;
        // Chosen streams are all scanned for text, "djmd" included; only "djmd" packets are
        // decoded as protobuf too.
        text_stream[i] = true;
        protobuf_stream[i] = s.codec_tag == "djmd";
        streams.push_back(std::move(s));
    }
    if (streams.empty()) return std::nullopt;
    const auto* encoder = av_dict_get(ctx->metadata, "encoder", nullptr, AV_DICT_MATCH_CASE);
    const bool is_osmo = encoder && ascii_lower(encoder->value).find("osmo") != std::string::npos;

    std::string collected;
    std::vector<DjmdSample> samples;
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
    // Counts errors in a row, not in total: a good packet resets the count, so scattered damage is
    // tolerated while a reader stuck on errors still ends.
    for (int failures = 0;;) {
        int rc = av_read_frame(ctx, packet.get());
        if (rc == AVERROR_EOF) break;
        if (rc < 0) {
            if (++failures >= kMaxConsecutiveReadErrors) break;
            continue;
        }
        failures = 0;
        const AVPacket* pkt = packet.get();
        const auto idx = static_cast<std::size_t>(pkt->stream_index);
        // Some demuxers add streams while reading; a packet from one has no flag here and is
        // passed over.
        if (idx < text_stream.size() && pkt->data && pkt->size > 0) {
            const Bytes payload(pkt->data, static_cast<std::size_t>(pkt->size));
            if (text_stream[idx]) {
                std::string text = utf8_lossy(std::string_view(reinterpret_cast<const char*>(pkt->data), payload.size()));
                // The blank line keeps each packet a separate block for the SRT parser.
                if (mentions_position(ascii_lower(text))) collected += text + "\n\n";
            }
            if (protobuf_stream[idx]) {
                const AVRational tb = ctx->streams[idx]->time_base;
                // Ticks times the time base give seconds: 45000 at 1/90000 is 0.5. A packet
                // without a timestamp counts as 0.
                const double t = pkt->pts == AV_NOPTS_VALUE ? 0.0 : double(pkt->pts) * double(tb.num) / double(tb.den);
                if (auto s = decode_djmd_packet(payload, t)) samples.push_back(*s);
            }
        }
        // Needed for every packet, used or not, since av_read_frame hands over a new reference
        // each time. The decoded samples hold no views into it.
        av_packet_unref(packet.get());
    }

    std::vector<TelemetryPoint> text_points;
    if (collected.find_first_not_of(" \t\r\n") != std::string::npos) {
        text_points = telemetry::dji_srt::parse_srt_points(collected);
        telemetry::track::derive_missing_metrics(text_points);
    }
    auto camera = reader_path(path);
    // Moves `streams` out, so it may run only once; each call below returns at once. A route that
    // the admission step refuses is still the answer, and the next source is not tried.
    const auto route = [&](std::vector<TelemetryPoint> points) -> DjiMp4ProbeResult {
        Decoded out{{}, std::move(streams), is_osmo};
        admit_route(out, telemetry::TelemetryTrack::from_points(std::move(points)),
                    telemetry::text::file_name(path).value_or("The video"));
        return out;
    };
    if (!text_points.empty()) return route(std::move(text_points));
    if (camera && !camera->points.empty()) return route(std::move(camera->points));
    if (auto points = djmd_points(samples); !points.empty()) return route(std::move(points));
    // Reached only when no route was built, so `streams` is still intact. The summary is empty
    // when the reader failed.
    return MetadataOnly{camera ? std::optional(camera->summary) : std::nullopt, std::move(streams)};
}

}  // namespace corvanta::video::embedded_gps::dji_mp4
