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
    std::memcpy(&bits, &d, sizeof bits);
    put_u64(out, bits);
}

inline Record metadata(std::string json) { return {panoweld::insv::trailer::kMetadataRecord, std::move(json), {}}; }

inline Record inertial(const std::vector<Motion>& samples) {
    Record r{panoweld::insv::trailer::kInertialRecord, {}, {}};
    for (const auto& s : samples) {
        put_u64(r.payload, s.ms);
        for (double v : s.accel_g) put_f64(r.payload, v);
        for (double v : s.gyro_rad_s) put_f64(r.payload, v);
    }
    return r;
}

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
        put_u16(out, r.kind);
        put_u32(out, r.declared_size.value_or(static_cast<std::uint32_t>(r.payload.size())));
    }
    put_u32(out, declared_length.value_or(static_cast<std::uint32_t>(out.size() + panoweld::insv::trailer::kFooterSize)));
    put_u32(out, 3);
    out += panoweld::insv::trailer::kMagic;
    return out;
}

inline void append(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::app) << bytes;
}

}  // namespace corvanta::test::insv_trailer
