#include "video/metadata/sample_tables.h"

#include <array>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/regular_file.h"

namespace corvanta::video {
namespace {

using Bytes = std::span<const std::uint8_t>;

std::uint32_t be32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}
std::uint64_t be64(const std::uint8_t* p) { return static_cast<std::uint64_t>(be32(p)) << 32 | be32(p + 4); }

struct Box {
    std::string_view type;
    std::uint64_t header = 0;
    std::uint64_t size = 0;  // with the header
};

// The box at `at` of `data` (whose end is `end`); false when its header does not fit.
bool box_at(Bytes data, std::uint64_t at, std::uint64_t end, Box& box) {
    if (end - at < 8) return false;
    const std::uint8_t* p = data.data() + at;
    box.type = std::string_view(reinterpret_cast<const char*>(p + 4), 4);
    box.size = be32(p);
    box.header = 8;
    if (box.size == 1) {
        if (end - at < 16) return false;
        box.size = be64(p + 8);
        box.header = 16;
    } else if (box.size == 0) {
        box.size = end - at;
    }
    return box.size >= box.header && box.size <= end - at;
}

Status refuse(std::string_view table, std::string what) {
    return fail(fmt::format("The file's {} box {}: it cannot be read as a video", table, what));
}

struct Walker {
    Bytes data;
    std::uint64_t file_bytes;

    // Declared entries of `entry_bytes` each after `fixed` bytes of the full box's payload.
    Status table(std::string_view type, Bytes payload, std::uint64_t fixed_before_count, std::uint64_t entry_bytes) const {
        if (payload.size() < fixed_before_count + 4) return refuse(type, "is too short");
        const std::uint64_t count = be32(payload.data() + fixed_before_count);
        const std::uint64_t room = payload.size() - fixed_before_count - 4;
        if (count * entry_bytes > room)
            return refuse(type, fmt::format("declares {} entries but holds room for {}", count, room / entry_bytes));
        return ok();
    }

    Status samples(std::string_view type, std::uint64_t count, std::uint64_t bytes_each) const {
        if (count > file_bytes || count * bytes_each > file_bytes)
            return refuse(type, fmt::format("declares {} samples, more than a file of {} bytes holds", count, file_bytes));
        return ok();
    }

    Status leaf(std::string_view type, Bytes p) const {
        if (type == "stsz") {
            if (p.size() < 12) return refuse(type, "is too short");
            const std::uint64_t size = be32(p.data() + 4), count = be32(p.data() + 8);
            if (size == 0) return table(type, p, 8, 4);
            return samples(type, count, size);
        }
        if (type == "stz2") {
            if (p.size() < 12) return refuse(type, "is too short");
            const std::uint64_t field = p[7], count = be32(p.data() + 8);
            if (field != 4 && field != 8 && field != 16) return refuse(type, "has an unknown field size");
            if ((count * field + 7) / 8 > p.size() - 12)
                return refuse(type, fmt::format("declares {} entries it does not hold", count));
            return ok();
        }
        if (type == "stco" || type == "stss") return table(type, p, 4, 4);
        if (type == "co64" || type == "stts" || type == "ctts") return table(type, p, 4, 8);
        if (type == "stsc") return table(type, p, 4, 12);
        if (type == "trun") {
            if (p.size() < 8) return refuse(type, "is too short");
            const std::uint32_t flags = be32(p.data()) & 0xFFFFFF;
            std::uint64_t fixed = 8;  // version and flags, sample count
            if (flags & 0x1) fixed += 4;
            if (flags & 0x4) fixed += 4;
            std::uint64_t each = 0;
            for (const std::uint32_t bit : {0x100u, 0x200u, 0x400u, 0x800u}) each += (flags & bit) ? 4 : 0;
            const std::uint64_t count = be32(p.data() + 4);
            if (p.size() < fixed || count * each > p.size() - fixed)
                return refuse(type, fmt::format("declares {} samples it does not describe", count));
            return samples(type, count, 1);
        }
        return ok();
    }

    // The children of a container between `at` and `end`.
    Status children(std::uint64_t at, std::uint64_t end, int depth) const {
        while (at < end) {
            Box b;
            if (!box_at(data, at, end, b)) return ok();  // damage FFmpeg reports in its own words
            const Bytes payload = data.subspan(at + b.header, b.size - b.header);
            static constexpr std::array<std::string_view, 9> kContainers = {"moov", "trak", "mdia", "minf", "stbl",
                                                                            "moof", "traf", "edts", "mvex"};
            bool container = false;
            for (auto c : kContainers) container = container || b.type == c;
            if (container && depth < 16) {
                if (auto r = children(at + b.header, at + b.size, depth + 1); !r) return r;
            } else if (auto r = leaf(b.type, payload); !r) {
                return r;
            }
            at += b.size;
        }
        return ok();
    }
};

bool is_iso_media(Bytes head) {
    if (head.size() < 8) return false;
    const std::string_view type(reinterpret_cast<const char*>(head.data() + 4), 4);
    for (std::string_view t : {"ftyp", "moov", "mdat", "free", "skip", "wide", "styp", "moof"})
        if (type == t) return true;
    return false;
}

bool read_at(int fd, std::uint64_t at, std::uint8_t* out, std::size_t n) {
    std::size_t done = 0;
    while (done < n) {
        const ssize_t r = ::pread(fd, out + done, n - done, static_cast<off_t>(at + done));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        done += static_cast<std::size_t>(r);
    }
    return true;
}

}  // namespace

Status check_sample_tables(std::span<const std::uint8_t> head, std::uint64_t file_bytes) {
    if (!is_iso_media(head)) return ok();
    return Walker{head, file_bytes}.children(0, head.size(), 0);
}

Status check_sample_tables_of(const std::string& path) {
    auto file = open_regular_file(path);
    if (!file) return ok();  // FFmpeg says why it cannot open it
    struct stat st {};
    if (::fstat(file->fd(), &st) != 0) return ok();
    const auto size = static_cast<std::uint64_t>(st.st_size);
    std::uint8_t first[16];
    if (size < 8 || !read_at(file->fd(), 0, first, 8) || !is_iso_media({first, 8})) return ok();
    // Each moov or moof box read whole and checked; the media data between them is skipped.
    std::vector<std::uint8_t> box;
    for (std::uint64_t at = 0; size - at >= 8;) {
        if (!read_at(file->fd(), at, first, 16 <= size - at ? 16 : 8)) return ok();
        std::uint64_t box_size = be32(first);
        if (box_size == 1)
            box_size = size - at >= 16 ? be64(first + 8) : 0;
        else if (box_size == 0)
            box_size = size - at;
        if (box_size < 8 || box_size > size - at) return ok();
        const std::string_view type(reinterpret_cast<const char*>(first + 4), 4);
        if (type == "moov" || type == "moof") {
            if (box_size > kMaxCheckedBoxBytes)
                return refuse(type, fmt::format("is {} bytes long, more than {} MiB", box_size, kMaxCheckedBoxBytes >> 20));
            box.resize(static_cast<std::size_t>(box_size));
            if (!read_at(file->fd(), at, box.data(), box.size())) return ok();
            if (auto r = Walker{box, size}.children(0, box.size(), 0); !r) return r;
        }
        at += box_size;
    }
    return ok();
}

}  // namespace corvanta::video
