#include "video/metadata/sample_tables.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "core/regular_file.h"

namespace corvanta::video {
namespace {

using Bytes = std::span<const std::uint8_t>;

std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }
std::uint32_t be32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}
std::uint64_t be64(const std::uint8_t* p) { return static_cast<std::uint64_t>(be32(p)) << 32 | be32(p + 4); }

std::uint64_t times(std::uint64_t a, std::uint64_t b) {
    std::uint64_t out = 0;
    return __builtin_mul_overflow(a, b, &out) ? UINT64_MAX : out;
}

// A type as the refusal names it: its four bytes, with '?' for those that are no letter.
std::string printable(std::string_view type) {
    std::string out(type);
    for (char& c : out)
        if (c < 0x20 || c > 0x7e) c = '?';
    return out;
}

Status refuse(std::string_view type, std::string what) {
    return fail(fmt::format("The file's {} box {}: it cannot be read as a video", printable(type), what));
}

template <std::size_t N>
bool one_of(std::string_view type, const std::array<std::string_view, N>& types) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

// Boxes whose payload is a list of boxes, as FFmpeg reads them.
constexpr std::array<std::string_view, 19> kContainers = {"moov", "trak", "mdia", "minf", "stbl", "dinf", "edts",
                                                          "mvex", "moof", "traf", "udta", "mfra", "tref", "clip",
                                                          "matt", "sinf", "schi", "wave", "ilst"};
// Tables FFmpeg allocates for by their declared counts.
constexpr std::array<std::string_view, 16> kTables = {"stsz", "stz2", "stco", "co64", "stss", "stps", "stts", "ctts",
                                                      "stsc", "elst", "sbgp", "dref", "trun", "senc", "stsd", "cmov"};
// Boxes FFmpeg reads into memory of the size they claim (extra codec data, XMP, brands): at the
// top level nothing else bounds that size.
constexpr std::array<std::string_view, 23> kSizedLeaves = {"uuid", "ftyp", "styp", "glbl", "avcC", "hvcC", "av1C", "strf",
                                                           "esds", "alac", "dfLa", "dOps", "jp2h", "SMI ", "avss", "ARES",
                                                           "CINE", "sdtp", "pssh", "kind", "sidx", "emsg", "XMP_"};

// Where the walk reads the file: all of it in memory, or a descriptor read in pieces.
class Source {
public:
    virtual ~Source() = default;
    [[nodiscard]] virtual std::uint64_t size() const = 0;
    [[nodiscard]] virtual bool read(std::uint64_t at, std::uint8_t* out, std::size_t n) const = 0;
};

class MemorySource final : public Source {
public:
    explicit MemorySource(Bytes file) : file_(file) {}
    std::uint64_t size() const override { return file_.size(); }
    bool read(std::uint64_t at, std::uint8_t* out, std::size_t n) const override {
        if (at > file_.size() || n > file_.size() - at) return false;
        std::memcpy(out, file_.data() + at, n);
        return true;
    }

private:
    Bytes file_;
};

class FileSource final : public Source {
public:
    FileSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    std::uint64_t size() const override { return size_; }
    bool read(std::uint64_t at, std::uint8_t* out, std::size_t n) const override {
        for (std::size_t done = 0; done < n;) {
            const ssize_t r = ::pread(fd_, out + done, n - done, static_cast<off_t>(at + done));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return false;
            done += static_cast<std::size_t>(r);
        }
        return true;
    }

private:
    int fd_;
    std::uint64_t size_;
};

struct Box {
    std::string_view type;
    std::uint64_t at = 0;  // its header's offset in the bytes that hold it
    std::uint64_t header = 8;
    std::uint64_t size = 0;  // with the header
    [[nodiscard]] std::uint64_t body() const { return at + header; }
    [[nodiscard]] std::uint64_t end() const { return at + size; }
};

enum class Fit { Whole, Cut, Overrun };

// The box whose header starts `head` (`have` bytes of it at hand), at `at` of a parent ending at
// `end`. Cut: its header does not fit or its size is below it, where FFmpeg stops reading the
// parent. Overrun: it claims more than the parent holds.
Fit header_at(const std::uint8_t* head, std::uint64_t have, std::uint64_t at, std::uint64_t end, Box& box) {
    if (end - at < 8 || have < 8) return Fit::Cut;
    box.type = {reinterpret_cast<const char*>(head + 4), 4};
    box.at = at;
    box.size = be32(head);
    box.header = 8;
    if (box.size == 1) {
        if (end - at < 16 || have < 16) return Fit::Cut;
        box.size = be64(head + 8);
        box.header = 16;
    } else if (box.size == 0) {
        box.size = end - at;
    }
    if (box.size < box.header) return Fit::Cut;
    return box.size <= end - at ? Fit::Whole : Fit::Overrun;
}

// The most one track's tables declare. A track may hold a kind of table twice: FFmpeg keeps the
// first that has entries and warns about the rest, so every copy is held to the file.
struct Track {
    std::uint64_t by_sizes = 0;        // bytes the sample size tables take at least
    std::uint64_t chunks = 0;          // the chunk offset tables
    std::uint64_t most_per_chunk = 0;  // the sample-to-chunk tables' largest run
};

class Walker {
public:
    explicit Walker(const Source& source) : source_(source), file_bytes_(source.size()) {}

    Status file() {
        std::uint64_t boxes = 0;
        for (std::uint64_t at = 0; file_bytes_ - at >= 8;) {
            if (++boxes > kMaxTopLevelBoxes)
                return fail(
                    fmt::format("The file holds more than {} top-level boxes: it cannot be read as a video", kMaxTopLevelBoxes));
            std::uint8_t head[24];
            const std::uint64_t have = std::min<std::uint64_t>(sizeof head, file_bytes_ - at);
            if (!source_.read(at, head, have)) return ok();  // FFmpeg reports what it cannot read
            Box b;
            const Fit fit = header_at(head, have, at, file_bytes_, b);
            if (fit == Fit::Cut) return ok();  // where FFmpeg stops reading the file's boxes too
            const bool movie = is_movie(b, head, have);
            const bool walked =
                movie || one_of(b.type, kContainers) || one_of(b.type, kTables) || b.type == "trak" || b.type == "meta";
            if (fit == Fit::Overrun) {
                // Media data cut short, bytes after the boxes (a camera's trailer), a file of another
                // format: FFmpeg skips what it does not read.
                if (!walked && !one_of(b.type, kSizedLeaves)) return ok();
                return refuse(b.type, "runs past the end of the file");
            }
            if (walked) {
                if (auto r = whole(b, movie); !r) return r;
            }
            at += b.size;
        }
        return ok();
    }

private:
    // A movie box, or a box FFmpeg takes for one when no movie box was found: a free or hoov box
    // whose first child is the movie header.
    static bool is_movie(const Box& b, const std::uint8_t* head, std::uint64_t have) {
        if (b.type == "moov" || b.type == "hoov") return true;
        if (b.type != "free" || have < b.header + 8) return false;
        const std::string_view child(reinterpret_cast<const char*>(head + b.header + 4), 4);
        return child == "mvhd" || child == "cmov";
    }

    // Reads a top-level box whole and walks it.
    Status whole(const Box& b, bool movie) {
        if (b.size > kMaxCheckedBoxBytes - read_) {
            if (read_ == 0)
                return refuse(b.type, fmt::format("is {} bytes long, more than {} MiB", b.size, kMaxCheckedBoxBytes >> 20));
            return refuse(b.type, fmt::format("takes the file's metadata past {} MiB", kMaxCheckedBoxBytes >> 20));
        }
        read_ += b.size;
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(b.size));
        if (!source_.read(b.at, bytes.data(), bytes.size())) return ok();
        Box local = b;
        local.at = 0;
        if (movie) return children(bytes, local.body(), local.end(), "moov", 1, false);
        return box(bytes, local, 0, false);
    }

    // The boxes of `data` from `at` to `end`, the payload of a `parent`. A lenient walk (of bytes
    // whose layout FFmpeg decides by the codec) cuts what overruns as FFmpeg does instead of
    // refusing it; its tables are checked all the same.
    Status children(Bytes data, std::uint64_t at, std::uint64_t end, std::string_view parent, int depth, bool lenient) {
        while (end - at >= 8) {
            Box b;
            const Fit fit = header_at(data.data() + at, end - at, at, end, b);
            if (fit == Fit::Cut) return ok();
            if (fit == Fit::Overrun) {
                if (!lenient) return refuse(b.type, fmt::format("runs past the end of its {} box", printable(parent)));
                b.size = end - at;
            }
            if (auto r = box(data, b, depth, lenient); !r) return r;
            at = b.end();
        }
        return ok();
    }

    Status box(Bytes data, const Box& b, int depth, bool lenient) {
        if (depth >= kMaxDepth) return ok();  // FFmpeg refuses boxes nested this deep
        const Bytes payload = data.subspan(b.body(), b.size - b.header);
        if (b.type == "trak") {
            tracks_.emplace_back();
            const std::size_t mine = tracks_.size() - 1;
            current_ = mine;
            if (auto r = children(data, b.body(), b.end(), b.type, depth + 1, lenient); !r) return r;
            return track_ended(tracks_[mine]);
        }
        if (one_of(b.type, kContainers)) return children(data, b.body(), b.end(), b.type, depth + 1, lenient);
        if (b.type == "meta") return meta(data, b, depth, lenient);
        if (b.type == "stsd") return sample_entries(data, b, depth, lenient);
        if (b.type == "cmov") return compressed_movie(payload, depth);
        return table(b.type, payload);
    }

    // FFmpeg reads a meta box's children from its handler box on, wherever that starts.
    Status meta(Bytes data, const Box& b, int depth, bool lenient) {
        for (std::uint64_t at = b.body(); b.end() - at > 8; at += 4) {
            if (std::string_view(reinterpret_cast<const char*>(data.data() + at), 4) != "hdlr") continue;
            if (at < 4) return ok();
            return children(data, at - 4, b.end(), b.type, depth + 1, lenient);
        }
        return ok();
    }

    // The sample descriptions. After its fixed fields, which the codec decides, an entry may hold
    // boxes FFmpeg reads as children (avcC, esds, wave...): each place they may start is walked.
    Status sample_entries(Bytes data, const Box& b, int depth, bool lenient) {
        if (b.size - b.header < 8) return refuse(b.type, "is too short");
        std::uint64_t at = b.body() + 8;
        while (b.end() - at >= 8) {
            Box e;
            const Fit fit = header_at(data.data() + at, b.end() - at, at, b.end(), e);
            if (fit == Fit::Cut) return ok();
            if (fit == Fit::Overrun) {
                if (!lenient) return refuse(e.type, "runs past the end of its stsd box");
                e.size = b.end() - at;
            }
            for (const std::uint64_t skip : extension_starts(data, e))
                if (skip + 8 <= e.size)
                    if (auto r = children(data, e.at + skip, e.end(), e.type, depth + 1, true); !r) return r;
            at = e.end();
        }
        return ok();
    }

    // Where an entry's boxes start: after the audio fields of each sound description version,
    // after the video fields, and after a video palette.
    static std::vector<std::uint64_t> extension_starts(Bytes data, const Box& e) {
        std::vector<std::uint64_t> starts = {36, 52, 72, 86};
        if (e.size >= 94) {
            const std::uint8_t* p = data.data() + e.at;
            const std::uint16_t depth = be16(p + 82), table_id = be16(p + 84);
            const int bits = depth & 0x1f;
            const std::uint32_t first = be32(p + 86), last = be16(p + 92);
            if ((bits == 1 || bits == 2 || bits == 4 || bits == 8) && !(depth & 0x20) && table_id == 0 && first <= 255 &&
                last <= 255)
                starts.push_back(94 + (last >= first ? (last - first + 1) * 8 : 0));
        }
        return starts;
    }

    // A movie box packed with zlib: inflated (within its budget) and walked as FFmpeg reads it.
    Status compressed_movie(Bytes p, int depth) {
        if (p.size() < 24 || std::memcmp(p.data() + 4, "dcomzlib", 8) != 0 || std::memcmp(p.data() + 16, "cmvd", 4) != 0)
            return ok();  // FFmpeg refuses it
        const std::uint64_t inflated = be32(p.data() + 20), packed = p.size() - 24;
        const std::uint64_t allowed =
            std::min(kMaxCheckedBoxBytes - read_, std::max<std::uint64_t>(1u << 20, times(packed, kMaxMovieInflation)));
        if (inflated > allowed)
            return refuse("cmov", fmt::format("declares a movie of {} bytes packed into {}", inflated, packed));
        read_ += inflated;
        std::vector<std::uint8_t> movie(static_cast<std::size_t>(inflated));
        uLongf got = static_cast<uLongf>(inflated);
        if (::uncompress(movie.data(), &got, p.data() + 24, static_cast<uLong>(packed)) != Z_OK) return ok();
        movie.resize(got);
        return children(movie, 0, movie.size(), "moov", depth + 1, false);
    }

    // Declared entries of `entry_bytes` each, the count at `count_at` of the payload.
    static Status entries(std::string_view type, Bytes p, std::uint64_t count_at, std::uint64_t entry_bytes) {
        if (p.size() < count_at + 4) return refuse(type, "is too short");
        const std::uint64_t count = be32(p.data() + count_at);
        const std::uint64_t room = p.size() - count_at - 4;
        if (times(count, entry_bytes) > room)
            return refuse(type, fmt::format("declares {} entries but holds room for {}", count, room / entry_bytes));
        return ok();
    }

    Status samples(std::string_view type, std::uint64_t count, std::uint64_t bytes_each) const {
        if (times(count, bytes_each) > file_bytes_)
            return refuse(type, fmt::format("declares {} samples, more than a file of {} bytes holds", count, file_bytes_));
        return ok();
    }

    Track* track() { return current_ < tracks_.size() ? &tracks_[current_] : nullptr; }

    Status table(std::string_view type, Bytes p) {
        if (type == "stsz") {
            if (p.size() < 12) return refuse(type, "is too short");
            const std::uint64_t size = be32(p.data() + 4), count = be32(p.data() + 8);
            if (auto r = size == 0 ? entries(type, p, 8, 4) : samples(type, count, size); !r) return r;
            if (Track* t = track()) t->by_sizes = std::max(t->by_sizes, times(count, std::max<std::uint64_t>(size, 1)));
            return ok();
        }
        if (type == "stz2") {
            if (p.size() < 12) return refuse(type, "is too short");
            const std::uint64_t field = p[7], count = be32(p.data() + 8);
            if (field != 4 && field != 8 && field != 16) return refuse(type, "has an unknown field size");
            const std::uint64_t bits = times(count, field);
            if (bits / 8 + (bits % 8 != 0) > p.size() - 12)
                return refuse(type, fmt::format("declares {} entries it does not hold", count));
            if (Track* t = track()) t->by_sizes = std::max(t->by_sizes, count);
            return ok();
        }
        if (type == "stco" || type == "co64") {
            if (auto r = entries(type, p, 4, type == "stco" ? 4 : 8); !r) return r;
            if (Track* t = track()) t->chunks = std::max<std::uint64_t>(t->chunks, be32(p.data() + 4));
            return ok();
        }
        if (type == "stsc") {
            if (auto r = entries(type, p, 4, 12); !r) return r;
            std::uint64_t most = 0;
            for (std::uint64_t i = 0, n = be32(p.data() + 4); i < n; ++i)
                most = std::max<std::uint64_t>(most, be32(p.data() + 8 + i * 12 + 4));
            if (Track* t = track()) t->most_per_chunk = std::max(t->most_per_chunk, most);
            return ok();
        }
        if (type == "stss" || type == "stps") return entries(type, p, 4, 4);
        if (type == "stts" || type == "ctts") return entries(type, p, 4, 8);
        if (type == "elst") return entries(type, p, 4, !p.empty() && p[0] == 1 ? 20 : 12);
        if (type == "sbgp") return entries(type, p, !p.empty() && p[0] == 1 ? 12 : 8, 8);
        if (type == "dref") return entries(type, p, 4, 12);
        if (type == "senc") {
            if (p.size() < 8) return refuse(type, "is too short");
            return samples(type, be32(p.data() + 4), 1);
        }
        if (type == "trun") {
            if (p.size() < 8) return refuse(type, "is too short");
            const std::uint32_t flags = be32(p.data()) & 0xFFFFFF;
            std::uint64_t fixed = 8;  // version and flags, sample count
            if (flags & 0x1) fixed += 4;
            if (flags & 0x4) fixed += 4;
            std::uint64_t each = 0;
            for (const std::uint32_t bit : {0x100u, 0x200u, 0x400u, 0x800u}) each += (flags & bit) ? 4 : 0;
            const std::uint64_t count = be32(p.data() + 4);
            if (p.size() < fixed || times(count, each) > p.size() - fixed)
                return refuse(type, fmt::format("declares {} samples it does not describe", count));
            if (auto r = samples(type, count, 1); !r) return r;
            return claim(count);
        }
        return ok();
    }

    // A track's tables are complete: FFmpeg builds its index from them now.
    Status track_ended(const Track& t) {
        const std::uint64_t by_chunks = times(t.most_per_chunk, t.chunks);
        if (by_chunks > file_bytes_)
            return refuse("stsc", fmt::format("declares {} samples a chunk over {} chunks, more than a file of {} bytes holds",
                                              t.most_per_chunk, t.chunks, file_bytes_));
        return claim(std::max(t.by_sizes, by_chunks));
    }

    // Samples of every track together: each takes at least a byte of the file.
    Status claim(std::uint64_t bytes) {
        claimed_ = std::min(UINT64_MAX - bytes, claimed_) + bytes;
        if (claimed_ > file_bytes_)
            return fail(
                fmt::format("The file's tracks declare samples of {} bytes or more, more than a file of {} bytes "
                            "holds: it cannot be read as a video",
                            claimed_, file_bytes_));
        return ok();
    }

    static constexpr int kMaxDepth = 16;
    const Source& source_;
    std::uint64_t file_bytes_;
    std::uint64_t read_ = 0;     // metadata read whole so far
    std::uint64_t claimed_ = 0;  // bytes the samples of all tracks take at least
    std::vector<Track> tracks_;
    std::size_t current_ = SIZE_MAX;  // the track tables apply to: the last one begun
};

}  // namespace

Status check_sample_tables(std::span<const std::uint8_t> file) {
    const MemorySource source(file);
    return Walker(source).file();
}

Status check_sample_tables_of(const std::string& path) {
    auto file = open_regular_file(path);
    if (!file) {
        if (file.error().kind == RegularFileError::Kind::NotRegular) return fail(std::string(kNotARegularFile));
        return ok();  // FFmpeg says why it cannot open it
    }
    struct stat st {};
    if (::fstat(file->fd(), &st) != 0) return ok();
    const FileSource source(file->fd(), static_cast<std::uint64_t>(st.st_size));
    return Walker(source).file();
}

}  // namespace corvanta::video
