/*
 * Builds a recording's trailer as a byte string in memory and appends it to a file. Samples or
 * metadata first become Records, trailer() then joins these with their headers and a footer, and
 * append() puts the result behind what the file already holds. Lengths are written as given,
 * without being checked against the payload, which is what lets a test make a broken trailer.
 * Integers and doubles in the trailer go low byte first, while the CBOR helpers write high byte
 * first, so the two sets of writers can't be swapped.
 */
#pragma once
// Writes the camera records a dual-lens recording carries at its end (layout in
// panoweld/insv/trailer.h), so tests can make synthetic recordings, good and broken.
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "panoweld/insv/trailer.h"

namespace corvanta::test::insv_trailer {

struct Record {
    std::uint16_t kind = 0;
    std::string payload;
    // Replaces only the number in the record's header; the payload is still written whole.
    std::optional<std::uint32_t> declared_size;  // a lying length, for broken trailers
};

struct Motion {
    std::uint64_t ms = 0;
    std::array<double, 3> accel_g{};
    std::array<double, 3> gyro_rad_s{};
};

struct Exposure {
    std::uint64_t ms = 0;
    double seconds = 0;
};

// Low byte first whatever the host's order: 0x1234 becomes 34 12.
inline void put_u16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}
inline void put_u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
inline void put_u64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
inline void put_f64(std::string& out, double d) {
    std::uint64_t bits;
    // Copies the bit pattern, since a cast would convert the number instead: 1.0 is
    // 0x3FF0000000000000 and ends in the bytes F0 3F.
    std::memcpy(&bits, &d, sizeof bits);
    put_u64(out, bits);
}

inline Record metadata(std::string json) { return {panoweld::insv::trailer::kMetadataRecord, std::move(json), {}}; }

// The binary form of the metadata record: a CBOR map (RFC 8949), built item by item.
namespace cbor {
// The first byte holds the major type in its top three bits and, below them, either n itself
// (under 24) or a code from 24 to 27 for 1, 2, 4 or 8 bytes that follow. The shortest form is
// chosen: head(3, 5) is 65, and head(0, 500) is 19 01 F4.
inline std::string head(int major, std::uint64_t n) {
    std::string out;
    const auto initial = [&](int info) { out.push_back(static_cast<char>((major << 5) | info)); };
    const auto bytes = [&](int count) {
        for (int i = count - 1; i >= 0; --i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xff));
    };
    if (n < 24)
        initial(static_cast<int>(n));
    else if (n <= 0xff)
        initial(24), bytes(1);
    else if (n <= 0xffff)
        initial(25), bytes(2);
    else if (n <= 0xffffffffull)
        initial(26), bytes(4);
    else
        initial(27), bytes(8);
    return out;
}
inline std::string uint(std::uint64_t v) { return head(0, v); }
// The argument is one less than the magnitude: 0 encodes -1, and 9 encodes -10 as the byte 29.
inline std::string negative(std::uint64_t minus_one_minus) { return head(1, minus_one_minus); }  // -1 - n
inline std::string text(const std::string& s) { return head(3, s.size()) + s; }
inline std::string f64(double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    // 0xfb is major type 7 with code 27, which announces an eight-byte double.
    std::string out(1, static_cast<char>(0xfb));
    for (int i = 7; i >= 0; --i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xff));
    return out;
}
inline std::string array(const std::vector<std::string>& items) {
    std::string out = head(4, items.size());
    for (const auto& i : items) out += i;
    return out;
}
// Keys are plain text and get encoded here, but values must already be encoded items. Order and
// duplicates are kept as given. One entry "a" with uint(1) gives A1 61 61 01.
inline std::string map(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string out = head(5, entries.size());
    for (const auto& [k, v] : entries) out += text(k) + v;
    return out;
}
}  // namespace cbor

// Each sample takes 56 bytes: the time in 8, then three accelerations and three rates of 8 each.
// No count is stored, so the number of samples follows from the payload's length.
inline Record inertial(const std::vector<Motion>& samples) {
    Record r{panoweld::insv::trailer::kInertialRecord, {}, {}};
    for (const auto& s : samples) {
        put_u64(r.payload, s.ms);
        for (double v : s.accel_g) put_f64(r.payload, v);
        for (double v : s.gyro_rad_s) put_f64(r.payload, v);
    }
    return r;
}

// Each frame takes 16 bytes, 8 for the time and 8 for the exposure; an empty list gives a record
// with an empty payload.
inline Record exposures(const std::vector<Exposure>& frames) {
    Record r{panoweld::insv::trailer::kExposureRecord, {}, {}};
    for (const auto& f : frames) {
        put_u64(r.payload, f.ms);
        put_f64(r.payload, f.seconds);
    }
    return r;
}

// The records in file order, each followed by its header, then the footer. `declared_length`
// replaces the true trailer length in the footer.
inline std::string trailer(const std::vector<Record>& records, std::optional<std::uint32_t> declared_length = {}) {
    std::string out;
    for (const auto& r : records) {
        out += r.payload;
        // The six-byte header goes behind its payload, so the records can be walked backwards from
        // the footer.
        put_u16(out, r.kind);
        put_u32(out, r.declared_size.value_or(static_cast<std::uint32_t>(r.payload.size())));
    }
    // The length counts the footer too, which is not yet in `out`: payloads of 10 and 20 bytes
    // make 16 + 26 = 42, plus kFooterSize.
    put_u32(out, declared_length.value_or(static_cast<std::uint32_t>(out.size() + panoweld::insv::trailer::kFooterSize)));
    put_u32(out, 3);
    out += panoweld::insv::trailer::kMagic;
    return out;
}

inline void append(const std::filesystem::path& file, const std::string& bytes) {
    // Binary mode keeps newline bytes unchanged, and the temporary stream closes at the end of the
    // statement, so the file can be reopened right after the call.
    std::ofstream(file, std::ios::binary | std::ios::app) << bytes;
}

}  // namespace corvanta::test::insv_trailer
