#include "telemetry/importers/spreadsheet/xls_container.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "telemetry/importers/spreadsheet/little_endian.h"

namespace corvanta::telemetry::spreadsheet {
namespace {

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;

struct Fail {
    std::string why;
};

// The compound file: sectors, the allocation table and the streams it chains.
class Container {
public:
    explicit Container(std::string_view file) : file_(file) {}

    std::optional<Fail> open() {
        static constexpr unsigned char kMagic[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        if (file_.size() < 512) return Fail{"the file is shorter than a compound file header"};
        for (int i = 0; i < 8; ++i)
            if (static_cast<unsigned char>(file_[i]) != kMagic[i]) return Fail{"not a compound file"};
        const std::uint16_t shift = read_le16(file_, 0x1E);
        if (shift != 9 && shift != 12) return Fail{"unsupported sector size"};
        sector_size_ = std::size_t{1} << shift;
        if (read_le16(file_, 0x20) != 6) return Fail{"unsupported mini sector size"};
        sectors_ = (file_.size() - std::min(file_.size(), sector_size_)) / sector_size_;
        cutoff_ = read_le32(file_, 0x38);
        if (cutoff_ != 4096) return Fail{"unsupported mini stream cutoff"};
        // The allocation table's sectors: 109 in the header, then a chain of DIFAT sectors.
        const std::uint32_t fat_sectors = read_le32(file_, 0x2C);
        if (fat_sectors > sectors_) return Fail{"the allocation table is larger than the file"};
        // The header's counts must fit the file: tables sized by them could ask a few bytes for gigabytes.
        if (read_le32(file_, 0x40) > sectors_ || read_le32(file_, 0x48) > sectors_ || read_le32(file_, 0x28) > sectors_)
            return Fail{"the header counts more sectors than the file holds"};
        std::vector<std::uint32_t> fat_list;
        for (std::size_t i = 0; i < 109 && fat_list.size() < fat_sectors; ++i) fat_list.push_back(read_le32(file_, 0x4C + 4 * i));
        std::uint32_t difat = read_le32(file_, 0x44);
        const std::size_t per = sector_size_ / 4 - 1;
        for (std::size_t steps = 0; fat_list.size() < fat_sectors; ++steps) {
            if (difat >= sectors_ || steps > sectors_) return Fail{"broken allocation table list"};
            const std::string_view s = sector(difat);
            for (std::size_t i = 0; i < per && fat_list.size() < fat_sectors; ++i) fat_list.push_back(read_le32(s, 4 * i));
            difat = read_le32(s, 4 * per);
        }
        for (std::uint32_t f : fat_list) {
            if (f >= sectors_) return Fail{"an allocation table sector lies outside the file"};
            const std::string_view s = sector(f);
            for (std::size_t i = 0; i < sector_size_ / 4; ++i) fat_.push_back(read_le32(s, 4 * i));
        }
        auto dir = chain(fat_, read_le32(file_, 0x30), std::nullopt, false);
        if (!dir) return Fail{"broken directory chain"};
        directory_ = std::move(*dir);
        if (directory_.size() < 128) return Fail{"empty directory"};
        // Entry names are converted by their stated length: it must fit the 64-byte name field.
        for (std::size_t e = 0; e < directory_.size() / 128; ++e) {
            const std::string_view d = std::string_view(directory_).substr(e * 128, 128);
            const std::uint16_t len = read_le16(d, 0x40);
            const auto type = static_cast<unsigned char>(d[0x42]);
            if (len > 64 || len % 2 != 0) return Fail{"a directory entry name is longer than its field"};
            if (type != 0 && type != 1 && type != 2 && type != 5) return Fail{"a directory entry of unknown kind"};
            if (type != 0 && (len < 2 || read_le16(d, len - 2) != 0)) return Fail{"a directory entry name is not terminated"};
            if ((e == 0) != (type == 5)) return Fail{"the directory does not begin with its root"};
        }
        return std::nullopt;
    }

    // The named stream of the root storage's entries (the first match), or why not.
    std::optional<Fail> stream(std::u16string_view name, std::string& out) {
        const std::size_t entries = directory_.size() / 128;
        std::optional<std::size_t> found;
        for (std::size_t e = 0; e < entries && !found; ++e) {
            const std::string_view d = std::string_view(directory_).substr(e * 128, 128);
            const std::uint16_t len = read_le16(d, 0x40);
            if (static_cast<unsigned char>(d[0x42]) != 2 || len != 2 * (name.size() + 1)) continue;
            bool same = true;
            for (std::size_t i = 0; i < name.size() && same; ++i) {
                char16_t c = static_cast<char16_t>(read_le16(d, 2 * i));
                if (c >= 'a' && c <= 'z') c = static_cast<char16_t>(c - 'a' + 'A');
                char16_t want = name[i];
                if (want >= 'a' && want <= 'z') want = static_cast<char16_t>(want - 'a' + 'A');
                same = c == want;
            }
            if (same) found = e;
        }
        if (!found) return Fail{"no workbook stream"};
        const std::string_view d = std::string_view(directory_).substr(*found * 128, 128);
        const std::uint32_t start = read_le32(d, 0x74);
        const std::uint32_t size = read_le32(d, 0x78);
        if (size >= cutoff_) {
            auto data = chain(fat_, start, size, false);
            if (!data) return Fail{"broken workbook stream chain"};
            out = std::move(*data);
            return std::nullopt;
        }
        // Small streams live in the mini stream, chained by the mini allocation table.
        auto minifat = chain(fat_, read_le32(file_, 0x3C), std::nullopt, false);
        if (!minifat) return Fail{"broken mini allocation table"};
        const std::string_view root = std::string_view(directory_).substr(0, 128);
        auto ministream = chain(fat_, read_le32(root, 0x74), read_le32(root, 0x78), false);
        if (!ministream) return Fail{"broken mini stream chain"};
        std::vector<std::uint32_t> mini_table;
        for (std::size_t i = 0; i + 4 <= minifat->size(); i += 4) mini_table.push_back(read_le32(*minifat, i));
        mini_ = std::move(*ministream);
        auto data = chain(mini_table, start, size, true);
        if (!data) return Fail{"broken workbook stream chain"};
        out = std::move(*data);
        return std::nullopt;
    }

private:
    std::string_view sector(std::uint32_t i) const { return file_.substr(sector_size_ * (i + 1), sector_size_); }

    // The bytes of a chain; `size` cuts it (and must be covered), none reads to the end of chain.
    // A chain that leaves the file or the table, or loops, is broken.
    std::optional<std::string> chain(const std::vector<std::uint32_t>& table, std::uint32_t start,
                                     std::optional<std::uint32_t> size, bool mini) const {
        const std::size_t unit = mini ? 64 : sector_size_;
        const std::size_t units = mini ? mini_.size() / 64 : sectors_;
        std::string out;
        std::uint32_t at = start;
        std::vector<bool> seen(units, false);
        while (at != kEndOfChain && (!size || out.size() < *size)) {
            if (at == kFreeSector || at >= units || at >= table.size() || seen[at]) return std::nullopt;
            seen[at] = true;
            if (mini)
                out.append(std::string_view(mini_).substr(at * unit, unit));
            else
                out.append(sector(at));
            at = table[at];
        }
        if (size) {
            if (out.size() < *size) return std::nullopt;
            out.resize(*size);
        }
        return out;
    }

    std::string_view file_;
    std::size_t sector_size_ = 512;
    std::size_t sectors_ = 0;
    std::uint32_t cutoff_ = 4096;
    std::vector<std::uint32_t> fat_;
    std::string directory_;
    std::string mini_;
};

}  // namespace

tl::expected<std::string, std::string> xls_workbook_stream(std::string_view file) {
    Container cf(file);
    if (auto f = cf.open()) return tl::unexpected(f->why);
    std::string stream;
    if (auto f = cf.stream(u"Workbook", stream)) {
        if (auto g = cf.stream(u"Book", stream)) return tl::unexpected(f->why);
    }
    return stream;
}

}  // namespace corvanta::telemetry::spreadsheet
