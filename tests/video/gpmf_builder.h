/*
 * Builds GPMF byte streams in memory, so that tests can feed the parser payloads with known
 * contents. Each record goes through klv, which writes the header and the padding; nest wraps
 * finished records as the payload of a parent, so a stream is built from the inside out. The
 * sample helpers write scaled integers, which only become degrees and metres once divided by the
 * matching SCAL record, so that record goes in before the samples.
 */
#pragma once
// Hand-built GPMF payloads: key, type, struct size, big-endian repeat, payload padded to 4 bytes.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace corvanta::test::gpmf {

using Bytes = std::vector<std::uint8_t>;

inline void put_be(Bytes& b, std::uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The key needs four characters. Size and repeat are written as given and not compared with the
// payload, so a test can declare more than it holds.
inline Bytes klv(const char* key, char type, std::uint8_t struct_size, std::uint16_t repeat, const Bytes& payload) {
    Bytes b(key, key + 4);
    b.push_back(static_cast<std::uint8_t>(type));
    b.push_back(struct_size);
    put_be(b, repeat, 2);
    b.insert(b.end(), payload.begin(), payload.end());
    while (b.size() % 4) b.push_back(0);
    return b;
}

inline Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The length is counted in units of 4 bytes, which divides evenly because klv has padded each
// child. The 16-bit repeat limits a body to 65535 * 4 = 262,140 bytes.
inline Bytes nest(const char* key, std::initializer_list<Bytes> children) {
    Bytes body = concat(children);
    return klv(key, 0, 4, static_cast<std::uint16_t>(body.size() / 4), body);
}

inline Bytes i32s(std::initializer_list<std::int64_t> values) {
    Bytes b;
    for (auto v : values) put_be(b, static_cast<std::uint32_t>(static_cast<std::int32_t>(v)), 4);
    return b;
}

inline Bytes scal(std::initializer_list<std::int64_t> values) {
    return klv("SCAL", 'l', 4, static_cast<std::uint16_t>(values.size()), i32s(values));
}
inline Bytes gpsf(std::uint32_t fix) { return klv("GPSF", 'L', 4, 1, i32s({fix})); }
inline Bytes gpsp(std::uint16_t p) {
    Bytes b;
    put_be(b, p, 2);
    return klv("GPSP", 'S', 2, 1, b);
}
inline Bytes gpsu(const std::string& text) {
    return klv("GPSU", 'c', static_cast<std::uint8_t>(text.size()), 1, Bytes(text.begin(), text.end()));
}
// `repeat` samples at lat/lon (degrees x 1e7), altitude mm, speed mm/s.
inline Bytes gps5(std::uint16_t repeat, double lat, double lon, double speed_mps = 5.0) {
    Bytes b;
    for (int k = 0; k < repeat; ++k) {
        Bytes s = i32s({static_cast<std::int64_t>((lat + k * 1e-5) * 1e7), static_cast<std::int64_t>(lon * 1e7), 100000,
                        static_cast<std::int64_t>(speed_mps * 1000), 0});
        b.insert(b.end(), s.begin(), s.end());
    }
    return klv("GPS5", 'l', 20, repeat, b);
}
inline Bytes gps5_scale() { return scal({10000000, 10000000, 1000, 1000, 100}); }

// One GPS9 sample: days since 2000 and seconds of day as given, dop x 100, fix.
inline Bytes gps9(double lat, double lon, std::int32_t days, double seconds, std::uint16_t dop, std::uint16_t fix) {
    Bytes b = i32s({static_cast<std::int64_t>(lat * 1e7), static_cast<std::int64_t>(lon * 1e7), 100000, 5000, 0, days,
                    static_cast<std::int64_t>(seconds * 1000)});
    put_be(b, dop, 2);
    put_be(b, fix, 2);
    return klv("GPS9", '?', 32, 1, b);
}
inline Bytes gps9_scale() { return scal({10000000, 10000000, 1000, 1000, 100, 1, 1000, 100, 1}); }

}  // namespace corvanta::test::gpmf
