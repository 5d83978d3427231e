#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>

#include "telemetry/importers/spreadsheet/xls_structure.h"
#include "telemetry/importers/xlsx_parser.h"
#include "temp_dir.h"
#include "xls_fixture.h"

namespace corvanta::telemetry {
namespace {

using test::le16;
using test::le32;
using test::XlsBook;

std::string& body_of(XlsBook& b, std::uint16_t type) {
    for (auto& r : b.globals)
        if (r.type == type) return r.body;
    for (auto& r : b.sheet)
        if (r.type == type) return r.body;
    throw std::logic_error("no such record");
}

ImportResult<TelemetryTrack> import_xls(const test::TempDir& dir, const std::string& bytes) {
    const auto path = dir.path() / "ride.xls";
    std::ofstream(path, std::ios::binary) << bytes;
    return xlsx_parser::parse_xlsx_file(path);
}

TEST(ExcelXlsReader, ReadsAWellFormedWorkbook) {
    test::TempDir dir;
    auto track = import_xls(dir, test::compound_file(test::time_speed_book({{0, 5.0}, {1, 5.5}}).stream()));
    ASSERT_TRUE(track) << track.error().display();
    ASSERT_EQ(track->points.size(), 2u);
    EXPECT_DOUBLE_EQ(*track->points[1].speed_mps, 5.5);
}

// Files whose structure does not hold are refused before the workbook library reads them (it
// reads out of bounds on such lengths and code pages), with the reason in the message.
TEST(ExcelXlsReader, MalformedStructureIsRefused) {
    using Edit = void (*)(XlsBook&);
    struct Case {
        const char* name;
        Edit edit;
        std::string why;
    };
    const std::vector<Case> cases = {
        {"unknown code page", [](XlsBook& b) { body_of(b, 0x0042) = le16(0xFFFF); }, "unsupported code page 65535"},
        {"sheet name longer than its record", [](XlsBook& b) { body_of(b, 0x0085)[6] = '\xC8'; },
         "a sheet name does not fit its record"},
        {"shared string longer than the table", [](XlsBook& b) { body_of(b, 0x00FC).replace(8, 2, le16(60000)); },
         "a shared string does not fit the table"},
        {"shared string count far above the strings held", [](XlsBook& b) { body_of(b, 0x00FC).replace(4, 4, le32(1000000000)); },
         "the shared string table holds fewer strings than it declares"},
        {"text cell longer than its record",
         [](XlsBook& b) {
             b.sheet.insert(b.sheet.begin() + 2, {0x0204, le16(0) + le16(3) + le16(15) + le16(65535) + '\0' + "abc"});
         },
         "a text cell does not fit its record"},
        {"cell naming a missing shared string", [](XlsBook& b) { body_of(b, 0x00FD).replace(6, 4, le32(99)); },
         "a cell names a shared string that does not exist"},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        XlsBook book = test::time_speed_book({{0, 5.0}});
        c.edit(book);
        auto r = import_xls(dir, test::compound_file(book.stream()));
        ASSERT_FALSE(r) << c.name;
        EXPECT_NE(r.error().display().find("not a readable Excel 97-2003 workbook (" + c.why + ")"), std::string::npos)
            << c.name << ": " << r.error().display();
    }
}

void declare_dimensions(XlsBook& b, std::uint32_t rows, std::uint16_t columns) {
    body_of(b, 0x0200) = le32(0) + le32(rows) + le16(0) + le16(columns) + le16(0);
}

std::string rk_integer(std::int32_t v) { return le32(static_cast<std::uint32_t>(v) << 2 | 2u); }

// A sheet may declare far more rows than it fills (a few kilobytes can declare millions): only
// the cells its records name are read, whichever record holds them.
TEST(ExcelXlsReader, ReadsTheCellsARecordNamesHoweverLargeTheDeclaredSheet) {
    using Edit = void (*)(XlsBook&);
    struct Case {
        const char* name;
        Edit edit;
        std::size_t points;
        double last_speed;
    };
    const std::vector<Case> cases = {
        {"numbers", [](XlsBook&) {}, 2, 5.5},
        {"last row as one MULRK",
         [](XlsBook& b) {
             b.sheet.insert(b.sheet.end() - 1,
                            {0x00BD, le16(3) + le16(0) + le16(15) + rk_integer(2) + le16(15) + rk_integer(7) + le16(1)});
         },
         3, 7.0},
        {"last row as RK cells",
         [](XlsBook& b) {
             b.sheet.insert(b.sheet.end() - 1, {0x027E, le16(3) + le16(0) + le16(15) + rk_integer(2)});
             b.sheet.insert(b.sheet.end() - 1, {0x027E, le16(3) + le16(1) + le16(15) + rk_integer(8)});
         },
         3, 8.0},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        XlsBook book = test::time_speed_book({{0, 5.0}, {1, 5.5}});
        c.edit(book);
        declare_dimensions(book, 4'000'000, 2);
        auto track = import_xls(dir, test::compound_file(book.stream()));
        ASSERT_TRUE(track) << c.name << ": " << track.error().display();
        ASSERT_EQ(track->points.size(), c.points) << c.name;
        EXPECT_DOUBLE_EQ(*track->points.back().speed_mps, c.last_speed) << c.name;
    }
}

// The walk stops where the last cell record reaches: every kind of cell record counts, a MULRK
// or MULBLANK up to its last column.
TEST(ExcelXlsReader, CellReachCoversEveryCellRecord) {
    struct Case {
        const char* name;
        test::BiffRecord record;
        std::uint32_t rows;
        std::uint32_t columns;
    };
    const std::vector<Case> cases = {
        {"number far down", {0x0203, test::biff_number(300, 1, 1.0)}, 301, 2},
        {"MULRK to its last column",
         {0x00BD, le16(9) + le16(3) + le16(15) + rk_integer(1) + le16(15) + rk_integer(2) + le16(4)},
         10,
         5},
        {"MULBLANK to its last column", {0x00BE, le16(0) + le16(0) + std::string(24, '\0') + le16(11)}, 3, 12},
        {"formula", {0x0006, le16(20) + le16(6) + le16(15) + std::string(16, '\0')}, 21, 7},
        {"boolean", {0x0205, le16(2) + le16(9) + le16(15) + '\1' + '\0'}, 3, 10},
    };
    for (const auto& c : cases) {
        XlsBook book = test::time_speed_book({{0, 5.0}, {1, 5.5}});
        book.sheet.insert(book.sheet.end() - 1, c.record);
        const auto reach = spreadsheet::check_xls_structure(test::compound_file(book.stream()));
        ASSERT_TRUE(reach) << c.name << ": " << reach.error();
        EXPECT_EQ(reach->rows, c.rows) << c.name;
        EXPECT_EQ(reach->columns, c.columns) << c.name;
    }
}

TEST(ExcelXlsReader, BrokenContainersAreRefused) {
    const std::string good = test::compound_file(test::time_speed_book({{0, 5.0}}).stream());
    // The library converts a directory entry's name by its stated length, past the name's field.
    std::string long_name = good;
    long_name.replace(1024 + 0x40, 2, le16(0x4016));
    std::string looping = good;
    looping.replace(512 + 4 * 3, 4, le32(2));  // the stream's second sector leads back to its first
    // The library sets aside 2.4 GB for the mini table sectors a 5 KB file's header counts.
    std::string counted = good;
    counted.replace(0x40, 4, le32(0x10000000));
    struct Case {
        const char* name;
        std::string bytes;
        std::string why;
    };
    const std::vector<Case> cases = {
        {"header alone", good.substr(0, 512), "the allocation table is larger than the file"},
        {"directory name longer than its field", long_name, "a directory entry name is longer than its field"},
        {"header counting more sectors than the file", counted, "the header counts more sectors than the file holds"},
        {"stream chain looping back", looping, "broken workbook stream chain"},
        {"stream chain leaving the file", good.substr(0, good.size() - 512), "broken workbook stream chain"},
        {"not a compound file", std::string(600, 'x'), "not a compound file"},
        {"record past the stream",
         test::compound_file(test::time_speed_book({{0, 5.0}}).stream() + le16(0x0203) + le16(8000) + "abc"),
         "a record runs past the end of the workbook stream"},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        auto r = import_xls(dir, c.bytes);
        ASSERT_FALSE(r) << c.name;
        EXPECT_NE(r.error().display().find("(" + c.why + ")"), std::string::npos) << c.name << ": " << r.error().display();
    }
}

}  // namespace
}  // namespace corvanta::telemetry
