#include "telemetry/importers/dji_srt.h"

#include <cmath>

#include <fmt/format.h>

#include "core/log.h"
#include "telemetry/derive_metrics.h"
#include "telemetry/importers/file_read.h"
#include "telemetry/importers/numbers.h"
#include "telemetry/importers/text.h"
#include "telemetry/importers/time_text.h"

namespace corvanta::video::embedded_gps::dji_srt {

namespace tt = telemetry::time_text;
namespace text = telemetry::text;
namespace numbers = telemetry::numbers;
using telemetry::UtcTime;

namespace {

constexpr std::string_view kTarget = "corvanta::video::embedded_gps::dji_srt";

bool is_run_char(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.'; }

std::optional<double> convert_run(std::string_view run) {
    if (run.empty()) return std::nullopt;
    const auto v = numbers::parse_float(run);
    return v ? std::optional<double>(*v) : std::nullopt;
}

std::string_view skip_space(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        char32_t cp;
        const std::size_t n = text::decode_utf8(s, i, cp);
        if (n == 0 || !text::is_unicode_space(cp)) break;
        i += n;
    }
    return s.substr(i);
}

// After a key: white space, ":", white space, then a leading number.
std::optional<double> after_colon(std::string_view rest) {
    rest = skip_space(rest);
    if (rest.empty() || rest[0] != ':') return std::nullopt;
    return leading_number(rest.substr(1));
}

enum class Kind { LegacyStill, LegacyMoving, BracketedPosition, BracketedAttitude };

struct Made {
    TelemetryPoint point;
    Kind kind;
};

std::vector<std::string_view> split_lines(std::string_view s) {
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    while (pos <= s.size()) {
        const std::size_t nl = s.find('\n', pos);
        std::string_view line = s.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    return lines;
}

std::optional<std::uint32_t> cue_number(std::string_view s) {
    const auto v = numbers::parse_u32(s);
    return v ? std::optional<std::uint32_t>(*v) : std::nullopt;
}

std::optional<UtcTime> cue_start(const std::vector<std::string_view>& lines) {
    for (std::string_view raw : lines) {
        const std::string_view line = text::trim(raw);
        const std::size_t arrow = line.find("-->");
        if (arrow == std::string_view::npos) continue;
        const std::string_view before = text::trim(line.substr(0, arrow));
        std::vector<std::string_view> parts;
        std::size_t start = 0;
        for (;;) {
            const std::size_t c = before.find(':', start);
            parts.push_back(before.substr(start, c == std::string_view::npos ? std::string_view::npos : c - start));
            if (c == std::string_view::npos) break;
            start = c + 1;
        }
        if (parts.size() != 3) return std::nullopt;
        const auto h = cue_number(parts[0]);
        const auto m = cue_number(parts[1]);
        if (!h || !m) return std::nullopt;
        const std::size_t comma = parts[2].find(',');
        const auto s = cue_number(parts[2].substr(0, comma));
        if (!s) return std::nullopt;
        std::uint64_t ms = 0;
        if (comma != std::string_view::npos) {
            std::string_view ms_text = parts[2].substr(comma + 1);
            ms_text = ms_text.substr(0, ms_text.find(','));
            ms = cue_number(ms_text).value_or(0);
        }
        const std::int64_t total = static_cast<std::int64_t>(*h) * 3'600'000 + static_cast<std::int64_t>(*m) * 60'000 +
                                   static_cast<std::int64_t>(*s) * 1'000 + static_cast<std::int64_t>(ms);
        // An hour field beyond the representable range gives no cue start.
        return tt::from_parts(total / 1000, (total % 1000) * 1'000'000);
    }
    return std::nullopt;
}

// "YYYY-MM-DD HH:MM:SS" exactly.
std::optional<UtcTime> parse_date_time(std::string_view s) {
    const auto d = [&](std::size_t pos, std::size_t n, unsigned& out) {
        out = 0;
        for (std::size_t i = pos; i < pos + n; ++i) {
            if (s[i] < '0' || s[i] > '9') return false;
            out = out * 10 + static_cast<unsigned>(s[i] - '0');
        }
        return true;
    };
    unsigned y, mo, da, h, mi, se;
    if (s.size() != 19 || !d(0, 4, y) || s[4] != '-' || !d(5, 2, mo) || s[7] != '-' || !d(8, 2, da) || s[10] != ' ' ||
        !d(11, 2, h) || s[13] != ':' || !d(14, 2, mi) || s[16] != ':' || !d(17, 2, se))
        return std::nullopt;
    if (!tt::valid_date(y, mo, da) || h > 23 || mi > 59 || se > 59) return std::nullopt;
    return tt::from_parts(tt::days_from_civil(y, mo, da) * 86400 + h * 3600 + mi * 60 + se, 0);
}

bool boundary_at(std::string_view s, std::size_t i) {
    return i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
}

std::optional<UtcTime> absolute_time(const std::vector<std::string_view>& lines) {
    for (std::string_view raw : lines) {
        const std::string_view line = text::trim(raw);
        if (line.size() >= 19 && line[4] == '-' && line[7] == '-' && boundary_at(line, 19))
            if (auto t = parse_date_time(line.substr(0, 19))) return t;
        const std::size_t paren = line.find(')');
        if (paren == std::string_view::npos) continue;
        const std::string_view after = text::trim(line.substr(paren + 1));
        if (after.size() < 19 || after[4] != '.' || !boundary_at(after, 19)) continue;
        std::string fixed(after.substr(0, 19));
        for (char& c : fixed)
            if (c == '.') c = '-';
        if (auto t = parse_date_time(fixed)) return t;
    }
    return std::nullopt;
}

std::optional<Made> legacy_point(std::string_view block, std::optional<UtcTime> cue, std::optional<UtcTime> absolute) {
    const std::size_t gps = block.find("GPS");
    if (gps == std::string_view::npos) return std::nullopt;
    const std::size_t open = block.find('(', gps + 3);
    if (open == std::string_view::npos || !text::trim(block.substr(gps + 3, open - gps - 3)).empty()) return std::nullopt;
    const std::size_t close = block.find(')', open);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view group = block.substr(open + 1, close - open - 1);
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t c = group.find(',', start);
        parts.push_back(group.substr(start, c == std::string_view::npos ? std::string_view::npos : c - start));
        if (c == std::string_view::npos) break;
        start = c + 1;
    }
    if (parts.size() < 3) return std::nullopt;
    double values[3];
    for (int k = 0; k < 3; ++k) {
        const auto v = numbers::parse_float(text::trim(parts[static_cast<std::size_t>(k)]));
        if (!v) return std::nullopt;
        values[k] = *v;
    }
    const double lat = values[1], lon = values[0];
    if (!(std::fabs(lat) <= 90.0) || !(std::fabs(lon) <= 180.0)) return std::nullopt;

    Made m;
    TelemetryPoint& p = m.point;
    p.latitude = lat;
    p.longitude = lon;
    const auto hs = number_after_key(block, "H.S");
    const auto vs = number_after_key(block, "V.S");
    const auto f = pry_triple(block, "F.PRY");
    const auto g = pry_triple(block, "G.PRY");
    p.speed_mps = hs;
    p.vertical_speed_mps = vs;
    const std::size_t baro = block.find("BAROMETER:");
    if (baro != std::string_view::npos) p.elevation_m = leading_number(block.substr(baro + 10));
    if (!p.elevation_m) {
        std::size_t s = 0;
        for (;;) {
            const std::size_t c = block.find(',', s);
            const std::string_view part = text::trim(block.substr(s, c == std::string_view::npos ? std::string_view::npos : c - s));
            if (part.starts_with("H ")) {
                p.elevation_m = leading_number(part.substr(2));
                break;
            }
            if (c == std::string_view::npos) break;
            s = c + 1;
        }
    }
    const bool any_pry = (f && (f->a || f->b || f->c)) || (g && (g->a || g->b || g->c));
    if (hs || any_pry) {
        telemetry::DroneTelemetry d;
        d.horizontal_speed = hs;
        if (f) d.aircraft_pitch = f->a, d.aircraft_roll = f->b, d.aircraft_yaw = f->c;
        if (g) d.gimbal_pitch = g->a, d.gimbal_roll = g->b, d.gimbal_yaw = g->c;
        p.drone = d;
    }
    p.timestamp = cue ? cue : absolute;
    m.kind = p.drone || vs ? Kind::LegacyMoving : Kind::LegacyStill;
    return m;
}

std::optional<Made> bracketed_point(std::string_view block, std::optional<UtcTime> cue, std::optional<UtcTime> absolute) {
    const auto lat = bracketed_number(block, "latitude");
    if (!lat) return std::nullopt;
    auto lon = bracketed_number(block, "longitude");
    if (!lon) lon = bracketed_number(block, "longtitude");
    if (!lon) return std::nullopt;
    if (!(std::fabs(*lat) <= 90.0) || !(std::fabs(*lon) <= 180.0)) return std::nullopt;
    Made m;
    TelemetryPoint& p = m.point;
    p.latitude = lat;
    p.longitude = lon;
    p.elevation_m = bracketed_number(block, "rel_alt");
    if (!p.elevation_m) p.elevation_m = bracketed_number(block, "abs_alt");
    if (!p.elevation_m) p.elevation_m = bracketed_number(block, "altitude");
    telemetry::DroneTelemetry d;
    d.aircraft_pitch = colon_number(block, "drone_pitch");
    d.aircraft_roll = colon_number(block, "drone_roll");
    d.aircraft_yaw = colon_number(block, "drone_yaw");
    d.gimbal_pitch = colon_number(block, "gb_pitch");
    d.gimbal_roll = colon_number(block, "gb_roll");
    d.gimbal_yaw = colon_number(block, "gb_yaw");
    const bool attitude = d.aircraft_pitch || d.aircraft_roll || d.aircraft_yaw || d.gimbal_pitch || d.gimbal_roll || d.gimbal_yaw;
    if (attitude) p.drone = d;
    p.timestamp = absolute ? absolute : cue;
    m.kind = attitude ? Kind::BracketedAttitude : Kind::BracketedPosition;
    return m;
}

std::int64_t whole_second(UtcTime t) {
    const std::int64_t ns = t.time_since_epoch().count();
    return ns >= 0 ? ns / 1'000'000'000 : -((-ns + 999'999'999) / 1'000'000'000);
}

std::vector<TelemetryPoint> remove_duplicates(std::vector<Made> made) {
    std::vector<TelemetryPoint> out;
    if (made.size() < 2) {
        for (Made& m : made) out.push_back(std::move(m.point));
        return out;
    }
    std::optional<std::size_t> last_still;
    for (std::size_t i = 0; i < made.size(); ++i)
        if (made[i].kind == Kind::LegacyStill) last_still = i;
    std::optional<std::optional<UtcTime>> still_ref;
    std::optional<TelemetryPoint> position_ref;
    for (std::size_t i = 0; i < made.size(); ++i) {
        const TelemetryPoint& p = made[i].point;
        bool keep = true;
        if (made[i].kind == Kind::LegacyStill) {
            keep = out.empty() || i == last_still ||
                   (p.timestamp && (!still_ref || !*still_ref || whole_second(**still_ref) != whole_second(*p.timestamp)));
            if (keep) still_ref = p.timestamp;
        } else if (made[i].kind == Kind::BracketedPosition) {
            if (position_ref) {
                const TelemetryPoint& r = *position_ref;
                const auto far = [](double a, double b) { return !(std::fabs(a - b) < 1e-7); };
                keep = far(*p.latitude, *r.latitude) || far(*p.longitude, *r.longitude) ||
                       p.elevation_m.has_value() != r.elevation_m.has_value() ||
                       (p.elevation_m && far(*p.elevation_m, *r.elevation_m));
            }
            if (keep) position_ref = p;
        }
        if (keep) out.push_back(std::move(made[i].point));
    }
    return out;
}

}  // namespace

std::optional<double> leading_number(std::string_view t) {
    t = skip_space(t);
    std::size_t n = 0;
    while (n < t.size() && is_run_char(t[n])) ++n;
    return convert_run(t.substr(0, n));
}

std::optional<double> trimmed_leading_number(std::string_view t) { return leading_number(text::trim(t)); }

std::optional<double> number_after_key(std::string_view block, std::string_view key) {
    const std::size_t k = block.find(key);
    if (k == std::string_view::npos) return std::nullopt;
    std::size_t i = k + key.size();
    while (i < block.size() && !is_run_char(block[i])) ++i;
    std::size_t n = i;
    while (n < block.size() && is_run_char(block[n])) ++n;
    return convert_run(block.substr(i, n - i));
}

std::optional<Triple> pry_triple(std::string_view block, std::string_view key) {
    const std::size_t k = block.find(key);
    if (k == std::string_view::npos) return std::nullopt;
    const std::size_t open = block.find('(', k + key.size());
    if (open == std::string_view::npos) return std::nullopt;
    const std::size_t close = block.find(')', open);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view inner = block.substr(open + 1, close - open - 1);
    const std::size_t c1 = inner.find(',');
    if (c1 == std::string_view::npos) return std::nullopt;
    const std::size_t c2 = inner.find(',', c1 + 1);
    if (c2 == std::string_view::npos) return std::nullopt;
    const std::size_t c3 = inner.find(',', c2 + 1);
    return Triple{trimmed_leading_number(inner.substr(0, c1)), trimmed_leading_number(inner.substr(c1 + 1, c2 - c1 - 1)),
                  trimmed_leading_number(inner.substr(c2 + 1, c3 == std::string_view::npos ? std::string_view::npos : c3 - c2 - 1))};
}

std::optional<double> bracketed_number(std::string_view block, std::string_view key) {
    const std::string needle = "[" + std::string(key);
    const std::size_t k = block.find(needle);
    if (k == std::string_view::npos) return std::nullopt;
    return after_colon(block.substr(k + needle.size()));
}

std::optional<double> colon_number(std::string_view block, std::string_view key) {
    const std::size_t k = block.find(key);
    if (k == std::string_view::npos) return std::nullopt;
    return after_colon(block.substr(k + key.size()));
}

std::vector<TelemetryPoint> parse_srt_points(std::string_view input) {
    std::vector<std::string> blocks;
    std::string current;
    const auto flush = [&] {
        std::string_view t = text::trim(current);
        if (!t.empty()) blocks.emplace_back(t);
        current.clear();
    };
    for (std::string_view line : split_lines(input)) {
        if (text::trim(line).empty()) {
            flush();
            continue;
        }
        current.append(line);
        current += '\n';
    }
    flush();

    std::vector<Made> made;
    for (const std::string& block : blocks) {
        const auto lines = split_lines(block);
        const auto cue = cue_start(lines);
        const auto absolute = absolute_time(lines);
        auto m = legacy_point(block, cue, absolute);
        if (!m) m = bracketed_point(block, cue, absolute);
        if (m) made.push_back(std::move(*m));
    }
    return remove_duplicates(std::move(made));
}

FailureReason srt_failure_reason(std::string_view t) {
    const std::string lower = text::ascii_lower(t);
    for (std::string_view marker : {"[iso", "[shutter", "[fnum", "[ev", "[ct", "[color_md", "[focal_len", "[dzoom",
                                     "framecnt", "difftime", "srtcnt"})
        if (lower.find(marker) != std::string::npos) return FailureReason::CameraOnly;
    if (t.find("-->") != std::string_view::npos) return FailureReason::NoPosition;
    return FailureReason::NotDjiSrt;
}

const char* failure_text(FailureReason reason) {
    switch (reason) {
        case FailureReason::CameraOnly:
            return "This DJI SRT only contains camera/exposure metadata. Corvanta needs GPS coordinates or altitude "
                   "fields to import it as telemetry; use a matching GPX file or GPS-bearing DJI SRT.";
        case FailureReason::NoPosition:
            return "No GPS or altitude telemetry was found in this SRT file. Import a GPS-bearing DJI SRT, GPX, or FIT file.";
        case FailureReason::NotDjiSrt: break;
    }
    return "This SRT file could not be read as DJI telemetry. Check that it is a valid DJI SRT sidecar with GPS fields.";
}

std::optional<std::vector<TelemetryPoint>> parse_dji_srt(const std::filesystem::path& video) {
    std::filesystem::path sidecar = video;
    sidecar.replace_extension("SRT");
    std::error_code ec;
    if (!std::filesystem::exists(sidecar, ec)) {
        sidecar.replace_extension("srt");
        if (!std::filesystem::exists(sidecar, ec)) return std::nullopt;
    }
    const auto data = telemetry::read_file_bytes(sidecar, true);
    if (!data) return std::nullopt;
    std::vector<TelemetryPoint> points = parse_srt_points(*data);
    telemetry::track::derive_missing_metrics(points);
    if (points.empty()) {
        log::debug(kTarget, "No GPS data in DJI SRT {}", sidecar.string());
        return std::nullopt;
    }
    log::debug(kTarget, "Extracted {} GPS points from DJI SRT {}", points.size(), sidecar.string());
    return points;
}

telemetry::ImportResult<telemetry::TelemetryTrack> import_dji_srt_file(const std::filesystem::path& path) {
    using telemetry::TelemetryImportError;
    const auto data = telemetry::read_file_bytes(path, true);
    if (!data)
        return telemetry::import_fail(TelemetryImportError::read_error(fmt::format("Failed to open {}: {}", path.string(), data.error())));
    std::vector<TelemetryPoint> points = parse_srt_points(*data);
    telemetry::track::derive_missing_metrics(points);
    if (points.empty()) return telemetry::import_fail(TelemetryImportError::parse_error(failure_text(srt_failure_reason(*data))));
    telemetry::TelemetryTrack t = telemetry::TelemetryTrack::from_points(std::move(points));
    t.name = text::file_stem(path);
    t.source_name = text::file_name(path);
    t.sport = telemetry::SportType::Drone;
    t.sport_confidence = telemetry::SportConfidence::Explicit;
    return t;
}

}  // namespace corvanta::video::embedded_gps::dji_srt
