#include "telemetry/importers/spreadsheet/xls_structure.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace corvanta::telemetry::spreadsheet {
namespace {

constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::size_t kMaxBiffRecord = 8224;

std::uint16_t u16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}
std::uint32_t u32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(u16(b, at)) | (static_cast<std::uint32_t>(u16(b, at + 2)) << 16);
}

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
        const std::uint16_t shift = u16(file_, 0x1E);
        if (shift != 9 && shift != 12) return Fail{"unsupported sector size"};
        sector_size_ = std::size_t{1} << shift;
        if (u16(file_, 0x20) != 6) return Fail{"unsupported mini sector size"};
        sectors_ = (file_.size() - std::min(file_.size(), sector_size_)) / sector_size_;
        cutoff_ = u32(file_, 0x38);
        if (cutoff_ != 4096) return Fail{"unsupported mini stream cutoff"};
        // The allocation table's sectors: 109 in the header, then a chain of DIFAT sectors.
        const std::uint32_t fat_sectors = u32(file_, 0x2C);
        if (fat_sectors > sectors_) return Fail{"the allocation table is larger than the file"};
        // FreeXL sets aside what the header counts before it follows a chain.
        if (u32(file_, 0x40) > sectors_ || u32(file_, 0x48) > sectors_ || u32(file_, 0x28) > sectors_)
            return Fail{"the header counts more sectors than the file holds"};
        std::vector<std::uint32_t> fat_list;
        for (std::size_t i = 0; i < 109 && fat_list.size() < fat_sectors; ++i) fat_list.push_back(u32(file_, 0x4C + 4 * i));
        std::uint32_t difat = u32(file_, 0x44);
        const std::size_t per = sector_size_ / 4 - 1;
        for (std::size_t steps = 0; fat_list.size() < fat_sectors; ++steps) {
            if (difat >= sectors_ || steps > sectors_) return Fail{"broken allocation table list"};
            const std::string_view s = sector(difat);
            for (std::size_t i = 0; i < per && fat_list.size() < fat_sectors; ++i) fat_list.push_back(u32(s, 4 * i));
            difat = u32(s, 4 * per);
        }
        for (std::uint32_t f : fat_list) {
            if (f >= sectors_) return Fail{"an allocation table sector lies outside the file"};
            const std::string_view s = sector(f);
            for (std::size_t i = 0; i < sector_size_ / 4; ++i) fat_.push_back(u32(s, 4 * i));
        }
        auto dir = chain(fat_, u32(file_, 0x30), std::nullopt, false);
        if (!dir) return Fail{"broken directory chain"};
        directory_ = std::move(*dir);
        if (directory_.size() < 128) return Fail{"empty directory"};
        // Entry names are converted by their stated length: it must fit the 64-byte name field.
        for (std::size_t e = 0; e < directory_.size() / 128; ++e) {
            const std::string_view d = std::string_view(directory_).substr(e * 128, 128);
            const std::uint16_t len = u16(d, 0x40);
            const auto type = static_cast<unsigned char>(d[0x42]);
            if (len > 64 || len % 2 != 0) return Fail{"a directory entry name is longer than its field"};
            if (type != 0 && type != 1 && type != 2 && type != 5) return Fail{"a directory entry of unknown kind"};
            if (type != 0 && (len < 2 || u16(d, len - 2) != 0)) return Fail{"a directory entry name is not terminated"};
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
            const std::uint16_t len = u16(d, 0x40);
            if (static_cast<unsigned char>(d[0x42]) != 2 || len != 2 * (name.size() + 1)) continue;
            bool same = true;
            for (std::size_t i = 0; i < name.size() && same; ++i) {
                char16_t c = static_cast<char16_t>(u16(d, 2 * i));
                if (c >= 'a' && c <= 'z') c = static_cast<char16_t>(c - 'a' + 'A');
                char16_t want = name[i];
                if (want >= 'a' && want <= 'z') want = static_cast<char16_t>(want - 'a' + 'A');
                same = c == want;
            }
            if (same) found = e;
        }
        if (!found) return Fail{"no workbook stream"};
        const std::string_view d = std::string_view(directory_).substr(*found * 128, 128);
        const std::uint32_t start = u32(d, 0x74);
        const std::uint32_t size = u32(d, 0x78);
        if (size >= cutoff_) {
            auto data = chain(fat_, start, size, false);
            if (!data) return Fail{"broken workbook stream chain"};
            out = std::move(*data);
            return std::nullopt;
        }
        // Small streams live in the mini stream, chained by the mini allocation table.
        auto minifat = chain(fat_, u32(file_, 0x3C), std::nullopt, false);
        if (!minifat) return Fail{"broken mini allocation table"};
        const std::string_view root = std::string_view(directory_).substr(0, 128);
        auto ministream = chain(fat_, u32(root, 0x74), u32(root, 0x78), false);
        if (!ministream) return Fail{"broken mini stream chain"};
        std::vector<std::uint32_t> mini_table;
        for (std::size_t i = 0; i + 4 <= minifat->size(); i += 4) mini_table.push_back(u32(*minifat, i));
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

// Code pages a workbook may name that the text conversion knows.
bool known_code_page(std::uint16_t cp) {
    static constexpr std::array<std::uint16_t, 44> kPages = {
        367,  437,  720,  737,  775,   850,   852,   855,   857,   858,   860,   861,   862,   863,  864,
        865,  866,  869,  874,  932,   936,   949,   950,   1200,  1250,  1251,  1252,  1253,  1254, 1255,
        1256, 1257, 1258, 1361, 10000, 10006, 10007, 10029, 10079, 10081, 32768, 32769, 10001, 10003};
    for (std::uint16_t p : kPages)
        if (p == cp) return true;
    return false;
}

struct Record {
    std::uint16_t type;
    std::string_view body;
};

// A string of the BIFF8 form: a character count already read, then a flags byte and the
// characters (one or two bytes each), with rich-text runs and extension data when flagged.
// Reads through CONTINUE records, where the characters resume after a new flags byte.
class StringCursor {
public:
    StringCursor(const std::vector<Record>& records, std::size_t first) : records_(records), index_(first) {}

    bool read(std::size_t n, std::string_view& out) {
        if (!ensure(n)) return false;
        out = records_[index_].body.substr(at_, n);
        at_ += n;
        return true;
    }
    bool skip(std::uint64_t n) {
        while (n > 0) {
            if (at_ == records_[index_].body.size() && !next()) return false;
            const std::uint64_t take = std::min<std::uint64_t>(n, records_[index_].body.size() - at_);
            at_ += static_cast<std::size_t>(take);
            n -= take;
        }
        return true;
    }
    // Characters: at a record boundary a CONTINUE starts with a new flags byte.
    bool characters(std::uint64_t count, bool wide) {
        while (count > 0) {
            if (at_ == records_[index_].body.size()) {
                if (!next()) return false;
                std::string_view flags;
                if (!read(1, flags)) return false;
                if ((static_cast<unsigned char>(flags[0]) & 0xFE) != 0) return false;
                wide = (flags[0] & 1) != 0;
            }
            const std::size_t width = wide ? 2 : 1;
            const std::size_t room = (records_[index_].body.size() - at_) / width;
            if (room == 0) return false;  // half a character before the boundary
            const std::uint64_t take = std::min<std::uint64_t>(count, room);
            at_ += static_cast<std::size_t>(take * width);
            count -= take;
        }
        return true;
    }
    bool exhausted() const {
        return at_ == records_[index_].body.size() && (index_ + 1 >= records_.size() || records_[index_ + 1].type != 0x003C);
    }
    std::size_t index() const { return index_; }

private:
    bool next() {
        if (index_ + 1 >= records_.size() || records_[index_ + 1].type != 0x003C) return false;
        ++index_;
        at_ = 0;
        return true;
    }
    bool ensure(std::size_t n) {
        if (at_ == records_[index_].body.size() && !next()) return false;
        return records_[index_].body.size() - at_ >= n;
    }

    const std::vector<Record>& records_;
    std::size_t index_;
    std::size_t at_ = 0;
};

// One XLUnicodeRichExtendedString (the shared-string form) at the cursor.
bool rich_string(StringCursor& c) {
    std::string_view head;
    if (!c.read(3, head)) return false;
    const std::uint16_t count = u16(head, 0);
    const auto flags = static_cast<unsigned char>(head[2]);
    if ((flags & 0xF2) != 0) return false;
    std::uint64_t runs = 0, ext = 0;
    std::string_view v;
    if (flags & 0x08) {
        if (!c.read(2, v)) return false;
        runs = u16(v, 0);
    }
    if (flags & 0x04) {
        if (!c.read(4, v)) return false;
        ext = u32(v, 0);
    }
    if (!c.characters(count, (flags & 1) != 0)) return false;
    return c.skip(runs * 4) && c.skip(ext);
}

// A string inside one record at `at`: `count_bytes` (1 or 2) of character count, then in BIFF8
// a flags byte. Returns the offset after it, or none when it does not fit.
std::optional<std::size_t> record_string(std::string_view body, std::size_t at, int count_bytes, bool biff8) {
    if (body.size() < at + count_bytes) return std::nullopt;
    const std::size_t count = count_bytes == 1 ? static_cast<unsigned char>(body[at]) : u16(body, at);
    at += count_bytes;
    std::size_t width = 1;
    if (biff8) {
        if (body.size() < at + 1) return std::nullopt;
        const auto flags = static_cast<unsigned char>(body[at]);
        ++at;
        if ((flags & 0xF2) != 0) return std::nullopt;
        width = (flags & 1) ? 2 : 1;
        std::size_t runs = 0, ext = 0;
        if (flags & 0x08) {
            if (body.size() < at + 2) return std::nullopt;
            runs = u16(body, at);
            at += 2;
        }
        if (flags & 0x04) {
            if (body.size() < at + 4) return std::nullopt;
            ext = u32(body, at);
            at += 4;
        }
        if (body.size() - at < count * width) return std::nullopt;
        at += count * width;
        if ((body.size() - at) / 4 < runs) return std::nullopt;
        at += runs * 4;
        if (body.size() - at < ext) return std::nullopt;
        return at + ext;
    }
    if (body.size() - at < count) return std::nullopt;
    return at + count;
}

// Every record that puts a value in a cell, from BIFF2 to BIFF8: each starts with its row and
// column; MULRK and MULBLANK end with the last column they fill.
bool is_cell_record(std::uint16_t type) {
    switch (type) {
        case 0x0001:
        case 0x0002:
        case 0x0003:
        case 0x0004:
        case 0x0005:  // BIFF2 cells
        case 0x0006:
        case 0x0206:
        case 0x0406:  // FORMULA
        case 0x0201:
        case 0x0203:
        case 0x0204:
        case 0x0205:  // BLANK NUMBER LABEL BOOLERR
        case 0x027E:
        case 0x007E:
        case 0x00BD:
        case 0x00BE:  // RK MULRK MULBLANK
        case 0x00D6:
        case 0x00FD:  // RSTRING LABELSST
            return true;
        default: return false;
    }
}

void reach_cells(const Record& r, XlsCellReach& reach) {
    if (!is_cell_record(r.type) || r.body.size() < 4) return;
    const std::string_view b = r.body;
    std::uint32_t last_column = u16(b, 2);
    if ((r.type == 0x00BD || r.type == 0x00BE) && b.size() >= 6)
        last_column = std::max<std::uint32_t>(last_column, u16(b, b.size() - 2));
    reach.rows = std::max<std::uint32_t>(reach.rows, u16(b, 0) + 1u);
    reach.columns = std::max<std::uint32_t>(reach.columns, last_column + 1u);
}

std::optional<std::string> check_records(std::string_view stream, XlsCellReach& reach) {
    std::vector<Record> records;
    for (std::size_t at = 0; at + 4 <= stream.size();) {
        const std::uint16_t type = u16(stream, at);
        const std::uint16_t len = u16(stream, at + 2);
        if (len > kMaxBiffRecord) return "a record is longer than BIFF allows";
        if (stream.size() - at - 4 < len) {
            // Padding after the last EOF is common; a record cut off before it is not.
            if (type == 0 && len == 0) break;
            return "a record runs past the end of the workbook stream";
        }
        records.push_back({type, stream.substr(at + 4, len)});
        at += 4 + len;
    }
    if (records.empty()) return "empty workbook stream";
    const Record& bof = records.front();
    if ((bof.type & 0x00FF) != 0x09 || bof.body.size() < 4) return "the workbook stream does not begin with BOF";
    // BIFF8 from its BOF (version 0x0600); BIFF5 and earlier strings are single-byte.
    const bool biff8 = bof.type == 0x0809 && u16(bof.body, 0) == 0x0600;
    std::uint64_t shared = 0;
    bool have_sst = false;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        const std::string_view b = r.body;
        reach_cells(r, reach);
        switch (r.type) {
            case 0x0042:  // CODEPAGE
                if (b.size() != 2) return "malformed code page record";
                if (!known_code_page(u16(b, 0))) return "unsupported code page " + std::to_string(u16(b, 0));
                break;
            case 0x0085:  // BOUNDSHEET
                if (!record_string(b, 6, 1, biff8)) return "a sheet name does not fit its record";
                break;
            case 0x041E:  // FORMAT (BIFF4 and later)
                if (!record_string(b, 2, biff8 ? 2 : 1, biff8)) return "a number format does not fit its record";
                break;
            case 0x0204:  // LABEL
                if (!record_string(b, 6, 2, biff8)) return "a text cell does not fit its record";
                break;
            case 0x00D6:  // RSTRING
                if (!record_string(b, 6, 2, false)) return "a rich text cell does not fit its record";
                break;
            case 0x00FD:  // LABELSST
                if (b.size() < 10) return "malformed shared string cell";
                if (!have_sst || u32(b, 6) >= shared) return "a cell names a shared string that does not exist";
                break;
            case 0x00FC: {  // SST, continued by CONTINUE records
                if (!biff8) return "a shared string table outside BIFF8";
                if (have_sst) return "more than one shared string table";
                if (b.size() < 8) return "malformed shared string table";
                have_sst = true;
                shared = u32(b, 4);
                StringCursor c(records, i);
                std::string_view head;
                c.read(8, head);
                std::uint64_t read = 0;
                for (; read < shared && !c.exhausted(); ++read)
                    if (!rich_string(c)) return "a shared string does not fit the table";
                if (read < shared) return "the shared string table holds fewer strings than it declares";
                i = c.index();
                break;
            }
            default: break;
        }
    }
    return std::nullopt;
}

}  // namespace

tl::expected<XlsCellReach, std::string> check_xls_structure(std::string_view file) {
    Container cf(file);
    if (auto f = cf.open()) return tl::unexpected(f->why);
    std::string stream;
    if (auto f = cf.stream(u"Workbook", stream)) {
        if (auto g = cf.stream(u"Book", stream)) return tl::unexpected(f->why);
    }
    XlsCellReach reach;
    if (auto why = check_records(stream, reach)) return tl::unexpected(*why);
    return reach;
}

}  // namespace corvanta::telemetry::spreadsheet
