/*
 * Checks the reader of old binary workbooks on files built byte by byte: good ones must give the
 * right points, and broken ones must be refused with the stated reason. A test usually starts from
 * time_speed_book(), edits records in place, turns the book into bytes with stream() and
 * compound_file(), and imports them through import_xls(), which writes a real file first. The
 * container test damages the finished bytes instead. Edits address records by type or by index, so
 * they depend on the record order the fixture builds.
 */
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>

#include "telemetry/importers/spreadsheet/workbook.h"
#include "telemetry/importers/xlsx_parser.h"
#include "temp_dir.h"
#include "xls_fixture.h"

namespace corvanta::telemetry {
namespace {

using test::le16;
using test::le32;
using test::XlsBook;

// Finds the first record of a type, looking in the globals before the sheet, so a type found in
// both, such as 0x0809, gives the one in the globals. A missing type throws, which stops an edit
// from silently changing nothing. The reference dies when a record is inserted into the same list.
std::string& body_of(XlsBook& b, std::uint16_t type) {
    for (auto& r : b.globals)
        if (r.type == type) return r.body;
    for (auto& r : b.sheet)
        if (r.type == type) return r.body;
    throw std::logic_error("no such record");
}

ImportResult<TelemetryTrack> import_xls(const test::TempDir& dir, const std::string& bytes) {
    const auto path = dir.path() / "ride.xls";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the parser opens it.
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

// Files whose structure does not hold are refused before any cell is read, with the reason in
// the message.
TEST(ExcelXlsReader, MalformedStructureIsRefused) {
    using Edit = void (*)(XlsBook&);
    struct Case {
        const char* name;
        Edit edit;
        std::string why;
    };
    // Each edit makes one declared size or index disagree with what is there. The sheet name's
    // length byte, at offset 6 of its record, becomes 200 for a name of 4 characters. In the
    // shared string table, offset 4 holds the count of strings and offset 8 the length of the
    // first one. A header cell keeps its string index at offset 6, and 99 is past the two strings
    // the table has.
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
             // The cell claims 65535 characters and holds 3. It goes in before the header cells,
             // after the sheet's BOF and dimensions.
             b.sheet.insert(b.sheet.begin() + 2, {0x0204, le16(0) + le16(3) + le16(15) + le16(65535) + '\0' + "abc"});
         },
         "a text cell does not fit its record"},
        {"cell naming a missing shared string", [](XlsBook& b) { body_of(b, 0x00FD).replace(6, 4, le32(99)); },
         "a cell names a shared string that does not exist"},
        {"encrypted workbook",
         [](XlsBook& b) {
             // The encryption record stands right after the BOF; stream() works out the sheet's
             // offset afterwards, so the extra record does not break it.
             b.globals.insert(b.globals.begin() + 1, {0x002F, le16(1) + std::string(52, '\x5A')});
         },
         "the workbook is encrypted"},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        // A new good book for each case keeps the edit as its one defect, so the reason in the
        // message can come from nothing else.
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

// An RK value keeps two flags in its low bits: 2 marks an integer and 1 a value to divide by 100.
// So 7 becomes 7 * 4 + 2 = 30. Two bits of the number are lost to the flags, which leaves 30 for
// the value. The cast to unsigned comes first so that the shift works on plain bits.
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
    // Row 0 is the header and rows 1 and 2 come from the book, so an added row is row 3, at time
    // 2. A MULRK record names its row and first column, then a format and a value for each cell,
    // then its last column.
    const std::vector<Case> cases = {
        {"numbers", [](XlsBook&) {}, 2, 5.5},
        {"last row as one MULRK",
         [](XlsBook& b) {
             // Inserting before the last record keeps the EOF at the end of the sheet.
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
        // The cells fill four rows at most while the sheet declares four million, so the number of
        // points must follow the cells and not the declared size.
        declare_dimensions(book, 4'000'000, 2);
        auto track = import_xls(dir, test::compound_file(book.stream()));
        ASSERT_TRUE(track) << c.name << ": " << track.error().display();
        ASSERT_EQ(track->points.size(), c.points) << c.name;
        EXPECT_DOUBLE_EQ(*track->points.back().speed_mps, c.last_speed) << c.name;
    }
}

// Both flags are set, so the reader divides by 100: 625 is stored as 625 * 4 + 3 = 2503 and read
// back as 6.25.
std::string rk_hundredths(std::int32_t hundredths) { return le32(static_cast<std::uint32_t>(hundredths) << 2 | 3u); }

// Replaces the sheet's records from `first` to `last` (the cells of row 1: [4] time, [5] speed).
void replace_cells(XlsBook& b, int first, int last, std::vector<test::BiffRecord> records) {
    // `last` is included, hence the + 1. The new records may be more or fewer than the old ones,
    // as when a formula cell is followed by its text, so indexes after `first` can shift.
    b.sheet.erase(b.sheet.begin() + first, b.sheet.begin() + last + 1);
    b.sheet.insert(b.sheet.begin() + first, records.begin(), records.end());
}
void put(XlsBook& b, std::vector<test::BiffRecord> records) { replace_cells(b, 5, 5, std::move(records)); }

// The speed in row 1 as each kind of cell record holds it: what a formula left, text, a boolean.
TEST(ExcelXlsReader, ReadsEveryKindOfCellRecord) {
    using Edit = void (*)(XlsBook&);
    struct Case {
        const char* name;
        Edit edit;
        double speed;
    };
    const std::vector<Case> cases = {
        {"RK in hundredths",
         [](XlsBook& b) {
             put(b, {{0x027E, le16(1) + le16(1) + le16(15) + rk_hundredths(625)}});
         },
         6.25},
        {"MULRK across both columns",
         [](XlsBook& b) {
             // One record stands in for both cells of the row, time 0 and speed 9, so records 4
             // and 5 go together.
             replace_cells(b, 4, 5,
                           {{0x00BD, le16(1) + le16(0) + le16(15) + rk_integer(0) + le16(15) + rk_integer(9) + le16(1)}});
         },
         9.0},
        {"formula number",
         [](XlsBook& b) {
             put(b, {{0x0006, test::biff_number(1, 1, 4.5) + std::string(6, '\0')}});
         },
         4.5},
        {"formula text in the STRING record after it",
         [](XlsBook& b) {
             // A formula result ending in FF FF is not a number: its first byte then tells the
             // kind, 0 for text held in the next record and 1 for a boolean whose value is in the
             // third byte. The length 8 is passed because the text has zero bytes in it and would
             // otherwise end at the first.
             const std::string text_result = std::string("\0\0\0\0\0\0\xFF\xFF", 8);
             put(b, {{0x0006, le16(1) + le16(1) + le16(15) + text_result + std::string(6, '\0')},
                     {0x0207, test::biff_string16("3.75")}});
         },
         3.75},
        {"formula boolean",
         [](XlsBook& b) {
             const std::string bool_result = std::string("\1\0\1\0\0\0\xFF\xFF", 8);
             put(b, {{0x0006, le16(1) + le16(1) + le16(15) + bool_result + std::string(6, '\0')}});
         },
         1.0},
        {"text cell",
         [](XlsBook& b) {
             put(b, {{0x0204, le16(1) + le16(1) + le16(15) + test::biff_string16("8.5")}});
         },
         8.5},
        {"wide text cell",
         [](XlsBook& b) {
             // The count is in characters, 2, though the text takes 4 bytes. The literal is split
             // because "\05" would be read as one octal escape, and the text would no longer be
             // "25".
             put(b, {{0x0204, le16(1) + le16(1) + le16(15) + le16(2) + '\1' +
                                  std::string("2\0"
                                              "5\0",
                                              4)}});
         },
         25.0},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        XlsBook book = test::time_speed_book({{0, 5.0}, {1, 5.5}});
        c.edit(book);
        auto track = import_xls(dir, test::compound_file(book.stream()));
        ASSERT_TRUE(track) << c.name << ": " << track.error().display();
        ASSERT_EQ(track->points.size(), 2u) << c.name;
        EXPECT_DOUBLE_EQ(*track->points[0].speed_mps, c.speed) << c.name;
        // The next row must keep its own speed, which shows that the edited record was read to its
        // proper end.
        EXPECT_DOUBLE_EQ(*track->points[1].speed_mps, 5.5) << c.name;
    }
}

// A time column formatted as a date or a time is not seconds: by a built-in format or a
// workbook's own, the row has no Time value.
TEST(ExcelXlsReader, DateFormattedTimesAreRefused) {
    using Edit = void (*)(XlsBook&);
    // globals[17] is format 15, the one the cells use, and bytes 2 and 3 of it name the number
    // format; 14 is a built-in date. The header is row 1 in the message, so the first data row is
    // row 2.
    const std::vector<std::pair<const char*, Edit>> cases = {
        {"built-in date format", [](XlsBook& b) { b.globals[17].body.replace(2, 2, le16(14)); }},
        {"the workbook's own time format",
         [](XlsBook& b) {
             // The new record goes in at index 2 and moves the cell formats up by one, so format
             // 15 is now globals[18].
             b.globals.insert(b.globals.begin() + 2, {0x041E, le16(164) + test::biff_string16("hh:mm:ss")});
             b.globals[18].body.replace(2, 2, le16(164));
         }},
    };
    for (const auto& [name, edit] : cases) {
        test::TempDir dir;
        XlsBook book = test::time_speed_book({{0, 5.0}});
        edit(book);
        auto r = import_xls(dir, test::compound_file(book.stream()));
        ASSERT_FALSE(r) << name;
        EXPECT_NE(r.error().display().find("Excel row 2 has no Time value"), std::string::npos)
            << name << ": " << r.error().display();
    }
}

// The book lists one worksheet, `sheet`, and imports `points` points, the first at `speed`.
void expect_book(const XlsBook& book, const std::string& sheet, std::size_t points, double speed) {
    test::TempDir dir;
    const auto path = dir.path() / "ride.xls";
    std::ofstream(path, std::ios::binary) << test::compound_file(book.stream());
    auto wb = spreadsheet::open_xls(path);
    ASSERT_TRUE(wb) << wb.error();
    EXPECT_EQ((*wb)->sheet_names(), std::vector<std::string>{sheet});
    auto track = xlsx_parser::parse_xlsx_file(path);
    ASSERT_TRUE(track) << track.error().display();
    ASSERT_EQ(track->points.size(), points);
    EXPECT_DOUBLE_EQ(*track->points[0].speed_mps, speed);
}

// Shared strings continue across records, switching between one- and two-byte characters; a
// chart sheet listed first is not a worksheet, and a chart inside the sheet holds no cells of it.
TEST(ExcelXlsReader, ContinuedStringsChartsAndSheetOrder) {
    XlsBook book = test::time_speed_book({{0, 5.0}, {1, 5.5}});
    std::string& sst = body_of(book, 0x00FC);
    // "Time (s)" breaks after "Tim"; the rest comes in a CONTINUE as two-byte characters.
    sst = le32(2) + le32(2) + le16(8) + '\0' + "Tim";
    // A CONTINUE record that breaks a string's characters starts with a new width flag, here 1 for
    // two bytes each. The table still declares all 8 characters of "Time (s)": 3 stand before the
    // break and 5 after it. The next string follows in the same record with a flag of its own.
    std::string rest = "\1";
    for (char ch : std::string("e (s)")) rest += std::string{ch, '\0'};
    rest += test::biff_string16("Speed (m/s)");
    // The CONTINUE must directly follow the shared strings at index 19. It is inserted before the
    // chart's entry, because an insertion at 18 would move the table to 20. `sst` is not used from
    // here on.
    book.globals.insert(book.globals.begin() + 20, {0x003C, rest});
    book.globals.insert(book.globals.begin() + 18, {0x0085, le32(0) + '\0' + '\2' + '\x05' + '\0' + "Chart"});
    // The chart's own BOF and EOF enclose a cell with the same row and column as the first speed.
    // Reading it as the sheet's would turn 5.0 into 99.0.
    book.sheet.insert(book.sheet.end() - 1, {0x0809, test::biff_bof(0x0020)});
    book.sheet.insert(book.sheet.end() - 1, {0x0203, test::biff_number(1, 1, 99.0)});
    book.sheet.insert(book.sheet.end() - 1, {0x000A, ""});
    expect_book(book, "Data", 2, 5.0);
}

// An Excel 5 workbook: single-byte text in the workbook's code page, no shared strings.
TEST(ExcelXlsReader, ReadsExcel5TextInItsCodePage) {
    // The older layout differs in more than its version number: the BOF body is 8 bytes instead of
    // 16, a cell format 16 instead of 20, and text has no width flag after its count. Number cells
    // are the same, so biff_number() still serves. Byte E9 is an accented e in code page 1252 and
    // must come out as the UTF-8 bytes C3 A9.
    XlsBook b;
    const std::string bof5 = le16(0x0500) + le16(0x0005) + le16(0x0DBB) + le16(0x07CC);
    b.globals.push_back({0x0809, bof5});
    b.globals.push_back({0x0042, le16(1252)});
    for (int i = 0; i < 16; ++i) b.globals.push_back({0x00E0, std::string(16, '\0')});
    b.globals.push_back({0x0085, le32(0) + '\0' + '\0' + '\x06' + "Fahrt\xE9"});
    b.globals.push_back({0x000A, ""});
    const auto label = [](std::uint16_t row, std::uint16_t col, const std::string& s) {
        return test::BiffRecord{0x0204, le16(row) + le16(col) + le16(15) + le16(static_cast<std::uint32_t>(s.size())) + s};
    };
    b.sheet = {{0x0809, le16(0x0500) + le16(0x0010) + le16(0x0DBB) + le16(0x07CC)},
               label(0, 0, "Time (s)"),
               label(0, 1, "Speed (m/s)"),
               {0x0203, test::biff_number(1, 0, 0.0)},
               {0x0203, test::biff_number(1, 1, 4.0)},
               {0x000A, ""}};
    expect_book(b, "Fahrt\xC3\xA9", 1, 4.0);
}

TEST(ExcelXlsReader, BrokenContainersAreRefused) {
    const std::string good = test::compound_file(test::time_speed_book({{0, 5.0}}).stream());
    // A directory entry's name converted by its stated length would run past the name's field.
    std::string long_name = good;
    // The directory sector starts at byte 1024 with the root entry, whose name length is at 0x40.
    // The new length, 16406, is far above the 64 bytes of the name field.
    long_name.replace(1024 + 0x40, 2, le16(0x4016));
    std::string looping = good;
    // The table starts at byte 512 with 4 bytes an entry, and the stream begins at sector 2, so
    // entry 3 belongs to its second sector.
    looping.replace(512 + 4 * 3, 4, le32(2));  // the stream's second sector leads back to its first
    // A 5 KB file whose header counts 2.4 GB of mini table sectors.
    std::string counted = good;
    counted.replace(0x40, 4, le32(0x10000000));
    struct Case {
        const char* name;
        std::string bytes;
        std::string why;
    };
    // Cutting off the last 512 bytes leaves the table naming a sector the file no longer has. The
    // 600 letters are longer than a header, so it is the signature that fails and not the size.
    // The added record claims 8000 bytes, more than the 4096 the padded stream holds.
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
