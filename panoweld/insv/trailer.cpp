/*
 * Reads the camera's records from the end of an open recording and turns them into one
 * ParsedRecording. read_trailer fetches the fixed-size footer, trailer_length checks its magic and
 * length, and a second read brings in the whole trailer for parse_trailer. That walks the records
 * from the footer back to the start and hands the payloads it knows to the three decoders above
 * it. Broken framing fails the whole parse, while a payload that cannot be decoded costs only its
 * own kind of data. Nothing is kept between calls.
 */
#include "panoweld/insv/trailer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <numbers>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/json/value.h"
#include "core/log.h"
#include "panoweld/insv/camera_metadata.h"

namespace panoweld::insv::trailer {

using corvanta::fail;
using corvanta::Result;

namespace {

// Numbers are put together byte by byte, so neither the host's byte order nor the pointer's
// alignment matters. The caller makes sure the bytes are there. Bytes 00 03 give 0x0300.
std::uint16_t u16_at(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t u32_at(const std::uint8_t* p) {
    // The bytes are widened before the shift, because a promoted int shifted by 24 could reach the
    // sign bit.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) | (static_cast<std::uint32_t>(p[2]) << 16) |
           (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint64_t u64_at(const std::uint8_t* p) {
    return static_cast<std::uint64_t>(u32_at(p)) | (static_cast<std::uint64_t>(u32_at(p + 4)) << 32);
}
double f64_at(const std::uint8_t* p) {
    const std::uint64_t bits = u64_at(p);
    double d;
    // Copying the bits reads them as a double without breaking the aliasing rules that a pointer
    // cast would.
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

std::string kind_name(std::uint16_t kind) { return fmt::format("0x{:04x}", kind); }

Result<corvanta::json::Value> metadata_of(std::span<const std::uint8_t> payload) {
    // The size is checked before any parsing, so an oversized record costs no more than this
    // comparison.
    if (payload.size() > kMaxMetadata)
        return fail(fmt::format("the camera metadata record holds {} bytes, more than {}", payload.size(), kMaxMetadata));
    return camera_metadata(payload);
}

Result<std::vector<InertialSample>> inertial_of(std::span<const std::uint8_t> payload) {
    // An empty payload passes and gives an empty list, which counts as success. 112 bytes give two
    // samples and 113 are refused whole.
    if (payload.size() % kInertialEntry != 0)
        return fail(fmt::format("the inertial record's {} bytes are not whole {}-byte samples", payload.size(), kInertialEntry));
    constexpr double kDegrees = 180.0 / std::numbers::pi;
    std::vector<InertialSample> out;
    out.reserve(payload.size() / kInertialEntry);
    for (std::size_t at = 0; at < payload.size(); at += kInertialEntry) {
        const std::uint8_t* p = payload.data() + at;
        InertialSample s;
        // A double holds whole milliseconds exactly up to 2^53, so the conversion loses nothing
        // for ordinary times.
        s.timestamp_ms = static_cast<double>(u64_at(p));
        // Acceleration is turned from g into m/s², so a camera at rest reads about 9.81 in length.
        s.accel = std::array<double, 3>{f64_at(p + 8) * kStandardGravity, f64_at(p + 16) * kStandardGravity,
                                        f64_at(p + 24) * kStandardGravity};
        // Turn rates go from rad/s to degrees per second: 1 rad/s becomes about 57.3.
        s.gyro = std::array<double, 3>{f64_at(p + 32) * kDegrees, f64_at(p + 40) * kDegrees, f64_at(p + 48) * kDegrees};
        out.push_back(s);
    }
    return out;
}

Result<std::vector<std::pair<double, double>>> exposures_of(std::span<const std::uint8_t> payload) {
    if (payload.size() % kExposureEntry != 0)
        return fail(fmt::format("the exposure record's {} bytes are not whole {}-byte entries", payload.size(), kExposureEntry));
    std::vector<std::pair<double, double>> out;
    out.reserve(payload.size() / kExposureEntry);
    for (std::size_t at = 0; at < payload.size(); at += kExposureEntry) {
        const std::uint8_t* p = payload.data() + at;
        // Only the frame time changes unit, from milliseconds to seconds (1500 becomes 1.5). The
        // exposure is already in seconds.
        out.emplace_back(static_cast<double>(u64_at(p)) / 1000.0, f64_at(p + 8));
    }
    return out;
}

// Reads at a given offset without moving the descriptor's own position, and succeeds only when the
// full count has arrived.
corvanta::Status read_exact(int fd, std::uint8_t* into, std::size_t count, std::uint64_t offset) {
    std::size_t got = 0;
    while (got < count) {
        // pread may return fewer bytes than asked for, so each pass continues where the last one
        // stopped.
        const ssize_t n = ::pread(fd, into + got, count - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(std::strerror(errno));
        // Zero means end of file. Without this exit, a file that shrank since its size was taken
        // would keep the loop running for ever.
        if (n == 0) return fail("the file ended while its trailer was read");
        got += static_cast<std::size_t>(n);
    }
    return corvanta::ok();
}

}  // namespace

Result<std::uint64_t> trailer_length(std::span<const std::uint8_t> footer, std::uint64_t file_size) {
    // The footer must have its exact size before the magic and length are read from fixed places
    // in it.
    if (footer.size() != kFooterSize || file_size < kFooterSize) return fail("the file is too short to hold a camera trailer");
    // The magic starts at byte 8, after the two u32 fields.
    const std::string_view magic(reinterpret_cast<const char*>(footer.data()) + 8, kMagic.size());
    if (magic != kMagic) return fail("no camera trailer at the end of the file");
    const std::uint64_t length = u32_at(footer.data());
    // The stated length includes the 40-byte footer, so 40 is the smallest valid value and means a
    // trailer with no records.
    if (length < kFooterSize) return fail(fmt::format("the camera trailer says it is {} bytes, less than its footer", length));
    // read_trailer subtracts this length from the file size, and the check keeps that unsigned
    // subtraction from wrapping.
    if (length > file_size)
        return fail(fmt::format("the camera trailer says it is {} bytes, but the file has only {}", length, file_size));
    // This bound holds before read_trailer allocates a buffer of the stated length.
    if (length > kMaxTrailer)
        return fail(fmt::format("the camera trailer says it is {} bytes, more than {}", length, kMaxTrailer));
    return length;
}

Result<ParsedRecording> parse_trailer(std::span<const std::uint8_t> trailer) {
    if (trailer.size() < kFooterSize) return fail("the file is too short to hold a camera trailer");
    ParsedRecording out;
    // This error is the starting value and stays unless an inertial record is met further down.
    out.inertial = fail("the camera trailer has no inertial record");
    std::vector<InertialSample> inertial;
    bool has_inertial = false;
    std::optional<corvanta::Error> motion_error;
    std::size_t end = trailer.size() - kFooterSize;  // records lie in [0, end)
    std::size_t records = 0;
    // `end` is the end of the record being read. With one 112-byte payload the trailer has 158
    // bytes: `end` starts at 118, the header sits at 112, the payload starts at 0 and the walk is
    // over.
    while (end > 0) {
        // A record with an empty payload takes only six bytes, so the trailer's size alone would
        // allow millions of passes.
        if (++records > kMaxRecords) return fail(fmt::format("the camera trailer has more than {} records", kMaxRecords));
        if (end < kRecordHeaderSize) return fail(fmt::format("the camera trailer's record {} is cut short", records));
        const std::uint8_t* header = trailer.data() + end - kRecordHeaderSize;
        const std::uint16_t kind = u16_at(header);
        const std::uint64_t length = u32_at(header + 2);
        const std::size_t payload_end = end - kRecordHeaderSize;
        // Comparing first keeps the subtraction for `start` from wrapping below zero.
        if (length > payload_end)
            return fail(fmt::format("the camera trailer's record {} ({}) says {} bytes, but only {} come before it", records,
                                    kind_name(kind), length, payload_end));
        const std::size_t start = payload_end - static_cast<std::size_t>(length);
        const auto payload = trailer.subspan(start, static_cast<std::size_t>(length));
        // `end` moves before the switch, so a `break` in any case simply goes on to the record
        // before this one.
        end = start;
        switch (kind) {
            case kMetadataRecord: {
                // Metadata this program cannot read leaves the motion and exposures usable (a
                // meta.json beside the recording may supply the calibration).
                auto meta = metadata_of(payload);
                if (!meta) {
                    corvanta::log::info("panoweld::insv", "camera metadata record skipped: {}", meta.error().message);
                    break;
                }
                ReaderSample s;
                s.metadata = std::move(*meta);
                out.samples.push_back(std::move(s));
                break;
            }
            case kInertialRecord: {
                // A torn motion record spoils the motion only: the calibration and the frame times
                // still serve, and a stitch without motion is levelled by hand.
                if (motion_error) break;
                auto samples = inertial_of(payload);
                if (!samples) {
                    corvanta::log::warn("panoweld::insv", "camera motion dropped: {}", samples.error().message);
                    // Once an error is kept, further inertial records are passed over undecoded,
                    // so the loss is logged once.
                    motion_error = samples.error();
                    break;
                }
                inertial.insert(inertial.end(), samples->begin(), samples->end());
                // The flag tells an inertial record with no samples, which is a valid empty
                // result, from having no such record.
                has_inertial = true;
                break;
            }
            case kExposureRecord: {
                // Torn exposures leave the frame times to the other records (or to none).
                auto exposures = exposures_of(payload);
                if (!exposures) {
                    corvanta::log::warn("panoweld::insv", "camera exposure record dropped: {}", exposures.error().message);
                    break;
                }
                ReaderSample s;
                s.exposures = std::move(*exposures);
                out.samples.push_back(std::move(s));
                break;
            }
            default: break;  // a kind this program has no use for
        }
    }
    // Walked from the end: put the records back in file order.
    std::reverse(out.samples.begin(), out.samples.end());
    // An error in one inertial record wins over samples that were gathered from others.
    if (motion_error)
        out.inertial = tl::unexpected(*motion_error);
    else if (has_inertial)
        out.inertial = std::move(inertial);
    return out;
}

Result<ParsedRecording> read_trailer(int fd, std::uint64_t file_size) {
    // Without this check the footer's offset, file size minus footer size, would wrap for a tiny
    // file.
    if (file_size < kFooterSize) return fail("the file is too short to hold a camera trailer");
    std::array<std::uint8_t, kFooterSize> footer{};
    if (auto s = read_exact(fd, footer.data(), footer.size(), file_size - kFooterSize); !s) return tl::unexpected(s.error());
    auto length = trailer_length(footer, file_size);
    if (!length) return tl::unexpected(length.error());
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(*length));
    // The footer is read again as part of the trailer, because parse_trailer expects it at the end
    // of its input and leaves it out of the walk.
    if (auto s = read_exact(fd, bytes.data(), bytes.size(), file_size - *length); !s) return tl::unexpected(s.error());
    return parse_trailer(bytes);
}

}  // namespace panoweld::insv::trailer
