#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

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
        {"shared string longer than the table",
         [](XlsBook& b) { body_of(b, 0x00FC).replace(8, 2, le16(60000)); }, "a shared string does not fit the table"},
        {"shared string count far above the strings held",
         [](XlsBook& b) { body_of(b, 0x00FC).replace(4, 4, le32(1000000000)); },
         "the shared string table holds fewer strings than it declares"},
        {"text cell longer than its record",
         [](XlsBook& b) { b.sheet.insert(b.sheet.begin() + 2, {0x0204, le16(0) + le16(3) + le16(15) + le16(65535) + '\0' + "abc"}); },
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

TEST(ExcelXlsReader, BrokenContainersAreRefused) {
    const std::string good = test::compound_file(test::time_speed_book({{0, 5.0}}).stream());
    // The library converts a directory entry's name by its stated length, past the name's field.
    std::string long_name = good;
    long_name.replace(1024 + 0x40, 2, le16(0x4016));
    std::string looping = good;
    looping.replace(512 + 4 * 3, 4, le32(2));  // the stream's second sector leads back to its first
    struct Case {
        const char* name;
        std::string bytes;
        std::string why;
    };
    const std::vector<Case> cases = {
        {"header alone", good.substr(0, 512), "the allocation table is larger than the file"},
        {"directory name longer than its field", long_name, "a directory entry name is longer than its field"},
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
