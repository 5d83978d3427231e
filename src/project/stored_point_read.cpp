/*
 * Reads a stored telemetry point straight from the text when it has the plain shape a save
 * produces, and hands anything else to the general record reader. read_stored_point tries
 * read_plain_members first; a null result makes it rewind, clear the point and start over with
 * stored_point_spec(). The quick pass walks kPointMembers in order, and KeyPatterns, built once
 * and shared, compares quoted keys as machine words. The quick pass reports no error of its own,
 * so a malformed point is judged by the record reader.
 */
#include "project/stored_point_read.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/json/date_time.h"
#include "core/json/record.h"
#include "project/telemetry_records.h"
#include "telemetry/importers/time_text.h"

namespace corvanta::project {

std::optional<telemetry::UtcTime> stored_time(std::string_view text) {
    if (auto t = json::parse_rfc3339(text)) return *t;
    const auto clamped = telemetry::time_text::parse_rfc3339_clamped(text);
    // A clamped result counts only when it sits at an end of the clock. One inside the range means
    // the strict parser had turned the text down, so it stays no time.
    if (clamped && (*clamped == telemetry::UtcTime::max() || *clamped == telemetry::UtcTime::min())) return clamped;
    return std::nullopt;
}

namespace {

using telemetry::TelemetryPoint;

enum class PointValue : std::uint8_t { time, real, u8, u16, i8, block };

// `real` and `byte` say where a value of kind real or u8 goes. The u16 and i8 kinds have one
// member each, which read_plain_members names directly, so a second member of either kind would
// need a pointer here.
struct PointMember {
    std::string_view key;
    PointValue kind;
    std::optional<double> TelemetryPoint::*real = nullptr;
    std::optional<std::uint8_t> TelemetryPoint::*byte = nullptr;
};

// The stored point's members in the order a save writes them.
constexpr std::array<PointMember, 16> kPointMembers{{
    {"timestamp", PointValue::time},
    {"lat", PointValue::real, &TelemetryPoint::latitude},
    {"lon", PointValue::real, &TelemetryPoint::longitude},
    {"ele", PointValue::real, &TelemetryPoint::elevation_m},
    {"speed", PointValue::real, &TelemetryPoint::speed_mps},
    {"heading", PointValue::real, &TelemetryPoint::heading_deg},
    {"vertical_speed", PointValue::real, &TelemetryPoint::vertical_speed_mps},
    {"hr", PointValue::u8, nullptr, &TelemetryPoint::heart_rate_bpm},
    {"cad", PointValue::u8, nullptr, &TelemetryPoint::cadence_rpm},
    {"power", PointValue::u16},
    {"temp", PointValue::i8},
    {"dist", PointValue::real, &TelemetryPoint::distance_m},
    {"dist_home", PointValue::real, &TelemetryPoint::distance_home_m},
    {"grade", PointValue::real, &TelemetryPoint::gradient_pct},
    {"drone", PointValue::block},
    {"motorsport", PointValue::block},
}};

// The copy makes the load valid at any alignment; key text can start at any byte.
std::uint64_t load_word(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Each key with its quotes as the first bytes of two words, and the mask of those bytes.
struct KeyPatterns {
    std::array<std::array<std::uint64_t, 2>, kPointMembers.size()> word{};
    std::array<std::array<std::uint64_t, 2>, kPointMembers.size()> mask{};
    std::array<std::uint8_t, kPointMembers.size()> length{};
    // The table stands for the record's fields, key by key, or the fast form is never used.
    bool usable = std::endian::native == std::endian::little;

    KeyPatterns() {
        const auto& fields = stored_point_spec().fields();
        if (fields.size() != kPointMembers.size()) usable = false;
        for (std::size_t i = 0; i < kPointMembers.size() && usable; ++i) {
            const std::string_view key = kPointMembers[i].key;
            // Keys must agree in text and order and have no alias. With its two quotes a key must
            // fit 16 bytes: vertical_speed has 14 letters and just fits. Only keys are compared,
            // so a key bound to another field in the spec must be rebound in kPointMembers by
            // hand.
            if (fields[i].key != key || !fields[i].alias.empty() || key.size() + 2 > 16) {
                usable = false;
                break;
            }
            std::array<char, 16> bytes{};
            std::array<unsigned char, 16> ones{};
            bytes[0] = '"';
            std::memcpy(bytes.data() + 1, key.data(), key.size());
            bytes[key.size() + 1] = '"';
            length[i] = static_cast<std::uint8_t>(key.size() + 2);
            // For lat the quoted key is 5 bytes, so the first mask word covers 5 bytes and the
            // second is zero.
            for (std::size_t b = 0; b < length[i]; ++b) ones[b] = 0xFF;
            for (int h = 0; h < 2; ++h) {
                word[i][h] = load_word(bytes.data() + 8 * h);
                mask[i][h] = load_word(reinterpret_cast<const char*>(ones.data()) + 8 * h);
            }
        }
    }

    // Whether the 16 bytes at p open with member i's quoted key.
    bool matches(const char* p, std::size_t i) const {
        // XOR leaves zero bits where text and key agree, and the mask drops what follows the key.
        // The closing quote is part of the pattern, which keeps dist from matching dist_home.
        return (((load_word(p) ^ word[i][0]) & mask[i][0]) | ((load_word(p + 8) ^ word[i][1]) & mask[i][1])) == 0;
    }
};

const KeyPatterns& key_patterns() {
    // Built on first use; the language guarantees a single construction even when points are read
    // on several threads.
    static const KeyPatterns p;
    return p;
}

const char* skip_ws_run(const char* p, const char* const e) {
#if defined(__SSE2__)
    // A line break and its indentation, sixteen bytes at a time.
    while (e - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i ws =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t'))));
        // Bit n is set when byte n is not whitespace. A line break, four spaces and a quote give
        // bit 5 as the lowest, so the result is p + 5.
        const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(ws)) & 0xFFFFu;
        if (other != 0) return p + std::countr_zero(other);
        p += 16;
    }
#endif
    while (p < e && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
    return p;
}

inline const char* skip_layout_ws(const char* p, const char* const e) {
    // Compact text returns at once. A control byte that is not JSON whitespace also enters the
    // run, which stops on it without moving.
    if (p >= e || static_cast<unsigned char>(*p) <= ' ') return skip_ws_run(p, e);
    return p;
}

bool opens_number(char c) { return c == '-' || (c >= '0' && c <= '9'); }

// The members after the opening brace, in the save's order, with values of the plain forms (a
// number in range, a time string without escapes); nullptr at anything else, which the record
// reader then reads and judges. A member it meets is written to `out`, so `out` is rebuilt then.
const char* read_plain_members(const char* p, const char* const e, TelemetryPoint& out) {
    const KeyPatterns& keys = key_patterns();
    std::size_t next = 0;
    p = skip_layout_ws(p, e);
    if (p < e && *p == '}') return p + 1;
    for (;;) {
        // matches() loads 16 bytes whatever the key's length, so a shorter tail of the text is
        // left to the record reader.
        if (e - p < 16 || *p != '"') return nullptr;
        // Searching from `next` passes over omitted members: after lat, speed is found at index 4.
        // A repeated, misplaced or unknown key finds no match and ends the quick pass.
        std::size_t i = next;
        while (i < kPointMembers.size() && !keys.matches(p, i)) ++i;
        if (i >= kPointMembers.size()) return nullptr;
        p = skip_layout_ws(p + keys.length[i], e);
        if (p >= e || *p != ':') return nullptr;
        p = skip_layout_ws(p + 1, e);
        if (p >= e) return nullptr;
        const PointMember& m = kPointMembers[i];
        if (m.kind == PointValue::time) {
            if (*p != '"') return nullptr;
            const char* q = p + 1;
            while (q < e && static_cast<unsigned char>(*q) >= 0x20 && static_cast<unsigned char>(*q) < 0x80 && *q != '"' &&
                   *q != '\\')
                ++q;
            if (q >= e || *q != '"') return nullptr;
            // As the time codec reads it: text that is no time is an absent time.
            if (auto t = stored_time(std::string_view(p + 1, static_cast<std::size_t>(q - p - 1)))) out.timestamp = *t;
            p = q + 1;
        } else if (m.kind == PointValue::block) {
            // One drone or motorsport block sends the whole point to the record reader.
            return nullptr;
        } else {
            if (!opens_number(*p)) return nullptr;
            json::Scalar s;
            json::NumberFault fault = json::NumberFault::none;
            p = json::read_number_text(p, e, s, fault);
            if (fault != json::NumberFault::none) return nullptr;
            const bool whole = s.kind == json::Scalar::Kind::UInt;
            switch (m.kind) {
                case PointValue::real: out.*m.real = s.as_double(); break;
                case PointValue::u8:
                    if (!whole || s.u > 0xFF) return nullptr;
                    out.*m.byte = static_cast<std::uint8_t>(s.u);
                    break;
                case PointValue::u16:
                    if (!whole || s.u > 0xFFFF) return nullptr;
                    out.power_w = static_cast<std::uint16_t>(s.u);
                    break;
                case PointValue::i8:
                    // Accepts -128 to 127: unsigned values are checked against 127, signed ones
                    // against -128, and any other kind is declined.
                    if (whole ? s.u > 127 : (s.kind != json::Scalar::Kind::Int || s.i < -128)) return nullptr;
                    out.temperature_c = static_cast<std::int8_t>(whole ? static_cast<std::int64_t>(s.u) : s.i);
                    break;
                default: return nullptr;
            }
        }
        next = i + 1;
        p = skip_layout_ws(p, e);
        if (p >= e) return nullptr;
        if (*p == '}') return p + 1;
        if (*p != ',') return nullptr;
        p = skip_layout_ws(p + 1, e);
    }
}

}  // namespace

bool read_stored_point(json::Reader& r, TelemetryPoint& out) {
    if (r.peek_ws() == '{' && key_patterns().usable) {
        const std::size_t open = r.position();
        if (!r.enter()) return false;
        const std::string_view text = r.text();
        const char* const d = text.data();
        if (const char* end = read_plain_members(d + open + 1, d + text.size(), out)) {
            r.skip_to(static_cast<std::size_t>(end - d));
            r.leave();
            return true;
        }
        // Back to the opening brace and the former depth, so the record reader sees the point from
        // its start. Without the reset, members already stored by the quick pass could survive
        // into its result.
        r.skip_to(open);
        r.leave();
        out = TelemetryPoint{};
    }
    return json::read_record(r, stored_point_spec(), out);
}

}  // namespace corvanta::project
