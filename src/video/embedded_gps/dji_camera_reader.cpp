/*
 * Finds the DJI metadata track of an MP4 file and decodes each of its samples into camera
 * telemetry. The top-level boxes are walked on disk by their headers until the movie box turns up;
 * that box is loaded whole, and its tracks are searched in memory for one in the djmd format. The
 * sample tables of that track become a list of file offsets and sizes, and each sample is then
 * read from the file and decoded as a protobuf record. Sizes and counts taken from the file are
 * checked against the enclosing box or file before they are used to index or allocate.
 */
#include "video/embedded_gps/dji_camera_reader.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <span>
#include <string_view>
#include <unistd.h>

#include "core/text_helpers.h"

namespace corvanta::video::embedded_gps::dji_mp4 {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Big-endian, as MP4 stores its integers: bytes 00 00 01 02 read as 258. The caller must have
// checked that four bytes are there. The casts come before the shifts because a byte promotes to
// int, where a shift by 24 could reach the sign bit.
std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
std::uint64_t be64(const std::uint8_t* p) { return std::uint64_t(be32(p)) << 32 | be32(p + 4); }

// Offsets count from the start of whatever was parsed: the file for the box found at top level,
// the loaded movie box for those found by box_in.
struct Box {
    std::string type;
    std::uint64_t start = 0, body = 0, end = 0;  // offsets: header, payload, one past the end
};

// The box at `at` within [at, limit) of a buffer, or none when its header or size does not fit.
std::optional<Box> box_in(Bytes data, std::uint64_t at, std::uint64_t limit) {
    if (limit > data.size() || at + 8 > limit) return std::nullopt;
    std::uint64_t size = be32(data.data() + at);
    Box b{std::string(reinterpret_cast<const char*>(data.data() + at + 4), 4), at, at + 8, 0};
    // A 32-bit size of 1 means the real size follows the type as 64 bits, which moves the payload
    // from 8 to 16 bytes in; a size of 0 means the box runs to the limit.
    if (size == 1) {
        if (at + 16 > limit) return std::nullopt;
        size = be64(data.data() + at + 8);
        b.body = at + 16;
    } else if (size == 0) {
        size = limit - at;
    }
    // A size smaller than the header is refused, so the end lies past the start and a walk from
    // box to box moves forward. Comparing with limit - at, not adding to at, keeps a huge 64-bit
    // size from wrapping.
    if (size < b.body - at || size > limit - at) return std::nullopt;
    b.end = at + size;
    return b;
}

// Returns the first match among the direct children, starting skip bytes into the payload. A box
// that does not fit ends the search with none, since the next one cannot be located without its
// size.
std::optional<Box> child(Bytes data, const Box& parent, std::string_view type, std::uint64_t skip = 0) {
    for (std::uint64_t at = parent.body + skip; at < parent.end;) {
        auto b = box_in(data, at, parent.end);
        if (!b) return std::nullopt;
        if (b->type == type) return b;
        at = b->end;
    }
    return std::nullopt;
}

// A place in the file itself, not in the loaded movie box: chunk offsets count from the file's
// first byte.
struct Sample {
    std::uint64_t offset = 0, size = 0;
};

// The samples of the track's sample tables, in order; an error names the table that does not add up.
Result<std::vector<Sample>> track_samples(Bytes moov, const Box& stbl, std::uint64_t file_size) {
    const auto stsz = child(moov, stbl, "stsz"), stsc = child(moov, stbl, "stsc");
    auto stco = child(moov, stbl, "stco");
    const bool wide = !stco;
    if (wide) stco = child(moov, stbl, "co64");
    if (!stsz || !stsc || !stco) return fail("the metadata track has no complete sample tables");
    // Dividing the room left by the entry size avoids the overflow that count * entry could bring,
    // and the header test comes first so that the subtraction cannot wrap.
    const auto fits = [](const Box& b, std::uint64_t header, std::uint64_t count, std::uint64_t entry) {
        return b.end - b.body >= header && count <= (b.end - b.body - header) / entry;
    };
    if (stsz->end - stsz->body < 12) return fail("the sample size table is cut short");
    const std::uint64_t uniform = be32(moov.data() + stsz->body + 4), count = be32(moov.data() + stsz->body + 8);
    // With a uniform size the table has no entries to hold the count against, so this cap is what
    // bounds the reserve below.
    if (count > kMaxDjmdSamples) return fail(fmt::format("the metadata track declares {} samples", count));
    if (uniform == 0 && !fits(*stsz, 12, count, 4)) return fail("the sample size table is cut short");
    if (stsc->end - stsc->body < 8 || stco->end - stco->body < 8) return fail("the chunk tables are cut short");
    const std::uint64_t runs = be32(moov.data() + stsc->body + 4), chunks = be32(moov.data() + stco->body + 4);
    if (!fits(*stsc, 8, runs, 12) || !fits(*stco, 8, chunks, wide ? 8 : 4)) return fail("the chunk tables are cut short");

    std::vector<Sample> out;
    out.reserve(static_cast<std::size_t>(count));
    std::uint64_t run = 0, total = 0;
    // Chunk numbers start at 1, as in the sample-to-chunk table. A run gives the first chunk it
    // applies to and the samples per chunk, and holds until the next run begins: with runs (1, 3)
    // and (5, 1), chunks 1 to 4 hold three samples each and chunk 5 holds one.
    for (std::uint64_t chunk = 1; chunk <= chunks && out.size() < count; ++chunk) {
        while (run + 1 < runs && be32(moov.data() + stsc->body + 8 + (run + 1) * 12) <= chunk) ++run;
        if (runs == 0) return fail("the sample-to-chunk table is empty");
        const std::uint64_t per_chunk = be32(moov.data() + stsc->body + 8 + run * 12 + 4);
        const std::uint8_t* entry = moov.data() + stco->body + 8 + (chunk - 1) * (wide ? 8 : 4);
        // Only a chunk's first sample has a stored offset; the others follow it back to back, so
        // the offset grows by each size.
        std::uint64_t offset = wide ? be64(entry) : be32(entry);
        for (std::uint64_t i = 0; i < per_chunk && out.size() < count; ++i) {
            const std::uint64_t size = uniform ? uniform : be32(moov.data() + stsz->body + 12 + out.size() * 4);
            if (size > kMaxDjmdSampleBytes) return fail(fmt::format("a metadata sample says it holds {} bytes", size));
            // The offset is tested first because file_size - offset would wrap for one past the
            // end.
            if (offset > file_size || size > file_size - offset) return fail("a metadata sample lies past the end of the file");
            // Samples of one track do not share bytes: together they fit the file, or the reads never end.
            if ((total += size) > file_size) return fail("the metadata samples declare more bytes than the file holds");
            out.push_back({offset, size});
            offset += size;
        }
    }
    return out;
}

// ---- protobuf fields of a record ----

std::optional<std::string> text_field(Bytes message, std::uint32_t number) {
    auto f = find_protobuf_field(message, number);
    if (!f || f->wire_type != 2) return std::nullopt;
    const std::string_view s(reinterpret_cast<const char*>(f->bytes.data()), f->bytes.size());
    // Text that the UTF-8 clean-up would alter is dropped, not repaired.
    if (utf8_lossy(s) != s) return std::nullopt;
    return std::string(s);
}

std::optional<std::uint64_t> varint_field(Bytes message, std::uint32_t number) {
    auto f = find_protobuf_field(message, number);
    if (!f || f->wire_type != 0) return std::nullopt;
    return f->varint;
}

std::optional<double> double_field(Bytes message, std::uint32_t number) {
    auto f = find_protobuf_field(message, number);
    if (!f || f->wire_type != 1) return std::nullopt;
    double d;
    // The field reader hands over the eight bytes of a fixed 64-bit field as an integer; copying
    // the bits, not converting the value, gives the double back.
    std::memcpy(&d, &f->varint, sizeof d);
    return d;
}

// A single-precision field as the decimal the camera meant (29.97f reads as 29.97).
std::optional<double> float_field(Bytes message, std::uint32_t number) {
    auto f = find_protobuf_field(message, number);
    if (!f || f->wire_type != 5) return std::nullopt;
    const auto bits = static_cast<std::uint32_t>(f->varint);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) return static_cast<double>(v);
    char buf[64];
    // Without a precision, to_chars writes the shortest decimal that reads back as the same float.
    // Parsing that as a double gives 29.97, where widening the float directly would give
    // 29.9699993.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    double d = v;
    if (ec == std::errc()) std::from_chars(buf, end, d);
    return d;
}

// Every field with that number, in order (a repeated field).
std::size_t count_fields(Bytes message, std::uint32_t number) {
    std::size_t n = 0;
    for (Bytes rest = message; !rest.empty();) {
        auto f = find_protobuf_field(rest, number);
        if (!f) break;
        ++n;
        if (f->wire_type != 2) break;  // only nested messages repeat here
        // The search resumes just past the payload found, which relies on the field's bytes being
        // a view into rest.
        const auto consumed = static_cast<std::size_t>(f->bytes.data() + f->bytes.size() - rest.data());
        rest = rest.subspan(consumed);
    }
    return n;
}

json::Value clip_metadata(Bytes clip) {
    json::Value meta = json::Value::object();
    if (auto header = message_at(clip, {1})) {
        json::Value h = json::Value::object();
        const char* names[] = {"proto_file_name", "product_name", "product_proto_version", "library_proto_version",
                               "product_firmware_version"};
        for (std::uint32_t i = 0; i < 5; ++i)
            if (auto t = text_field(*header, i + 1)) h.set(names[i], *t);
        meta.set("clip_meta_header", std::move(h));
    }
    // A message that is present but lacks its value still sets an empty object under outer; an
    // absent message sets no key.
    const auto nested = [&](std::uint32_t number, const char* outer, const char* inner, bool is_float) {
        auto m = message_at(clip, {number});
        if (!m) return;
        json::Value v = json::Value::object();
        if (is_float) {
            if (auto f = float_field(*m, 1)) v.set(inner, *f);
        } else if (auto n = varint_field(*m, 1)) {
            v.set(inner, *n);
        }
        meta.set(outer, std::move(v));
    };
    nested(3, "sensor_fps", "sensor_frame_rate", true);
    nested(4, "imu_sampling_rate", "imu_sampling_rate", false);
    nested(5, "digital_focal_length", "focal_length", true);
    nested(6, "eis_status", "status", false);
    return meta;
}

// Position, coordinates and time are required, and without one of them there is no record.
// Altitude, fix and velocity are optional.
std::optional<GpsRecord> gps_record(Bytes gnss) {
    auto position = message_at(gnss, {2});
    if (!position) return std::nullopt;
    auto coords = message_at(*position, {1});
    const auto time_ms = varint_field(*position, 7);
    if (!coords || !time_ms) return std::nullopt;
    auto lat = double_field(*coords, 2), lon = double_field(*coords, 3);
    if (!lat || !lon) return std::nullopt;
    GpsRecord r;
    r.latitude = *lat;
    r.longitude = *lon;
    r.unix_time = static_cast<double>(*time_ms) / 1000.0;
    // Millimetres to metres. The cast to signed restores heights below zero, which a varint
    // carries in two's complement: -1500 becomes -1.5.
    if (auto alt = varint_field(*position, 2)) r.altitude_m = static_cast<double>(static_cast<std::int64_t>(*alt)) / 1000.0;
    const auto fix = varint_field(*position, 5);
    // A missing fix field counts as acquired; only an explicit 0 does not.
    r.acquired = !fix || *fix != 0;
    r.track_deg = -1;  // no heading unless the camera moves
    if (auto velocity = message_at(gnss, {3})) {
        const double vn = float_field(*velocity, 1).value_or(0), ve = float_field(*velocity, 2).value_or(0);
        const double speed = std::hypot(vn, ve);
        r.speed_kmh = speed * 3.6;
        // At 0.5 m/s or slower the heading stays -1 while the speed is still kept. Above it, the
        // angle runs clockwise from north within 0 to 360: north 0 and east -5 give 18 km/h and
        // -90, stored as 270.
        if (speed > 0.5) {
            double track = std::atan2(ve, vn) * 180.0 / M_PI;
            if (track < 0) track += 360.0;
            r.track_deg = track;
        }
    }
    return r;
}

// The model is shared across the calls for one file, and the first sample that names it wins.
CameraSample decode_sample(Bytes record, std::optional<std::string>& model) {
    CameraSample s;
    if (auto clip = message_at(record, {1})) {
        s.metadata = clip_metadata(*clip);
        if (auto m = text_field(*clip, 2); m && !model) model = *m;
        s.lens_profile = message_at(*clip, {7}).has_value();
    }
    if (auto frame = message_at(record, {3})) {
        if (auto gnss = message_at(*frame, {4})) {
            std::vector<GpsRecord> records;
            if (auto r = gps_record(*gnss)) records.push_back(*r);
            // Assigned even when the record did not decode, so a GPS message without a usable
            // position leaves an empty list, unlike a frame with no GPS message.
            s.gps = std::move(records);
        }
        if (auto attitude = message_at(*frame, {5})) s.quaternions = count_fields(*attitude, 1);
    }
    return s;
}

// pread may return fewer bytes than asked, so it is repeated until n have arrived. An interrupted
// call is retried; end of file before n counts as failure. The descriptor's own position is not
// moved.
bool read_at(int fd, std::uint64_t at, std::uint8_t* out, std::uint64_t n) {
    for (std::uint64_t done = 0; done < n;) {
        const ssize_t r = ::pread(fd, out + done, static_cast<std::size_t>(n - done), static_cast<off_t>(at + done));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        done += static_cast<std::uint64_t>(r);
    }
    return true;
}

}  // namespace

Result<CameraTelemetryFile> read_camera_telemetry(int fd, std::uint64_t size, const std::string& name) {
    // The top-level boxes: only their headers are read until the movie box is found.
    std::optional<Box> moov_at;
    for (std::uint64_t at = 0; at + 8 <= size;) {
        std::uint8_t header[16];
        // The last box may have fewer than 16 bytes left. If it announces a 64-bit size it cannot
        // hold, its size is set to 0 and the check below refuses it.
        const std::uint64_t want = std::min<std::uint64_t>(16, size - at);
        if (!read_at(fd, at, header, want)) return fail(fmt::format("{}: the file could not be read", name));
        std::uint64_t box_size = be32(header);
        if (box_size == 1)
            box_size = want == 16 ? be64(header + 8) : 0;
        else if (box_size == 0)
            box_size = size - at;
        if (box_size < 8 || box_size > size - at)
            return fail(fmt::format("{}: a top-level box runs past the end of the file", name));
        const std::string type(reinterpret_cast<const char*>(header + 4), 4);
        if (type == "moov") {
            moov_at = Box{type, at, at + (be32(header) == 1 ? 16 : 8), at + box_size};
            break;
        }
        at += box_size;
    }
    if (!moov_at) return fail(fmt::format("{}: no movie box, so no DJI metadata track", name));
    // Checked before the buffer is allocated, as the size comes from the file.
    if (moov_at->end - moov_at->start > kMaxMoovBytes)
        return fail(
            fmt::format("{}: the movie box holds {} bytes, more than {}", name, moov_at->end - moov_at->start, kMaxMoovBytes));
    std::vector<std::uint8_t> moov_bytes(static_cast<std::size_t>(moov_at->end - moov_at->start));
    if (!read_at(fd, moov_at->start, moov_bytes.data(), moov_bytes.size()))
        return fail(fmt::format("{}: the movie box could not be read", name));
    const Bytes moov(moov_bytes);
    // The same box with offsets counted from the buffer's start, which still includes the header:
    // the payload begins at 8, or at 16 after a 64-bit size.
    const Box root{"moov", 0, moov_at->body - moov_at->start, moov_bytes.size()};

    for (std::uint64_t skip = 0;;) {
        auto trak = child(moov, root, "trak", skip);
        if (!trak) break;
        // Counted from the payload's start, as child expects: with the payload at 8 and a track
        // ending at 400, skip is 392 and the next search begins at 400.
        skip = trak->end - root.body;
        auto mdia = child(moov, *trak, "mdia");
        auto minf = mdia ? child(moov, *mdia, "minf") : std::nullopt;
        auto stbl = minf ? child(moov, *minf, "stbl") : std::nullopt;
        auto stsd = stbl ? child(moov, *stbl, "stsd") : std::nullopt;
        // The sample description's first entry names the track's format.
        if (!stsd || stsd->end - stsd->body < 16) continue;
        // The payload holds version and flags, the entry count and the first entry's size, four
        // bytes each, then the format's four characters.
        if (std::string_view(reinterpret_cast<const char*>(moov.data() + stsd->body + 12), 4) != "djmd") continue;

        // The first djmd track decides the result: bad tables or an unreadable sample fail the
        // whole read, and no later track is tried.
        auto samples = track_samples(moov, *stbl, size);
        if (!samples) return fail(fmt::format("{}: {}", name, samples.error().message));
        CameraTelemetryFile file;
        file.camera_type = "dji";
        std::vector<CameraSample> decoded;
        decoded.reserve(samples->size());
        // Reused for each sample, so nothing decoded may keep a view into it; text_field returns
        // strings of its own.
        std::vector<std::uint8_t> buffer;
        for (const auto& s : *samples) {
            buffer.resize(static_cast<std::size_t>(s.size));
            if (!read_at(fd, s.offset, buffer.data(), s.size))
                return fail(fmt::format("{}: a metadata sample could not be read", name));
            decoded.push_back(decode_sample(buffer, file.camera_model));
        }
        file.samples = std::move(decoded);
        return file;
    }
    return fail(fmt::format("{}: no DJI metadata (djmd) track", name));
}

}  // namespace corvanta::video::embedded_gps::dji_mp4
