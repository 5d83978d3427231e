// Writes the demo project's ride as a FIT activity, the file a bike computer records, so the editor
// reads it back as it reads any ride:
//   make_demo_ride OUT.fit START_UNIX_SECONDS SECONDS
// A rider at about 30 km/h on a gentle loop, climbing and dropping a little, with heart rate,
// cadence and power: every gauge of the default layouts has something to show. Speed, distance
// and grade are recorded with every point, from the first one on (a GPX ride only gets them
// between two points, so its first instant would show none).
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "telemetry/importers/fit_decoder.h"
#include "telemetry/importers/fit_profile.h"

namespace {

namespace bt = corvanta::telemetry::fit::base_type;
namespace mesg = corvanta::telemetry::fit::mesg_num;

constexpr long long kFitEpoch = 631'065'600;  // 1989-12-31T00:00:00Z in Unix seconds

bool read_int(std::string_view text, long long& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size();
}

// Little-endian FIT messages: one definition per message kind, then its data.
class FitWriter {
public:
    struct Field {
        std::uint8_t number, size, base;
    };

    void define(std::uint8_t local, std::uint16_t global, const std::vector<Field>& fields) {
        data_ += static_cast<char>(0x40 | local);
        data_ += '\0';  // reserved
        data_ += '\0';  // little-endian
        put(global, 2);
        data_ += static_cast<char>(fields.size());
        for (const Field& f : fields) {
            data_ += static_cast<char>(f.number);
            data_ += static_cast<char>(f.size);
            data_ += static_cast<char>(f.base);
        }
        sizes_[local] = fields;
    }
    // The values in the definition's order, each written in its field's size.
    void data(std::uint8_t local, const std::vector<std::int64_t>& values) {
        data_ += static_cast<char>(local);
        for (std::size_t i = 0; i < values.size(); ++i) put(static_cast<std::uint64_t>(values[i]), sizes_[local][i].size);
    }
    // The 14-byte header with its CRC, the messages and the file's CRC.
    [[nodiscard]] std::string finish() const {
        std::string out;
        out += static_cast<char>(14);
        out += static_cast<char>(0x20);  // protocol 2.0
        append(out, 2132, 2);            // profile 21.32
        append(out, data_.size(), 4);
        out += ".FIT";
        append(out, corvanta::telemetry::fit::crc16(out), 2);
        out += data_;
        append(out, corvanta::telemetry::fit::crc16(out), 2);
        return out;
    }

private:
    static void append(std::string& out, std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    void put(std::uint64_t v, int bytes) { append(data_, v, bytes); }

    std::string data_;
    std::vector<Field> sizes_[16];
};

std::int64_t semicircles(double degrees) { return std::llround(degrees * 2147483648.0 / 180.0); }

std::string demo_ride(long long start, long long seconds) {
    constexpr double kPi = std::numbers::pi;
    constexpr double kCentreLat = 46.2044, kCentreLon = 6.1432, kRadiusM = 900.0, kSpeed = 8.3;
    const double metres_per_degree_lat = 111'320.0;
    const double metres_per_degree_lon = metres_per_degree_lat * std::cos(kCentreLat * kPi / 180.0);
    const std::int64_t t0 = start - kFitEpoch;

    FitWriter fit;
    fit.define(0, mesg::kFileId, {{0, 1, bt::kEnum}, {1, 2, bt::kUInt16}, {4, 4, bt::kUInt32}});
    fit.data(0, {4 /* activity */, 255 /* development */, t0});
    fit.define(1, mesg::kRecord,
               {{253, 4, bt::kUInt32},
                {0, 4, bt::kSInt32},
                {1, 4, bt::kSInt32},
                {78, 4, bt::kUInt32},
                {5, 4, bt::kUInt32},
                {73, 4, bt::kUInt32},
                {9, 2, bt::kSInt16},
                {3, 1, bt::kUInt8},
                {4, 1, bt::kUInt8},
                {7, 2, bt::kUInt16}});
    double distance = 0;
    for (long long i = 0; i < seconds; ++i) {
        const double t = static_cast<double>(i);
        const double speed = kSpeed + 0.8 * std::sin(t / 7.0);
        distance = kSpeed * t + 0.8 * 7.0 * (1.0 - std::cos(t / 7.0));  // the speed's integral
        const double angle = distance / kRadiusM;                       // radians round the loop
        const double latitude = kCentreLat + kRadiusM * std::sin(angle) / metres_per_degree_lat;
        const double longitude = kCentreLon + kRadiusM * (1.0 - std::cos(angle)) / metres_per_degree_lon;
        const double elevation = 380.0 + 12.0 * std::sin(t / 23.0);
        const double grade = 12.0 / 23.0 * std::cos(t / 23.0) / speed * 100.0;  // rise over run, in per cent
        fit.data(1, {t0 + i, semicircles(latitude), semicircles(longitude), std::llround((elevation + 500.0) * 5.0),
                     std::llround(distance * 100.0), std::llround(speed * 1000.0), std::llround(grade * 100.0),
                     std::lround(132.0 + 10.0 * std::sin(t / 17.0) + t * 0.1), std::lround(88.0 + 4.0 * std::sin(t / 5.0)),
                     std::lround(215.0 + 45.0 * std::sin(t / 9.0))});
    }
    fit.define(2, mesg::kSession, {{253, 4, bt::kUInt32}, {2, 4, bt::kUInt32}, {5, 1, bt::kEnum}, {9, 4, bt::kUInt32}});
    fit.data(2, {t0 + seconds - 1, t0, 2 /* cycling */, std::llround(distance * 100.0)});
    return fit.finish();
}

}  // namespace

int main(int argc, char** argv) {
    long long start = 0, seconds = 0;
    if (argc != 4 || !read_int(argv[2], start) || !read_int(argv[3], seconds) || seconds <= 0 || start < kFitEpoch) {
        std::fprintf(stderr, "usage: make_demo_ride OUT.fit START_UNIX_SECONDS SECONDS\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << demo_ride(start, seconds);
    if (!out.flush()) {
        std::fprintf(stderr, "make_demo_ride: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
