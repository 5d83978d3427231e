#include "telemetry/importers/spreadsheet/xls_structure.h"

#include <algorithm>
#include <array>

#include "core/text_helpers.h"
#include "telemetry/importers/spreadsheet/little_endian.h"
#include "telemetry/importers/spreadsheet/xls_container.h"

namespace corvanta::telemetry::spreadsheet {
namespace {

constexpr std::size_t kMaxBiffRecord = 8224;
constexpr std::uint16_t kContinue = 0x003C;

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

// Appends `count` characters of `width` bytes (1: the low byte of a UTF-16 unit, or an Excel 5
// byte; 2: a UTF-16 unit) when there is somewhere to put them.
void append_units(std::u16string* out, std::string_view bytes, std::size_t width) {
    if (!out) return;
    for (std::size_t i = 0; i + width <= bytes.size(); i += width)
        out->push_back(width == 2 ? static_cast<char16_t>(read_le16(bytes, i))
                                  : static_cast<char16_t>(static_cast<unsigned char>(bytes[i])));
}

// A string of the BIFF8 form: a character count already read, then a flags byte and the
// characters (one or two bytes each), with rich-text runs and extension data when flagged.
// Reads through CONTINUE records, where the characters resume after a new flags byte.
class StringCursor {
public:
    StringCursor(const std::vector<XlsRecord>& records, std::size_t first) : records_(records), index_(first) {}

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
    bool characters(std::uint64_t count, bool wide, std::u16string* out) {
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
            append_units(out, records_[index_].body.substr(at_, static_cast<std::size_t>(take * width)), width);
            at_ += static_cast<std::size_t>(take * width);
            count -= take;
        }
        return true;
    }
    bool exhausted() const {
        return at_ == records_[index_].body.size() && (index_ + 1 >= records_.size() || records_[index_ + 1].type != kContinue);
    }
    std::size_t index() const { return index_; }

private:
    bool next() {
        if (index_ + 1 >= records_.size() || records_[index_ + 1].type != kContinue) return false;
        ++index_;
        at_ = 0;
        return true;
    }
    bool ensure(std::size_t n) {
        if (at_ == records_[index_].body.size() && !next()) return false;
        return records_[index_].body.size() - at_ >= n;
    }

    const std::vector<XlsRecord>& records_;
    std::size_t index_;
    std::size_t at_ = 0;
};

// One XLUnicodeRichExtendedString (the shared-string form) at the cursor.
bool rich_string(StringCursor& c, std::u16string* out) {
    std::string_view head;
    if (!c.read(3, head)) return false;
    const std::uint16_t count = read_le16(head, 0);
    const auto flags = static_cast<unsigned char>(head[2]);
    if ((flags & 0xF2) != 0) return false;
    std::uint64_t runs = 0, ext = 0;
    std::string_view v;
    if (flags & 0x08) {
        if (!c.read(2, v)) return false;
        runs = read_le16(v, 0);
    }
    if (flags & 0x04) {
        if (!c.read(4, v)) return false;
        ext = read_le32(v, 0);
    }
    if (!c.characters(count, (flags & 1) != 0, out)) return false;
    return c.skip(runs * 4) && c.skip(ext);
}

// A string inside one record at `at`: `count_bytes` (1 or 2) of character count, then in BIFF8
// a flags byte. Returns the offset after it, or none when it does not fit.
std::optional<std::size_t> record_string(std::string_view body, std::size_t at, int count_bytes, bool biff8,
                                         std::u16string* out = nullptr) {
    if (body.size() < at + count_bytes) return std::nullopt;
    const std::size_t count = count_bytes == 1 ? static_cast<unsigned char>(body[at]) : read_le16(body, at);
    at += count_bytes;
    if (!biff8) {
        if (body.size() - at < count) return std::nullopt;
        append_units(out, body.substr(at, count), 1);
        return at + count;
    }
    if (body.size() < at + 1) return std::nullopt;
    const auto flags = static_cast<unsigned char>(body[at]);
    ++at;
    if ((flags & 0xF2) != 0) return std::nullopt;
    const std::size_t width = (flags & 1) ? 2 : 1;
    std::size_t runs = 0, ext = 0;
    if (flags & 0x08) {
        if (body.size() < at + 2) return std::nullopt;
        runs = read_le16(body, at);
        at += 2;
    }
    if (flags & 0x04) {
        if (body.size() < at + 4) return std::nullopt;
        ext = read_le32(body, at);
        at += 4;
    }
    if (body.size() - at < count * width) return std::nullopt;
    append_units(out, body.substr(at, count * width), width);
    at += count * width;
    if ((body.size() - at) / 4 < runs) return std::nullopt;
    at += runs * 4;
    if (body.size() - at < ext) return std::nullopt;
    return at + ext;
}

std::optional<std::string> split_records(std::string_view stream, std::vector<XlsRecord>& records) {
    for (std::size_t at = 0; at + 4 <= stream.size();) {
        const std::uint16_t type = read_le16(stream, at);
        const std::uint16_t len = read_le16(stream, at + 2);
        if (len > kMaxBiffRecord) return "a record is longer than BIFF allows";
        if (stream.size() - at - 4 < len) {
            // Padding after the last EOF is common; a record cut off before it is not.
            if (type == 0 && len == 0) break;
            return "a record runs past the end of the workbook stream";
        }
        records.push_back({type, stream.substr(at + 4, len), at});
        at += 4 + len;
    }
    if (records.empty()) return "empty workbook stream";
    return std::nullopt;
}

// Checks every record and reads the shared string table on the way.
std::optional<std::string> check_records(const std::vector<XlsRecord>& records, bool biff8, XlsSharedStrings& strings) {
    std::uint64_t shared = 0;
    bool have_sst = false;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const XlsRecord& r = records[i];
        const std::string_view b = r.body;
        switch (r.type) {
            case 0x002F: return "the workbook is encrypted";  // FILEPASS: every record after it is ciphered
            case 0x0042:                                      // CODEPAGE
                if (b.size() != 2) return "malformed code page record";
                if (!known_code_page(read_le16(b, 0))) return "unsupported code page " + std::to_string(read_le16(b, 0));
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
                if (!have_sst || read_le32(b, 6) >= shared) return "a cell names a shared string that does not exist";
                break;
            case 0x00FC: {  // SST, continued by CONTINUE records
                if (!biff8) return "a shared string table outside BIFF8";
                if (have_sst) return "more than one shared string table";
                if (b.size() < 8) return "malformed shared string table";
                have_sst = true;
                shared = read_le32(b, 4);
                StringCursor c(records, i);
                std::string_view head;
                c.read(8, head);
                std::uint64_t read = 0;
                std::u16string units;
                for (; read < shared && !c.exhausted(); ++read) {
                    units.clear();
                    if (!rich_string(c, &units)) return "a shared string does not fit the table";
                    strings.add(utf8_from_utf16(units));
                }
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

tl::expected<XlsRecords, std::string> read_xls_records(std::string_view file) {
    auto stream = xls_workbook_stream(file);
    if (!stream) return tl::unexpected(stream.error());
    XlsRecords out;
    out.stream = std::make_unique<const std::string>(std::move(*stream));
    if (auto why = split_records(*out.stream, out.records)) return tl::unexpected(*why);
    const XlsRecord& bof = out.records.front();
    if ((bof.type & 0x00FF) != 0x09 || bof.body.size() < 4)
        return tl::unexpected(std::string("the workbook stream does not begin with BOF"));
    // BIFF8 from its BOF (version 0x0600); BIFF5 and earlier strings are single-byte.
    out.biff8 = bof.type == 0x0809 && read_le16(bof.body, 0) == 0x0600;
    if (auto why = check_records(out.records, out.biff8, out.shared_strings)) return tl::unexpected(*why);
    return out;
}

std::optional<std::u16string> xls_record_text(std::string_view body, std::size_t at, int count_bytes, bool biff8) {
    std::u16string text;
    if (!record_string(body, at, count_bytes, biff8, &text)) return std::nullopt;
    return text;
}

}  // namespace corvanta::telemetry::spreadsheet
