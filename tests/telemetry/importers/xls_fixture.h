/*
 * Turns a list of records into the bytes of a workbook file, with the raw parts left open to edits
 * so that a test can break one of them. time_speed_book() fills an XlsBook, a test may change its
 * records, stream() lays them out one after another, and compound_file() wraps the result in its
 * container. Tests edit records and bytes by position, so the order of both layouts matters.
 */
#pragma once
// Builds small Excel 97-2003 files for the tests: BIFF8 records in a "Workbook" stream inside a
// compound file (512-byte sectors, one allocation table sector, one directory sector).
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace corvanta::test {

// Low byte first, with bits above 16 dropped: 70000 would be written as 4464, so a record body
// must stay under 65536 bytes for its length field to hold.
inline std::string le16(std::uint32_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
inline std::string le32(std::uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }

struct BiffRecord {
    std::uint16_t type;
    std::string body;
};

// A one-sheet workbook: the globals, then the sheet "Data". The BOUNDSHEET's offset is filled in.
struct XlsBook {
    std::vector<BiffRecord> globals;
    std::vector<BiffRecord> sheet;

    std::string stream() const {
        std::string g;
        std::size_t sheet_at = 0;
        // A record takes 4 bytes of type and length plus its body, so this sum is where the
        // sheet's first record lands. It is worked out here, after a test's edits, and each 0x0085
        // record gets the same offset.
        for (const auto& r : globals) sheet_at += 4 + r.body.size();
        for (const auto& r : globals) {
            std::string body = r.body;
            if (r.type == 0x0085 && body.size() >= 4) body.replace(0, 4, le32(static_cast<std::uint32_t>(sheet_at)));
            g += le16(r.type) + le16(static_cast<std::uint32_t>(body.size())) + body;
        }
        for (const auto& r : sheet) g += le16(r.type) + le16(static_cast<std::uint32_t>(r.body.size())) + r.body;
        return g;
    }
};

inline std::string biff_bof(std::uint16_t kind) {
    return le16(0x0600) + le16(kind) + le16(0x0DBB) + le16(0x07CC) + le32(0) + le32(6);
}
// The zero byte after the character count means one byte per character; two-byte text has a 1
// there.
inline std::string biff_string16(const std::string& s) { return le16(static_cast<std::uint32_t>(s.size())) + '\0' + s; }

inline std::string biff_double(double v) {
    char raw[8];
    std::memcpy(raw, &v, 8);
    return std::string(raw, 8);
}

inline std::string biff_number(std::uint16_t row, std::uint16_t col, double v) {
    return le16(row) + le16(col) + le16(15) + biff_double(v);
}

// Header row of shared strings "Time (s)" and "Speed (m/s)", then (t, speed) rows.
inline XlsBook time_speed_book(const std::vector<std::pair<double, double>>& rows) {
    // Globals come out as [0] BOF, [1] code page, [2] to [17] cell formats, [18] sheet entry, [19]
    // shared strings, [20] EOF; the sheet as [0] BOF, [1] dimensions, [2] and [3] header cells,
    // then two cells a row and EOF. The cells use format 15, which is globals[17].
    XlsBook b;
    b.globals.push_back({0x0809, biff_bof(0x0005)});
    b.globals.push_back({0x0042, le16(1200)});  // code page: UTF-16
    std::string xf(20, '\0');
    for (int i = 0; i < 16; ++i) b.globals.push_back({0x00E0, xf});
    b.globals.push_back({0x0085, le32(0) + '\0' + '\0' + '\x04' + '\0' + "Data"});
    b.globals.push_back({0x00FC, le32(2) + le32(2) + biff_string16("Time (s)") + biff_string16("Speed (m/s)")});
    b.globals.push_back({0x000A, ""});
    b.sheet.push_back({0x0809, biff_bof(0x0010)});
    b.sheet.push_back({0x0200, le32(0) + le32(static_cast<std::uint32_t>(rows.size() + 1)) + le16(0) + le16(2) + le16(0)});
    b.sheet.push_back({0x00FD, le16(0) + le16(0) + le16(15) + le32(0)});
    b.sheet.push_back({0x00FD, le16(0) + le16(1) + le16(15) + le32(1)});
    for (std::size_t r = 0; r < rows.size(); ++r) {
        b.sheet.push_back({0x0203, biff_number(static_cast<std::uint16_t>(r + 1), 0, rows[r].first)});
        b.sheet.push_back({0x0203, biff_number(static_cast<std::uint16_t>(r + 1), 1, rows[r].second)});
    }
    b.sheet.push_back({0x000A, ""});
    return b;
}

// The compound file around a workbook stream, padded to 4096 bytes so it lives in ordinary
// sectors: the allocation table is at byte 512 and the stream begins at sector 2.
inline std::string compound_file(std::string stream) {
    if (stream.size() < 4096) stream.resize(4096, '\0');
    stream.resize((stream.size() + 511) / 512 * 512, '\0');
    const std::size_t size = stream.size();
    const std::uint32_t n = static_cast<std::uint32_t>(stream.size() / 512);
    std::string h;
    h += std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(16, '\0');
    h += le16(0x003E) + le16(3) + le16(0xFFFE) + le16(9) + le16(6) + std::string(6, '\0');
    h += le32(0) + le32(1) + le32(1) + le32(0) + le32(4096) + le32(0xFFFFFFFE) + le32(0) + le32(0xFFFFFFFE) + le32(0);
    h += le32(0);
    for (int i = 1; i < 109; ++i) h += le32(0xFFFFFFFF);
    // Entry 0 is the table's own sector and entry 1 the directory. Entry 2 + i names the sector
    // after the stream's i-th, and the last ends the chain. The sector holds 128 entries, which
    // leaves 126 for the stream, or 64512 bytes.
    std::string fat = le32(0xFFFFFFFD) + le32(0xFFFFFFFE);
    for (std::uint32_t i = 0; i < n; ++i) fat += le32(i + 1 < n ? 2 + i + 1 : 0xFFFFFFFE);
    fat.resize(512, '\xFF');
    auto entry = [](const std::u16string& name, std::uint8_t type, std::uint32_t child, std::uint32_t start, std::uint32_t size) {
        std::string e(128, '\0');
        for (std::size_t i = 0; i < name.size(); ++i) e.replace(2 * i, 2, le16(name[i]));
        // The length is in bytes and counts the closing zero: "Workbook" gives 2 * 9 = 18.
        e.replace(0x40, 2, le16(static_cast<std::uint32_t>(2 * (name.size() + 1))));
        e[0x42] = static_cast<char>(type);
        e[0x43] = 1;
        e.replace(0x44, 12, le32(0xFFFFFFFF) + le32(0xFFFFFFFF) + le32(child));
        e.replace(0x74, 8, le32(start) + le32(size));
        return e;
    };
    std::string dir =
        entry(u"Root Entry", 5, 1, 0xFFFFFFFE, 0) + entry(u"Workbook", 2, 0xFFFFFFFF, 2, static_cast<std::uint32_t>(size));
    dir.resize(512, '\0');
    return h + fat + dir + stream;
}

}  // namespace corvanta::test
