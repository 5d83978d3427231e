/*
 * Reads a recording's place and time from its container's tags and orders files by that time.
 * extract_video_metadata opens the file, fetches tags by key and hands their text to parse_iso6709
 * and parse_creation_time, which return nothing for text that does not fit. probe_creation_times
 * runs it once for each path, and sort_by_creation_time orders the resulting entries.
 */
#include "video/metadata/metadata.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/log.h"
#include "telemetry/importers/time_text.h"
#include "video/metadata/media_input.h"

namespace corvanta::video::metadata {

namespace {
constexpr std::string_view k_log = "corvanta::video::metadata";
namespace tt = telemetry::time_text;

std::string_view trim(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

std::optional<double> to_double(std::string_view s) {
    // from_chars accepts a minus but no plus, so one leading plus is dropped first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.front() == '+') return std::nullopt;
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be consumed: "37.3" passes, "37.3x" does not.
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// Reads 1..max_digits decimal digits at `pos`.
std::optional<int> digits(std::string_view s, std::size_t& pos, std::size_t max_digits) {
    std::size_t start = pos;
    // Callers ask for nine digits at most, and 999999999 still fits a 32-bit int.
    int v = 0;
    while (pos < s.size() && pos - start < max_digits && s[pos] >= '0' && s[pos] <= '9') v = v * 10 + (s[pos++] - '0');
    if (pos == start) return std::nullopt;
    return v;
}

bool expect(std::string_view s, std::size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

// "YYYY-MM-DD<sep>HH:MM:SS" from the start; the wall-clock instant and where it ends.
std::optional<std::pair<telemetry::UtcTime, std::size_t>> wall_clock(std::string_view s, char sep) {
    std::size_t pos = 0;
    // digits() accepts no sign, so the year's sign is stripped here and applied again below.
    const bool negative = !s.empty() && s[0] == '-';
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) ++pos;
    // A field may be shorter than its maximum, so 2024-1-5 reads like 2024-01-05; the separators
    // decide where each field ends.
    auto y = digits(s, pos, 9);
    if (!y || !expect(s, pos, '-')) return std::nullopt;
    auto mo = digits(s, pos, 2);
    if (!mo || !expect(s, pos, '-')) return std::nullopt;
    auto d = digits(s, pos, 2);
    if (!d || !expect(s, pos, sep)) return std::nullopt;
    auto h = digits(s, pos, 2);
    if (!h || !expect(s, pos, ':')) return std::nullopt;
    auto mi = digits(s, pos, 2);
    if (!mi || !expect(s, pos, ':')) return std::nullopt;
    auto sec = digits(s, pos, 2);
    if (!sec) return std::nullopt;
    std::int64_t year = negative ? -*y : *y;
    // Second 60 is let through for leap seconds and rolls over in the sum below: 23:59:60 adds
    // 86400, midnight of the next day.
    if (!tt::valid_date(year, unsigned(*mo), unsigned(*d)) || *h > 23 || *mi > 59 || *sec > 60) return std::nullopt;
    std::int64_t secs = tt::days_from_civil(year, unsigned(*mo), unsigned(*d)) * 86400 + *h * 3600 + *mi * 60 + *sec;
    auto t = tt::from_parts(secs, 0);
    if (!t) return std::nullopt;
    return std::pair{*t, pos};
}

// "+hhmm" or "+hh:mm" as seconds east of UTC; the whole rest must be the offset.
std::optional<int> offset_seconds(std::string_view s) {
    if (s.size() < 5 || (s[0] != '+' && s[0] != '-')) return std::nullopt;
    std::size_t pos = 1;
    auto hh = digits(s, pos, 2);
    // pos must be 3, which demands exactly two hour digits after the sign.
    if (!hh || pos != 3) return std::nullopt;
    if (pos < s.size() && s[pos] == ':') ++pos;
    std::size_t before = pos;
    auto mm = digits(s, pos, 2);
    if (!mm || pos - before != 2 || pos != s.size() || *mm > 59) return std::nullopt;
    // "+0530" and "+05:30" both give 5 * 3600 + 30 * 60 = 19800.
    int off = *hh * 3600 + *mm * 60;
    return s[0] == '-' ? -off : off;
}

// Looks only at the file-level tags, not those of single streams. The value is copied because the
// entry belongs to ctx and is freed with it.
std::optional<std::string> container_entry(AVFormatContext* ctx, const char* key) {
    AVDictionaryEntry* e = av_dict_get(ctx->metadata, key, nullptr, AV_DICT_MATCH_CASE);
    if (!e || !e->value) return std::nullopt;
    return std::string(e->value);
}
}  // namespace

std::optional<telemetry::UtcTime> parse_creation_time(std::string_view text) {
    text = trim(text);
    if (auto t = tt::parse_rfc3339(text)) return t;
    if (auto w = wall_clock(text, 'T'); w && w->second < text.size()) {
        // Local time east of UTC runs ahead of it, so the offset is subtracted: 12:00:00+0200
        // becomes 10:00:00 UTC.
        if (auto off = offset_seconds(text.substr(w->second))) return w->first - std::chrono::seconds(*off);
    }
    // The zone-less forms must end right after the seconds, so a malformed offset yields nothing
    // instead of an unshifted time.
    for (char sep : {' ', 'T'})
        if (auto w = wall_clock(text, sep); w && w->second == text.size()) return w->first;
    return std::nullopt;
}

std::optional<std::pair<double, double>> parse_iso6709(std::string_view text) {
    text = trim(text);
    while (!text.empty() && text.back() == '/') text.remove_suffix(1);
    if (text.empty() || (text[0] != '+' && text[0] != '-')) return std::nullopt;
    // Signs separate the fields, and the search starts at 1 to pass latitude's own. In
    // "+37.3349-122.0090+030.000/" lon_start is 8 and lon_end 17, which gives 37.3349 and
    // -122.009.
    auto lon_start = text.find_first_of("+-", 1);
    if (lon_start == std::string_view::npos) return std::nullopt;
    auto lon_end = text.find_first_of("+-", lon_start + 1);
    auto lat = to_double(text.substr(0, lon_start));
    auto lon =
        to_double(text.substr(lon_start, lon_end == std::string_view::npos ? std::string_view::npos : lon_end - lon_start));
    // The negated comparisons also reject NaN, which from_chars can parse and which a plain > 90
    // test would let through.
    if (!lat || !lon || !(std::abs(*lat) <= 90) || !(std::abs(*lon) <= 180)) return std::nullopt;
    return std::pair{*lat, *lon};
}

VideoMetadata extract_video_metadata(const std::string& path) {
    auto input = open_media_input(path);
    if (!input) {
        log::debug(k_log, "Failed to open video for metadata extraction: {}", input.error().message);
        return {};
    }
    VideoMetadata out;
    if (auto loc = container_entry(input->get(), "com.apple.quicktime.location.ISO6709")) out.location = parse_iso6709(*loc);
    if (auto c = container_entry(input->get(), "com.apple.quicktime.creationdate")) out.creation_time = parse_creation_time(*c);
    // The generic tag is consulted when the QuickTime date is missing and also when it does not
    // parse.
    if (!out.creation_time)
        if (auto c = container_entry(input->get(), "creation_time")) out.creation_time = parse_creation_time(*c);
    return out;
}

std::vector<DatedVideoFile> probe_creation_times(std::vector<std::filesystem::path> paths) {
    std::vector<DatedVideoFile> out;
    out.reserve(paths.size());
    for (auto& p : paths) {
        auto meta = extract_video_metadata(p.string());
        // The move comes after the probe, since p's value is unspecified once moved from.
        out.push_back({meta.creation_time, std::move(p)});
    }
    return out;
}

void sort_by_creation_time(std::vector<DatedVideoFile>& files) {
    // Equal names from different folders compare as equivalent, and the stable sort keeps them in
    // the order given.
    std::stable_sort(files.begin(), files.end(), [](const DatedVideoFile& a, const DatedVideoFile& b) {
        if (a.creation_time && b.creation_time && *a.creation_time != *b.creation_time)
            return *a.creation_time < *b.creation_time;
        if (a.creation_time.has_value() != b.creation_time.has_value()) return a.creation_time.has_value();
        // Byte order of the file names (std::string compares as unsigned char via char_traits).
        return a.path.filename().string() < b.path.filename().string();
    });
}

}  // namespace corvanta::video::metadata
