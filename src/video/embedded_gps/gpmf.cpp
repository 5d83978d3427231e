/*
 * Turns the metadata stream of a video into a cleaned list of timed GPS points. Packets are read
 * one by one, and each payload is walked as nested entries, devices holding streams and streams
 * holding settings followed by the samples they apply to. GPS9 samples bring their own time and go
 * straight to the common list, while GPS5 payloads are held back until the whole file is read,
 * because their clock offset is a median over all of them. Both kinds then pass through one
 * cleaning step that checks, sorts, thins and derives metrics. Damaged entries raise no error: the
 * walk of that level ends and what was read before it stays.
 */
#include "video/embedded_gps/gpmf.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "core/log.h"
#include "core/numeric.h"
#include "core/text_helpers.h"
#include "telemetry/derive_metrics.h"
#include "telemetry/geo.h"
#include "telemetry/importers/time_text.h"
#include "video/metadata/media_input.h"

namespace corvanta::video::embedded_gps::gpmf {

namespace {
constexpr std::string_view k_log = "corvanta::video::embedded_gps::gpmf";
namespace tt = telemetry::time_text;
using Bytes = std::span<const std::uint8_t>;

std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
std::uint32_t be32(const std::uint8_t* p) {
    // The top bytes are widened before the shift, since shifting a promoted int by 24 could run
    // into its sign bit.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
std::int32_t be32s(const std::uint8_t* p) { return static_cast<std::int32_t>(be32(p)); }

// A view into the packet's bytes, not a copy: the payload must not be used after the packet is
// released.
struct Entry {
    std::string_view key;
    char type = 0;
    Bytes payload;     // struct size x repeat bytes
    std::size_t next;  // offset of the following entry
    std::uint8_t struct_size = 0;
    std::uint16_t repeat = 0;
};

// The entry at `offset`, or none when the header or its padded payload runs past the end.
std::optional<Entry> entry_at(Bytes data, std::size_t offset) {
    // The size is compared before subtracting, so an offset past the end cannot wrap the unsigned
    // difference. Eight is the header: four key bytes, type, struct size and a two-byte repeat.
    if (data.size() < offset || data.size() - offset < 8) return std::nullopt;
    const std::uint8_t* h = data.data() + offset;
    Entry e;
    const bool ascii_key = std::all_of(h, h + 4, [](std::uint8_t c) { return c < 0x80; });
    // A key with non-ASCII bytes gets a name that no branch looks for, so the entry is passed over
    // while its length still leads to the next one.
    e.key = ascii_key ? std::string_view(reinterpret_cast<const char*>(h), 4) : std::string_view("????");
    e.type = static_cast<char>(h[4]);
    e.struct_size = h[5];
    e.repeat = be16(h + 6);
    const std::size_t length = std::size_t(e.struct_size) * e.repeat;
    // Payloads are padded to four bytes: a struct size of 2 repeated 3 times is 6 bytes long and
    // takes up 8. The payload view leaves the padding out, the next offset includes it.
    const std::size_t padded = (length + 3) / 4 * 4;
    if (data.size() - offset - 8 < padded) return std::nullopt;
    e.payload = data.subspan(offset + 8, length);
    e.next = offset + 8 + padded;
    return e;
}

// Settings read so far within one stream, applied to the samples that follow them. A stream
// without a fix entry keeps 0, which gives its GPS5 samples no position.
struct StreamState {
    std::vector<double> scale;
    std::uint32_t fix = 0;
    std::uint16_t precision = 0;
    std::optional<UtcTime> time;
};

// Divisors in the order of the sample's fields. An unknown type gives an empty list, which makes
// both sample readers refuse the record; leftover bytes too few for a value are ignored.
std::vector<double> read_scale(const Entry& e) {
    std::vector<double> out;
    const auto* p = e.payload.data();
    switch (e.type) {
        case 'L':
            for (std::size_t i = 0; i + 4 <= e.payload.size(); i += 4) out.push_back(be32(p + i));
            break;
        case 'l':
            for (std::size_t i = 0; i + 4 <= e.payload.size(); i += 4) out.push_back(be32s(p + i));
            break;
        case 'S':
            for (std::size_t i = 0; i + 2 <= e.payload.size(); i += 2) out.push_back(be16(p + i));
            break;
        case 's':
            for (std::size_t i = 0; i + 2 <= e.payload.size(); i += 2) out.push_back(static_cast<std::int16_t>(be16(p + i)));
            break;
        default: break;
    }
    return out;
}

TelemetryPoint make_point(std::optional<UtcTime> time, bool quality, double lat, double lon, double alt, double speed) {
    TelemetryPoint p;
    p.timestamp = time;
    // A poor fix still leaves a point with its time, so the track shows that the recording went on
    // without a position.
    if (quality) {
        p.latitude = lat;
        p.longitude = lon;
        p.elevation_m = alt;
        p.speed_mps = speed;
    }
    return p;
}

void read_gps5(const Entry& e, const StreamState& s, std::vector<TelemetryPoint>& out) {
    if (e.struct_size != 20 || e.type != 'l') return;
    // Each scale is a divisor, so a zero refuses the whole record. Five are required although the
    // fifth field is not read.
    if (s.scale.size() < 5 || std::any_of(s.scale.begin(), s.scale.begin() + 5, [](double v) { return v == 0; })) return;
    // The precision is compared as the raw stored number: 1000 passes, 1001 does not. A fix of 0
    // or 1 counts as no position.
    const bool quality = s.fix > 1 && s.precision < 1001;
    for (std::size_t k = 0; k < e.repeat && 20 * (k + 1) <= e.payload.size(); ++k) {
        const auto* p = e.payload.data() + 20 * k;
        std::optional<UtcTime> t = s.time;
        // Spreads the samples over one second from the payload's time: sample 9 of 18 lies 500 ms
        // in. extract_gpmf_gps later replaces these times through time_by_clock; direct callers of
        // parse_gpmf_packet see them as set here.
        if (e.repeat >= 2 && t) *t += std::chrono::milliseconds(static_cast<std::int64_t>(double(k) / e.repeat * 1000.0));
        out.push_back(make_point(t, quality, be32s(p) / s.scale[0], be32s(p + 4) / s.scale[1], be32s(p + 8) / s.scale[2],
                                 be32s(p + 12) / s.scale[3]));
    }
}

// Days count from 2000-01-01 and seconds from midnight: 1 day and 3661.5 seconds give 2000-01-02
// 01:01:01.5.
std::optional<UtcTime> gps9_time(double days_value, double seconds_value) {
    const double days = std::trunc(days_value);
    // Bounded before the cast below, because converting a double outside the integer's range is
    // undefined.
    if (!std::isfinite(days) || std::fabs(days) > 1e8) return std::nullopt;
    // fmax returns the other operand for NaN, so NaN and negative seconds both become 0.
    const double secs = std::fmax(seconds_value, 0.0);
    if (!std::isfinite(secs)) return std::nullopt;
    // Seconds past the end of the day are held at its last whole second, so they do not spill into
    // the next date.
    const double whole = std::fmin(std::trunc(secs), 86399.0);
    const auto nanos = static_cast<std::int64_t>((secs - std::trunc(secs)) * 1e9);
    const std::int64_t limit = (static_cast<std::int64_t>(whole) % 60 == 59) ? 2'000'000'000 : 1'000'000'000;
    if (nanos < 0 || nanos >= limit) return std::nullopt;
    const std::int64_t day0 = tt::days_from_civil(2000, 1, 1) + static_cast<std::int64_t>(days);
    return tt::from_parts(day0 * 86400 + static_cast<std::int64_t>(whole), nanos);
}

void read_gps9(const Entry& e, const StreamState& s, std::vector<TelemetryPoint>& out) {
    // Longer structs are accepted: their first 32 bytes are read and the loop steps by the
    // declared size.
    if (e.struct_size < 32) return;
    // Seven scales are the minimum because the days and seconds at bytes 20 and 24 use the sixth
    // and seventh.
    if (s.scale.size() < 7 || std::any_of(s.scale.begin(), s.scale.begin() + 7, [](double v) { return v == 0; })) return;
    for (std::size_t k = 0; k < e.repeat && k * e.struct_size + 32 <= e.payload.size(); ++k) {
        const auto* p = e.payload.data() + k * e.struct_size;
        double precision = be16(p + 28);
        // The scales for precision and fix may be missing or zero; the raw number then stands.
        if (s.scale.size() >= 8 && s.scale[7] != 0) precision /= s.scale[7];
        double fix = be16(p + 30);
        // Clamped to the range of a 32-bit unsigned value and cut to a whole number, so 1.9 counts
        // as fix 1 and is refused below.
        if (s.scale.size() >= 9 && s.scale[8] != 0) fix = std::trunc(std::fmin(std::fmax(fix / s.scale[8], 0.0), 4294967295.0));
        // Precision has been divided by its scale here, unlike in read_gps5: with a scale of 100,
        // a stored 1000 gives 10 and still passes.
        const bool quality = fix > 1 && precision <= 10;
        auto t = gps9_time(be32s(p + 20) / s.scale[5], be32s(p + 24) / s.scale[6]);
        out.push_back(make_point(t, quality, be32s(p) / s.scale[0], be32s(p + 4) / s.scale[1], be32s(p + 8) / s.scale[2],
                                 be32s(p + 12) / s.scale[3]));
    }
}

// References to the caller's lists and earliest time, shared by all levels of one walk.
struct Walk {
    std::vector<TelemetryPoint>& gps5;
    std::vector<TelemetryPoint>& gps9;
    std::optional<UtcTime>& earliest;
};

void walk_stream(Bytes data, Walk& w) {
    // Fresh for each stream, so one stream's scale or fix cannot leak into the next.
    StreamState s;
    for (std::size_t off = 0;;) {
        auto e = entry_at(data, off);
        if (!e) return;
        // Advances by at least the eight header bytes, even for an empty payload, so the loop
        // ends.
        off = e->next;
        if (e->key == "SCAL") {
            s.scale = read_scale(*e);
        } else if (e->key == "GPSF") {
            // An entry of another type or too short leaves the previous value in force.
            if (e->type == 'L' && e->payload.size() >= 4) s.fix = be32(e->payload.data());
        } else if (e->key == "GPSP") {
            if (e->type == 'S' && e->payload.size() >= 2) s.precision = be16(e->payload.data());
        } else if (e->key == "GPSU") {
            // A text that does not parse clears the time, so later GPS5 samples do not inherit an
            // outdated one.
            s.time = parse_gpsu(std::string_view(reinterpret_cast<const char*>(e->payload.data()), e->payload.size()));
            if (s.time && (!w.earliest || *s.time < *w.earliest)) w.earliest = s.time;
        } else if (e->key == "GPS5") {
            read_gps5(*e, s, w.gps5);
        } else if (e->key == "GPS9") {
            read_gps9(*e, s, w.gps9);
        }
    }
}

void walk_devices(Bytes data, Walk& w, int depth) {
    for (std::size_t off = 0;;) {
        auto e = entry_at(data, off);
        if (!e) return;
        off = e->next;
        // Type 0 marks an entry that holds other entries; anything else at this level is skipped.
        if (e->type != 0) continue;
        // Depth starts at 0, so sixteen nested levels are entered and a deeper one is stepped over
        // like an unknown entry, which bounds the recursion.
        if (e->key == "DEVC" && depth < kMaxNesting)
            walk_devices(e->payload, w, depth + 1);
        else if (e->key == "STRM")
            walk_stream(e->payload, w);
    }
}

bool valid_utf8(std::string_view s) {
    for (std::size_t i = 0, n = 0; i < s.size(); i += n)
        if ((n = utf8_sequence_length(s, i)) == 0) return false;
    return true;
}

template <class T>
std::optional<T> number(std::string_view s, bool allow_plus) {
    // from_chars takes no leading plus, so one is removed here: "+5" reads as 5, "++5" is refused
    // by the next test.
    if (allow_plus && !s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.front() == '+') return std::nullopt;
    T v{};
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be used up, so "1x" is no number.
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}
}  // namespace

std::optional<UtcTime> parse_gpsu(std::string_view text) {
    if (!valid_utf8(text)) return std::nullopt;
    while (!text.empty() && text.back() == '\0') text.remove_suffix(1);
    // Twelve digits, the point and two decimals are the least accepted. The check also keeps the
    // fixed substr positions below within the text.
    if (text.size() < 15) return std::nullopt;
    auto year = number<int>(text.substr(0, 2), true);
    auto month = number<unsigned>(text.substr(2, 2), true);
    auto day = number<unsigned>(text.substr(4, 2), true);
    auto hour = number<unsigned>(text.substr(6, 2), true);
    auto minute = number<unsigned>(text.substr(8, 2), true);
    auto seconds = number<double>(text.substr(10), true);
    if (!year || !month || !day || !hour || !minute || !seconds) return std::nullopt;
    const std::int64_t y = 2000 + *year;
    if (!tt::valid_date(y, *month, *day) || *hour >= 24 || *minute >= 60) return std::nullopt;
    const double secs = std::fmax(*seconds, 0.0);
    const double whole = std::trunc(secs);
    // Written as a negation so that infinity is refused before the integer casts; a second of 60
    // is refused too.
    if (!(whole < 60)) return std::nullopt;
    const auto nanos = static_cast<std::int64_t>((secs - whole) * 1e9);
    if (nanos >= (whole == 59 ? 2'000'000'000 : 1'000'000'000)) return std::nullopt;
    // "230115120530.250" becomes the day number of 2023-01-15 times 86400, plus 43200 + 300 + 30
    // seconds, with 250 million nanoseconds.
    return tt::from_parts(
        tt::days_from_civil(y, *month, *day) * 86400 + *hour * 3600 + *minute * 60 + static_cast<std::int64_t>(whole), nanos);
}

// Appends to what the lists already hold and lowers the earliest time, so a caller wanting one
// packet's results passes empty ones.
void parse_gpmf_packet(std::span<const std::uint8_t> payload, std::vector<TelemetryPoint>& gps5,
                       std::vector<TelemetryPoint>& gps9, std::optional<UtcTime>& earliest) {
    Walk w{gps5, gps9, earliest};
    walk_devices(payload, w, 0);
}

namespace {

bool valid_fix(const TelemetryPoint& p) {
    // A point with neither coordinate goes on to the speed check, as samples of poor quality
    // arrive that way.
    if (p.latitude.has_value() != p.longitude.has_value()) return false;
    if (p.latitude) {
        const double lat = std::fabs(*p.latitude), lon = std::fabs(*p.longitude);
        // Comparisons with NaN are false, so a NaN coordinate fails here.
        if (!(lat <= 90 && lon <= 180) || (lat < 0.001 && lon < 0.001)) return false;
    }
    return !p.speed_mps || (*p.speed_mps >= 0 && *p.speed_mps <= 30);
}

}  // namespace

std::vector<TelemetryPoint> sanitize_gpmf_points(std::vector<TelemetryPoint> points) {
    // One pass that checks and compacts.
    TelemetryPoint* const base = points.data();
    // Never exceeds i, so a kept point moves to a place already dealt with; base stays valid
    // because the vector is not resized until the loop is done.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        TelemetryPoint& p = base[i];
        if (!p.timestamp) continue;
        if (!valid_fix(p)) p.latitude = p.longitude = p.elevation_m = p.speed_mps = std::nullopt;
        // Skipped while nothing has been dropped, so that a point is not moved onto itself.
        if (kept != i) base[kept] = std::move(p);
        ++kept;
    }
    points.resize(kept);
    return points;
}

std::vector<TelemetryPoint> clean_points(std::vector<TelemetryPoint> points) {
    // Has to come first: it removes points without a time, and the sort and the grouping below
    // dereference every timestamp.
    points = sanitize_gpmf_points(std::move(points));
    // Stable, so points with equal times keep their reading order, which decides the pick among
    // them below.
    std::stable_sort(points.begin(), points.end(),
                     [](const TelemetryPoint& a, const TelemetryPoint& b) { return *a.timestamp < *b.timestamp; });
    std::vector<TelemetryPoint> out;
    std::optional<std::pair<double, double>> last;
    // Takes a run of nearly simultaneous points at a time and keeps one of them. The run is
    // measured from its first point, so a chain of close times cannot stretch it: 0, 1.5 and 2.5
    // ms give the runs {0, 1.5} and {2.5}.
    for (std::size_t i = 0; i < points.size();) {
        const UtcTime first = *points[i].timestamp;
        // Within 1 ms in whole milliseconds is less than 2 ms later. Compared without subtracting:
        // a hostile file's times can lie further apart than a difference can hold.
        constexpr auto kRun = std::chrono::milliseconds(2);
        const UtcTime limit = first <= UtcTime::max() - kRun ? first + kRun : UtcTime::max();
        std::size_t end = i + 1;
        while (end < points.size() && *points[end].timestamp < limit) ++end;
        // A run without any fix keeps its first point.
        std::size_t pick = i;
        if (!last) {
            for (std::size_t j = i; j < end; ++j)
                if (points[j].is_fix()) {
                    pick = j;
                    break;
                }
        } else {
            // With an earlier fix known, the candidate nearest to it wins, which avoids jumping
            // between two disagreeing records. On a tie the earlier one stays.
            double best = INFINITY;
            for (std::size_t j = i; j < end; ++j) {
                if (!points[j].is_fix()) continue;
                double d = telemetry::haversine_distance_m(last->first, last->second, *points[j].latitude, *points[j].longitude);
                if (d < best) best = d, pick = j;
            }
        }
        out.push_back(points[pick]);
        // Runs without a fix leave this alone, so the next choice still compares with the last
        // known position.
        if (points[pick].is_fix()) last = std::pair{*points[pick].latitude, *points[pick].longitude};
        i = end;
    }
    // Done after the thinning, so the metrics are derived between the points that are kept.
    telemetry::track::derive_missing_metrics(out);
    return out;
}

// With payloads starting at 0, 1 and 2 s and GPSU times 12:00:00, 12:00:01 and a stale 11:59:00,
// the offsets are 12:00:00, 12:00:00 and 11:58:58, and the median is 12:00:00. Sample 9 of 18 in
// the second payload, one second long, gets 12:00:01.5.
ClockedGps time_by_clock(std::vector<ClockedPayload> payloads) {
    // Clock values beyond a century are not a recording; the sums of those within it with a GPSU
    // are still checked, since a time's nanoseconds leave 64 bits past 2262.
    const auto on_clock = [](double seconds) { return std::isfinite(seconds) && std::fabs(seconds) < 3.2e9; };
    // The seconds must have passed on_clock first: 3.2e9 s is 3.2e18 ns, which fits 64 bits, so
    // the rounding is defined and just the sum needs the overflow check.
    const auto plus = [](std::int64_t at, double seconds) -> std::optional<std::int64_t> {
        std::int64_t sum = 0;
        if (__builtin_add_overflow(at, static_cast<std::int64_t>(std::llround(seconds * 1e9)), &sum)) return std::nullopt;
        return sum;
    };
    std::vector<std::chrono::nanoseconds> offsets;
    for (const ClockedPayload& p : payloads)
        if (p.gpsu && on_clock(p.start))
            if (const auto offset = plus(p.gpsu->time_since_epoch().count(), -p.start))
                offsets.push_back(std::chrono::nanoseconds(*offset));
    std::vector<TelemetryPoint> out;
    std::size_t total = 0;
    for (const ClockedPayload& p : payloads) total += p.gps5.size();
    out.reserve(total);
    std::optional<std::chrono::nanoseconds> anchor;
    if (!offsets.empty()) {
        // For an even count this is the lower of the two middle offsets, an offset really observed
        // and not an average.
        const auto mid = offsets.begin() + static_cast<std::ptrdiff_t>((offsets.size() - 1) / 2);
        std::nth_element(offsets.begin(), mid, offsets.end());
        anchor = *mid;
    }
    for (ClockedPayload& p : payloads) {
        const double n = static_cast<double>(p.gps5.size());
        for (std::size_t k = 0; k < p.gps5.size(); ++k) {
            TelemetryPoint& point = p.gps5[k];
            // Clears the estimate made in read_gps5, so a sample that cannot be placed on the
            // clock ends up untimed, not wrongly timed. Untimed points are still returned;
            // clean_points drops them.
            point.timestamp.reset();
            const double at = p.start + p.duration * static_cast<double>(k) / n;
            if (anchor && on_clock(at))
                if (const auto t = plus(anchor->count(), at)) point.timestamp = UtcTime(std::chrono::nanoseconds(*t));
            out.push_back(std::move(point));
        }
    }
    ClockedGps result{std::move(out), std::nullopt};
    // Offsets are GPSU minus payload start, so the chosen one is itself the UTC time at clock 0.
    if (anchor) result.at_zero = UtcTime(*anchor);
    return result;
}

namespace {
int gpmf_stream_index(const AVFormatContext* ctx) {
    for (unsigned i = 0; i < ctx->nb_streams; ++i)
        if (ctx->streams[i]->codecpar->codec_tag == MKTAG('g', 'p', 'm', 'd')) return static_cast<int>(i);
    return -1;
}
}  // namespace

bool has_gpmf_stream(const std::string& path) {
    auto input = open_media_input(path);
    return input && gpmf_stream_index(input->get()) >= 0;
}

std::optional<GpmfGps> extract_gpmf_gps(const std::string& path) {
    auto input = open_media_input(path);
    if (!input) return std::nullopt;
    AVFormatContext* ctx = input->get();
    const int index = gpmf_stream_index(ctx);
    if (index < 0) return std::nullopt;
    log::debug(k_log, "Found GPMF stream at index {} in {}", index, path);
    // Asks the demuxer to deliver this stream's packets, whatever discard setting the input came
    // with.
    ctx->streams[index]->discard = AVDISCARD_NONE;

    const AVStream* stream = ctx->streams[index];
    // Seconds per timestamp unit of this stream.
    const double tick = av_q2d(stream->time_base);
    std::vector<TelemetryPoint> all;
    std::vector<ClockedPayload> clocked;
    std::vector<bool> duration_known;
    std::optional<UtcTime> first_time;
    // Owns the packet across all the ways out of the function.
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
    AVPacket* pkt = packet.get();
    int failures = 0;
    while (true) {
        int rc = av_read_frame(ctx, pkt);
        if (rc == AVERROR_EOF) break;
        if (rc < 0) {
            // A file whose reads keep failing must not hang the import.
            if (++failures >= kMaxConsecutiveReadErrors) break;
            continue;
        }
        // A successful read starts the count anew, so scattered errors do not add up to an early
        // stop.
        failures = 0;
        if (pkt->stream_index == index && pkt->data && pkt->size > 0) {
            std::vector<TelemetryPoint> gps5, gps9;
            std::optional<UtcTime> earliest;
            parse_gpmf_packet({pkt->data, static_cast<std::size_t>(pkt->size)}, gps5, gps9, earliest);
            // A packet with both kinds contributes its GPS9 samples alone; adding the GPS5 ones
            // would record the same stretch twice.
            if (!gps9.empty()) {
                all.insert(all.end(), std::make_move_iterator(gps9.begin()), std::make_move_iterator(gps9.end()));
            } else if (!gps5.empty()) {
                // GPS5 samples carry no time of their own: the payload's place in the sample table
                // times them (GPSU only dates the track).
                const std::int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
                ClockedPayload c;
                // Falls back from presentation to decoding timestamp, then to the end of the
                // previous GPS5 payload, and to 0 for the first.
                c.start = ts != AV_NOPTS_VALUE ? static_cast<double>(ts) * tick
                          : clocked.empty()    ? 0.0
                                               : clocked.back().start + clocked.back().duration;
                c.duration = pkt->duration > 0 ? static_cast<double>(pkt->duration) * tick : 0.0;
                // Kept in step with clocked, one element per payload, because a duration of 0 in
                // there cannot say that it was unknown.
                duration_known.push_back(pkt->duration > 0);
                c.gpsu = earliest;
                c.gps5 = std::move(gps5);
                clocked.push_back(std::move(c));
            }
            if (earliest && (!first_time || *earliest < *first_time)) first_time = earliest;
        }
        // Releases the buffer for packets of other streams too, before the next read reuses the
        // packet.
        av_packet_unref(pkt);
    }

    // A payload without a duration lasts until the next one; the last such one as long as the others.
    for (std::size_t i = 0; i < clocked.size(); ++i) {
        if (duration_known[i]) continue;
        // Going forwards lets an unknown duration borrow the already settled one before it. Starts
        // of 0, 1.5 and 3 s give 1.5 each, the last by borrowing; a lone payload gets 1 s. A next
        // start that is not later also leads to borrowing.
        if (i + 1 < clocked.size() && clocked[i + 1].start > clocked[i].start)
            clocked[i].duration = clocked[i + 1].start - clocked[i].start;
        else
            clocked[i].duration = i > 0 ? clocked[i - 1].duration : 1.0;
    }
    if (!clocked.empty()) {
        auto timed = time_by_clock(std::move(clocked));
        all.insert(all.end(), std::make_move_iterator(timed.points.begin()), std::make_move_iterator(timed.points.end()));
        // The recording starts at the clock's 0, not at whichever GPSU was earliest.
        if (timed.at_zero) first_time = timed.at_zero;
    }
    if (all.empty()) {
        log::debug(k_log, "No GPS data in GPMF stream of {}", path);
        return std::nullopt;
    }
    // Taken before the points are moved away, for the log line below.
    const std::size_t raw = all.size();
    auto kept = clean_points(std::move(all));
    log::debug(k_log, "GPMF {}: {} raw -> {} after filter", path, raw, kept.size());
    // Returning nothing, not an empty list, lets extract_embedded_gps go on to the sidecar.
    if (kept.empty()) return std::nullopt;
    return GpmfGps{std::move(kept), first_time};
}

}  // namespace corvanta::video::embedded_gps::gpmf
