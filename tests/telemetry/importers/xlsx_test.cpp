/*
 * Feeds small spreadsheet files, built on the spot in a temporary directory, to `parse_xlsx_file`
 * and checks either the resulting track or the exact error text. Ordinary sheets come from the
 * fixture writers, while the xlsb ones are assembled record by record and zipped, so a test can
 * place a damaged or extreme value where it wants. The first tests cover columns, time values and
 * formats. The limit tests then use tiny files that describe huge contents. Those that measure
 * memory lower the address-space limit in a death test's child process, so the test runner itself
 * keeps its own limit.
 */
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "hostile_spreadsheets.h"
#include "spreadsheet_fixtures.h"
#include "telemetry/importers/time_text.h"
#include "telemetry/importers/xlsx_parser.h"
#include "temp_dir.h"

namespace corvanta::telemetry {
namespace {

using test::SheetRows;
using test::XlsbWriter;

// Dereferences the optional timestamp unchecked, so pass only points known to have a time.
std::string time_of(const TelemetryPoint& p) { return time_text::format_rfc3339(*p.timestamp); }

// The name matters beyond labelling: its extension takes part in choosing the reader, and the
// track reports it as its name. Calls that share a directory and keep the default name write to
// the same path, so a result has to be taken from one call before the next one replaces the file.
ImportResult<TelemetryTrack> import_xlsx(const test::TempDir& dir, const SheetRows& rows, const std::string& name = "ride.xlsx") {
    test::write_xlsx(dir.path() / name, rows);
    return xlsx_parser::parse_xlsx_file(dir.path() / name);
}

TEST(ExcelReader, TimeSpeedAndDistanceColumns) {
    test::TempDir dir;
    // The first row is the header and each later row one point. Times are seconds counted from the
    // Unix epoch, so a Time of 1 becomes 00:00:01 on 1970-01-01.
    auto track = import_xlsx(dir, {{"s:Time (s)", "s:Speed (m/s)", "s:Distance (m)"}, {"0", "5.0", "0"}, {"1", "5.5", "5.2"}});
    ASSERT_TRUE(track) << track.error().display();
    ASSERT_EQ(track->points.size(), 2u);
    EXPECT_EQ(time_of(track->points[0]), "1970-01-01T00:00:00Z");
    EXPECT_EQ(time_of(track->points[1]), "1970-01-01T00:00:01Z");
    EXPECT_EQ(track->points[1].speed_mps, 5.5);
    EXPECT_EQ(track->points[1].distance_m, 5.2);
    // Columns the sheet lacks leave their fields empty rather than zero, so a reader of the track
    // can tell "not recorded" from a real 0.
    EXPECT_FALSE(track->points[1].latitude);
    EXPECT_FALSE(track->sport);
    EXPECT_FALSE(track->lap_timing);
    EXPECT_EQ(track->name, "ride.xlsx");
    EXPECT_EQ(track->source_name, "ride.xlsx");
}

TEST(ExcelReader, HeaderMatching) {
    using spreadsheet::Cell;
    // Letter case and the spaces inside the brackets are ignored. A column matches when its unit
    // is the wanted one or when it names no unit, and a column with another unit is passed over.
    const std::vector<Cell> header = {Cell::from_text("TIME ( s )"), Cell::from_text("Speed (km/h)"),
                                      Cell::from_text("SPEED"),      Cell::from_text("speed ( m/s )"),
                                      Cell::from_float(12.0),        Cell::from_text("Time ()")};
    EXPECT_EQ(xlsx_parser::find_column(header, "time", "s"), 0u);
    // Column 1 is skipped for its km/h. Column 2, a bare "SPEED", is taken before column 3
    // although that one spells out m/s: the leftmost match wins, not the most exact.
    EXPECT_EQ(xlsx_parser::find_column(header, "speed", "m/s"), 2u);
    // A numeric header cell is compared by its text, and 12.0 reads as "12" without the decimal
    // part.
    EXPECT_EQ(xlsx_parser::find_column(header, "12", ""), 4u);
    // Empty brackets count as no unit, so "Time ()" is accepted for seconds while "Time (ms)" to
    // its left is not.
    EXPECT_EQ(xlsx_parser::find_column({Cell::from_text("Time (ms)"), Cell::from_text("Time ()")}, "time", "s"), 1u);

    struct Case {
        std::vector<std::string> header;
        const char* error;
    };
    // A column in the wrong unit is reported as missing. Its values are neither converted nor read
    // as if they were in the wanted unit.
    const Case cases[] = {
        {{"s:Time (s)", "s:Speed (km/h)"}, "Parse error: Excel file has no Speed (m/s) column in its first row"},
        {{"s:Time (ms)", "s:Speed (m/s)"}, "Parse error: Excel file has no Time (s) column in its first row"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        auto r = import_xlsx(dir, {c.header, {"1", "2"}});
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().display(), c.error);
    }
}

TEST(ExcelReader, TimeValuesAndTimestampCorrection) {
    test::TempDir dir;
    // The Time column starts again at 0 in the third data row while the Timestamp column runs on,
    // as when two recordings are joined. The timestamps are used to keep the points moving
    // forward.
    auto corrected = import_xlsx(dir, {{"s:Time (s)", "s:Speed (m/s)", "s:Timestamp (ms)"},
                                       {"0", "1", "1000"},
                                       {"1", "1", "2000"},
                                       {"0", "1", "3000"},
                                       {"1", "1", "4000"}});
    ASSERT_TRUE(corrected);
    // The third row lies 2000 ms after the first by its timestamp, yet the expected time is 1.990
    // s, 10 ms short of that. The fourth row keeps the same shift: its own Time of 1 plus 1.990
    // gives 2.990.
    const char* expected[] = {"1970-01-01T00:00:00Z", "1970-01-01T00:00:01Z", "1970-01-01T00:00:01.990Z",
                              "1970-01-01T00:00:02.990Z"};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(time_of(corrected->points[i]), expected[i]);

    // Text that is wholly a number serves as a time, so "12.5" gives 12.5 s. An unreadable speed
    // such as "fast" costs only that field and the point stays, a blank row adds no point, and the
    // boolean cell reads as 1.0.
    auto text_time = import_xlsx(dir, {{"s:Time (s)", "s:Speed (m/s)"}, {"t:12.5", "t:fast"}, {"", ""}, {"t:13", "b:1"}});
    ASSERT_TRUE(text_time) << text_time.error().display();
    ASSERT_EQ(text_time->points.size(), 2u);
    EXPECT_EQ(time_of(text_time->points[0]), "1970-01-01T00:00:12.500Z");
    EXPECT_FALSE(text_time->points[0].speed_mps);
    EXPECT_EQ(text_time->points[1].speed_mps, 1.0);

    struct Case {
        SheetRows rows;
        const char* error;
    };
    // Row numbers in the errors are those a user sees in the sheet: they start at 1 and count the
    // header and blank rows, so the bad value after one good and one blank row is in row 4. Unlike
    // speed, an unusable time fails the whole import. "12.5 s" is refused for its trailing unit,
    // and the "d:" and "h:" cells are refused although a number follows the prefix. A header with
    // no rows below it is "no data", not a parse error.
    const Case cases[] = {
        {{{"s:Time (s)", "s:Speed (m/s)"}, {"0", "1"}, {"", ""}, {"t:12.5 s", "1"}},
         "Parse error: Excel row 4 has no Time value"},
        {{{"s:Time (s)", "s:Speed (m/s)"}, {"d:45000.5", "1"}}, "Parse error: Excel row 2 has no Time value"},
        {{{"s:Time (s)", "s:Speed (m/s)"}, {"h:0.25", "1"}}, "Parse error: Excel row 2 has no Time value"},
        {{{"s:Time (s)", "s:Speed (m/s)"}}, "No valid telemetry data found in file"},
    };
    for (const Case& c : cases) {
        auto r = import_xlsx(dir, c.rows);
        ASSERT_FALSE(r) << c.error;
        EXPECT_EQ(r.error().display(), c.error);
    }
}

TEST(ExcelReader, FormatsByExtensionAndDetection) {
    test::TempDir dir;
    const SheetRows rows = {{"s:Time (s)", "s:Speed (m/s)"}, {"0", "3"}, {"2", "4"}};

    // Upper-case extension: the formats are tried in turn and Office Open XML opens.
    auto upper = import_xlsx(dir, rows, "ride.XLSX");
    ASSERT_TRUE(upper) << upper.error().display();
    EXPECT_EQ(upper->points.size(), 2u);

    // The last row has a speed, so it is not skipped as blank, and its empty "d:" cell cannot
    // serve as a time. The file written next holds the same rows without it and imports, which
    // pins the error on that row alone.
    test::write_ods(dir.path() / "ride.ods", {{"t:Time (s)", "t:Speed (m/s)"}, {"0", "3"}, {"2", "4"}, {"d:", "1"}});
    auto ods = xlsx_parser::parse_xlsx_file(dir.path() / "ride.ods");
    ASSERT_FALSE(ods);
    EXPECT_EQ(ods.error().display(), "Parse error: Excel row 4 has no Time value");
    test::write_ods(dir.path() / "ok.ods", {{"t:Time (s)", "t:Speed (m/s)"}, {"0", "3"}, {"2", "4"}});
    auto ods_ok = xlsx_parser::parse_xlsx_file(dir.path() / "ok.ods");
    ASSERT_TRUE(ods_ok) << ods_ok.error().display();
    EXPECT_EQ(ods_ok->points.size(), 2u);
    EXPECT_EQ(time_of(ods_ok->points[1]), "1970-01-01T00:00:02Z");

    // With an upper-case extension no single reader is picked, so content that none of them opens
    // ends in the detection error.
    auto garbage = xlsx_parser::parse_xlsx_file(dir.write("junk.XLSX", "not a workbook"));
    ASSERT_FALSE(garbage);
    EXPECT_EQ(garbage.error().display(), "Failed to read file: Failed to open Excel file: Cannot detect file format");

    // The lower-case extension leads to one reader, whose own message follows the common prefix.
    // Only the prefix is compared: `rfind(text, 0) == 0` is true just when the string starts with
    // the text.
    auto bad_xls = xlsx_parser::parse_xlsx_file(dir.write("junk.xls", "not a workbook either"));
    ASSERT_FALSE(bad_xls);
    EXPECT_EQ(bad_xls.error().kind, TelemetryImportError::Kind::ReadError);
    EXPECT_EQ(bad_xls.error().display().rfind("Failed to read file: Failed to open Excel file: ", 0), 0u);

    auto missing = xlsx_parser::parse_xlsx_file(dir.path() / "none.xlsx");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().display(), "Failed to read file: Failed to open Excel file: No such file or directory");
}

TEST(ExcelReader, FirstSheetOnly) {
    test::TempDir dir;
    // The first sheet gets no rows, not even a header. The result is the no-data error and not the
    // one for a missing column.
    test::write_xlsx(dir.path() / "a.xlsx", {}, {"Later"});
    auto r = xlsx_parser::parse_xlsx_file(dir.path() / "a.xlsx");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), TelemetryImportError::no_data_found());
}

TEST(ExcelReader, XlsbRecords) {
    test::TempDir dir;
    XlsbWriter wb;
    // The workbook names the sheet "Data" and ties it to the id rId1. The relationships part below
    // maps that id to worksheets/sheet1.bin, so the id has to be the same in both.
    wb.record(156, XlsbWriter::u32(0) + XlsbWriter::u32(1) + XlsbWriter::wide("rId1") + XlsbWriter::wide("Data"));
    XlsbWriter styles;
    // Two cell styles, addressed by position: style 0 uses number format 0 and style 1 uses number
    // format 14, which `is_date_format_id` counts as a date. The cells of the first sheet use
    // style 0; the dated cell further down uses style 1.
    styles.record(617, XlsbWriter::u32(2))
        .record(47, XlsbWriter::u16(0) + XlsbWriter::u16(0) + std::string(12, '\0'))
        .record(47, XlsbWriter::u16(0) + XlsbWriter::u16(14) + std::string(12, '\0'))
        .record(618, "");
    XlsbWriter sst;
    // Becomes shared string 0, which the sheet's first cell refers to by index instead of holding
    // the text itself.
    sst.record(19, std::string(1, '\0') + XlsbWriter::wide("Time (s)"));
    XlsbWriter sheet;
    // Record 0 opens a row and gives its zero-based index; the cells after it belong to that row.
    // An RK value keeps two flags in its lowest bits, 0x2 for an integer and 0x1 for "divide by
    // 100", with the number above them. So (3 << 2) | 0x2 is 14 and reads as 3, while (450 << 2) |
    // 0x3 is 1803 and reads as 450 / 100 = 4.5. The third row has no speed cell and still yields a
    // point.
    sheet.record(145, "")
        .record(0, XlsbWriter::u32(0) + std::string(8, '\0'))
        .record(7, XlsbWriter::cell(0, 0) + XlsbWriter::u32(0))
        .record(6, XlsbWriter::cell(1, 0) + XlsbWriter::wide("Speed (m/s)"))
        .record(0, XlsbWriter::u32(1) + std::string(8, '\0'))
        .record(2, XlsbWriter::cell(0, 0) + XlsbWriter::u32((3u << 2) | 0x2))  // RK integer 3
        .record(5, XlsbWriter::cell(1, 0) + XlsbWriter::f64(4.25))
        .record(0, XlsbWriter::u32(2) + std::string(8, '\0'))
        .record(2, XlsbWriter::cell(0, 0) + XlsbWriter::u32((450u << 2) | 0x3))  // RK 4.5 (450 / 100)
        .record(146, "");
    const std::string rels =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="x" Target="worksheets/sheet1.bin"/></Relationships>)";
    test::write_zip(dir.path() / "ride.xlsb", {{"xl/workbook.bin", wb.bytes()},
                                               {"xl/_rels/workbook.bin.rels", rels},
                                               {"xl/styles.bin", styles.bytes()},
                                               {"xl/sharedStrings.bin", sst.bytes()},
                                               {"xl/worksheets/sheet1.bin", sheet.bytes()}});
    auto track = xlsx_parser::parse_xlsx_file(dir.path() / "ride.xlsb");
    ASSERT_TRUE(track) << track.error().display();
    ASSERT_EQ(track->points.size(), 2u);
    EXPECT_EQ(time_of(track->points[0]), "1970-01-01T00:00:03Z");
    EXPECT_EQ(track->points[0].speed_mps, 4.25);
    EXPECT_EQ(time_of(track->points[1]), "1970-01-01T00:00:04.500Z");

    // A date-styled time cell, and a record that runs past its part.
    XlsbWriter dated = sheet;
    // The copy already ends with record 146, so the new row comes after it, and the expected error
    // needs the reader to take in that row too. Its index 3 is reported as row 4. The value
    // 45000.0 would pass as seconds; style 1 is what makes it a date and so no valid time.
    dated.record(0, XlsbWriter::u32(3) + std::string(8, '\0')).record(5, XlsbWriter::cell(0, 1) + XlsbWriter::f64(45000.0));
    test::write_zip(dir.path() / "dated.xlsb", {{"xl/workbook.bin", wb.bytes()},
                                                {"xl/_rels/workbook.bin.rels", rels},
                                                {"xl/styles.bin", styles.bytes()},
                                                {"xl/sharedStrings.bin", sst.bytes()},
                                                {"xl/worksheets/sheet1.bin", dated.bytes()}});
    auto date = xlsx_parser::parse_xlsx_file(dir.path() / "dated.xlsb");
    ASSERT_FALSE(date);
    EXPECT_EQ(date.error().display(), "Parse error: Excel row 4 has no Time value");

    std::string cut = sheet.bytes();
    // Drops the closing record 146, which takes three bytes: an id above 127 needs two, and the
    // length of 0 one more. The damaged record then directly follows the last whole cell.
    cut.resize(cut.size() - 3);
    cut += "\x05\x7F";  // a real-number record claiming 127 bytes
    // This archive leaves out the styles and the shared strings, although the first header cell
    // refers to a shared string. The expected error is still the broken record, named with the
    // part that holds it.
    test::write_zip(dir.path() / "cut.xlsb",
                    {{"xl/workbook.bin", wb.bytes()}, {"xl/_rels/workbook.bin.rels", rels}, {"xl/worksheets/sheet1.bin", cut}});
    auto broken = xlsx_parser::parse_xlsx_file(dir.path() / "cut.xlsb");
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().display(),
              "Failed to read file: Failed to read Excel sheet: broken record in xl/worksheets/sheet1.bin");
}

// Builds a sheet stream with the value 1.0 at each (row, column) pair, both zero-based. Every pair
// writes a row record of its own, so two pairs in one row would repeat that row's record.
std::string xlsb_with_cells(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& numbers_at) {
    XlsbWriter sheet;
    sheet.record(145, "");
    for (const auto& [row, col] : numbers_at)
        sheet.record(0, XlsbWriter::u32(row) + std::string(8, '\0')).record(5, XlsbWriter::cell(col, 0) + XlsbWriter::f64(1.0));
    sheet.record(146, "");
    return sheet.bytes();
}

// Wraps a sheet stream in the smallest package used here: workbook, relationships and sheet. There
// is no styles or shared-strings part, so the cells passed in should carry their values
// themselves.
void write_xlsb_sheet(const std::filesystem::path& path, const std::string& sheet) {
    XlsbWriter wb;
    wb.record(156, XlsbWriter::u32(0) + XlsbWriter::u32(1) + XlsbWriter::wide("rId1") + XlsbWriter::wide("Data"));
    test::write_zip(
        path,
        {{"xl/workbook.bin", wb.bytes()},
         {"xl/_rels/workbook.bin.rels",
          R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="x" Target="worksheets/sheet1.bin"/></Relationships>)"},
         {"xl/worksheets/sheet1.bin", sheet}});
}

// A few KB of file with one cell at the last row and column (XFD1048576) spans a rectangle of
// 17 billion cells; it is refused by its size, not by running out of memory.
TEST(SpreadsheetLimits, FarAwayCellIsRefusedInEveryFormat) {
    test::TempDir dir;
    const std::string xlsx_cells =
        R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="1048576"><c r="XFD1048576"><v>2</v></c></row>)";
    // Rows add up to 1 + 1048574 + 1 = 1048576 and columns to 16383 + 1 = 16384. That is the same
    // rectangle as in the other two formats, which lets all three share one expected message.
    const std::string ods_cells =
        R"(<table:table-row><table:table-cell office:value-type="float" office:value="1"/></table:table-row>)"
        R"(<table:table-row table:number-rows-repeated="1048574"><table:table-cell/></table:table-row>)"
        R"(<table:table-row><table:table-cell table:number-columns-repeated="16383"/>)"
        R"(<table:table-cell office:value-type="float" office:value="2"/></table:table-row>)";
    // A far cell near the first one stays within the limit and still reads.
    const std::string ods_near =
        R"(<table:table-row><table:table-cell office:value-type="string"><text:p>Time (s)</text:p></table:table-cell>)"
        R"(<table:table-cell office:value-type="string"><text:p>Speed (m/s)</text:p></table:table-cell></table:table-row>)"
        R"(<table:table-row table:number-rows-repeated="999"><table:table-cell/></table:table-row>)"
        R"(<table:table-row><table:table-cell office:value-type="float" office:value="5"/><table:table-cell table:number-columns-repeated="998"/>)"
        R"(<table:table-cell office:value-type="float" office:value="2"/></table:table-row>)";
    // The repeat count is the largest a 32-bit unsigned number can hold, and adding one to it in
    // that width would wrap to 0.
    const std::string ods_repeated =
        R"(<table:table-row table:number-rows-repeated="4294967295"><table:table-cell office:value-type="float" office:value="1"/>)"
        R"(<table:table-cell office:value-type="float" office:value="12"/></table:table-row>)";
    const std::string too_big =
        "Failed to read file: Failed to read Excel sheet: the sheet's used range of 1048576 rows x 16384 columns "
        "exceeds the limit of 8000000 cells";
    struct Case {
        std::string name;
        std::function<void(const std::filesystem::path&)> write;
        std::string error;  // empty: imports
    };
    const Case cases[] = {
        {"far.xlsx", [&](const auto& p) { test::write_xlsx_sheet_data(p, xlsx_cells); }, too_big},
        {"far.xlsb",
         [&](const auto& p) {
             // Zero-based indices, so these are row 1048576 and column 16384, the cell XFD1048576
             // of the xlsx case.
             write_xlsb_sheet(p, xlsb_with_cells({{0, 0}, {1048575, 16383}}));
         },
         too_big},
        {"far.ods", [&](const auto& p) { test::write_ods_table(p, ods_cells); }, too_big},
        {"near.ods", [&](const auto& p) { test::write_ods_table(p, ods_near); }, ""},
        // One filled row repeated four billion times: refused before it is materialised.
        {"repeated.ods", [&](const auto& p) { test::write_ods_table(p, ods_repeated); },
         "Failed to read file: Failed to read Excel sheet: sheet has too many cells"},
    };
    // ASSERT leaves the whole test at the first failure, so later cases do not run then.
    // SCOPED_TRACE adds the case's file name to the failure message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.write(dir.path() / c.name);
        const auto r = xlsx_parser::parse_xlsx_file(dir.path() / c.name);
        if (c.error.empty()) {
            ASSERT_TRUE(r) << r.error().display();
            ASSERT_EQ(r->points.size(), 1u);
            EXPECT_EQ(time_of(r->points[0]), "1970-01-01T00:00:05Z");
        } else {
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error().display(), c.error);
        }
    }
}

// Reserves the full length first, so that appending a piece 100,000 times does not reallocate
// along the way. A count of 0 gives an empty string.
std::string repeat(std::string_view piece, std::size_t n) {
    std::string out;
    out.reserve(piece.size() * n);
    for (std::size_t i = 0; i < n; ++i) out += piece;
    return out;
}

const std::string kOdsHeader =
    R"(<table:table-row><table:table-cell office:value-type="string"><text:p>Time (s)</text:p></table:table-cell>)"
    R"(<table:table-cell office:value-type="string"><text:p>Speed (m/s)</text:p></table:table-cell></table:table-row>)";
// One data row with time 5 and speed 2, matching the order of the header above. This is the single
// point at 5 s that the successful cases expect.
const std::string kOdsRow = R"(<table:table-row><table:table-cell office:value-type="float" office:value="5"/>)"
                            R"(<table:table-cell office:value-type="float" office:value="2"/></table:table-row>)";

// Files of a few kilobytes that nest without end or ask for billions of bytes: each gives its
// error (or its track) at the cost of what it holds.
TEST(SpreadsheetLimits, HostileStructuresAndCounts) {
    test::TempDir dir;
    const std::string sheet_error = "Failed to read file: Failed to read Excel sheet: ";
    // Cell A1 refers to shared string 0, whose text sits inside 100,000 nested run elements. A
    // reader that called itself once per level would risk using up the stack here. The archive has
    // no relationships part, so the sheet has to be found without one.
    const auto deep_runs = [&](const std::filesystem::path& p) {
        const std::string runs = repeat("<r>", 100'000) + "<t>Time (s)</t>" + repeat("</r>", 100'000);
        test::write_zip(p, {{"xl/workbook.xml", R"(<workbook><sheets><sheet name="Data" sheetId="1"/></sheets></workbook>)"},
                            {"xl/sharedStrings.xml", "<sst><si>" + runs + "</si></sst>"},
                            {"xl/worksheets/sheet1.xml",
                             R"(<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c></row></sheetData></worksheet>)"}});
    };
    struct Case {
        std::string name;
        std::function<void(const std::filesystem::path&)> write;
        std::string error;  // empty: one point at 5 s
    };
    const Case cases[] = {
        // The header's text is found 100,000 runs deep; the sheet then lacks its speed column.
        {"deep_runs.xlsx", deep_runs, "Parse error: Excel file has no Speed (m/s) column in its first row"},
        {"deep_groups.ods",
         [&](const auto& p) {
             // The groups open before the header and close after the data row, so both rows are
             // read only if 40,000 levels of nesting are followed down and back up.
             test::write_ods_table(p, repeat("<table:table-row-group>", 40'000) + kOdsHeader + kOdsRow +
                                          repeat("</table:table-row-group>", 40'000));
         },
         ""},
        {"spaces.ods",
         [&](const auto& p) {
             // A single element asks for four billion spaces. The count has to be checked before
             // the text is built, since the string alone would take about 4 GB.
             test::write_ods_table(
                 p,
                 R"(<table:table-row><table:table-cell office:value-type="string"><text:p>a<text:s text:c="4000000000"/></text:p></table:table-cell></table:table-row>)");
         },
         sheet_error + "sheet has too much text"},
        // A text cell repeated over a million cells: refused by what the cells would cost.
        {"repeated_text.ods",
         [&](const auto& p) {
             // 1000 x 1000 is a million cells, which the limit of 8000000 would let through. With
             // 1000 characters in each, the copies would come to about 1 GB, so the text has to
             // weigh in the count.
             test::write_ods_table(
                 p,
                 R"(<table:table-row table:number-rows-repeated="1000"><table:table-cell table:number-columns-repeated="1000" office:value-type="string"><text:p>)" +
                     repeat("x", 1000) + "</text:p></table:table-cell></table:table-row>");
         },
         sheet_error + "sheet has too many cells"},
        // Found by trying the formats in turn when the extension is not lower case.
        {"upper.ODS",
         [&](const auto& p) {
             // 100000000 rows of 1000000 cells make 10^14, more than 32 bits can hold, so the
             // product has to be formed in a wider type to be refused. The expected message is the
             // sheet's own error; trying the formats in turn must not bury it under the detection
             // error.
             test::write_ods_table(
                 p,
                 kOdsHeader +
                     R"(<table:table-row table:number-rows-repeated="100000000">)"
                     R"(<table:table-cell office:value-type="float" office:value="5" table:number-columns-repeated="1000000"/></table:table-row>)");
         },
         sheet_error + "sheet has too many cells"},
        {"upper_good.XLSX",
         [&](const auto& p) {
             test::write_xlsx(p, {{"s:Time (s)", "s:Speed (m/s)"}, {"5", "2"}});
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.write(dir.path() / c.name);
        const auto r = xlsx_parser::parse_xlsx_file(dir.path() / c.name);
        if (c.error.empty()) {
            ASSERT_TRUE(r) << r.error().display();
            ASSERT_EQ(r->points.size(), 1u);
            EXPECT_EQ(time_of(r->points[0]), "1970-01-01T00:00:05Z");
        } else {
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error().display(), c.error);
        }
    }
}

// Entries packed with a method no spreadsheet program uses are refused (bzip2 once inflated
// 18 KB to gigabytes); stored and deflated ones are read, and an entry that inflates past what
// the archive's size allows is refused whatever it claims.
TEST(SpreadsheetLimits, ZipEntriesOfEveryMethod) {
    test::TempDir dir;
    const std::string workbook = R"(<workbook><sheets><sheet name="Data" sheetId="1"/></sheets></workbook>)";
    // The headers are inline strings, so the sheet needs no shared-strings part and the archive
    // stays at two entries.
    const std::string sheet = R"(<worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>Time (s)</t></is></c>)"
                              R"(<c r="B1" t="inlineStr"><is><t>Speed (m/s)</t></is></c></row>)"
                              R"(<row r="2"><c r="A2"><v>5</v></c><c r="B2"><v>2</v></c></row></sheetData></worksheet>)";
    // Well-formed XML whose 40 MiB of spaces carry no data. It shrinks to a tiny entry and
    // inflates past the 16 MiB that an archive this small is allowed.
    const std::string bomb = "<worksheet>" + std::string(40u << 20, ' ') + "<sheetData/></worksheet>";
    struct Case {
        const char* name;
        std::int32_t method;
        std::string sheet_xml;
        std::string error;  // empty: one point
    };
    const std::string read_failed = "Failed to read file: Failed to open Excel file: ";
    // The whole archive is packed with the case's method, so the workbook part is the one refused
    // by name. The bomb's text stops at "1677" on purpose: the limit is 16777216 less the
    // workbook's bytes, and its later digits change whenever the workbook text does.
    const Case cases[] = {
        {"stored", ZIP_CM_STORE, sheet, ""},
        {"deflate", ZIP_CM_DEFLATE, sheet, ""},
        {"bzip2", ZIP_CM_BZIP2, sheet,
         read_failed + "xl/workbook.xml is packed with compression method 12, which spreadsheets do not use"},
        {"xz", ZIP_CM_XZ, sheet,
         read_failed + "xl/workbook.xml is packed with compression method 95, which spreadsheets do not use"},
        {"deflate bomb", ZIP_CM_DEFLATE, bomb, "sheet1.xml inflates to more than 1677"},  // 16 MiB less the workbook
    };
    for (const Case& c : cases) {
        // The second argument asks whether libzip can compress with the method, not whether it can
        // read it. Builds without bzip2 or xz skip those cases.
        if (!zip_compression_method_supported(c.method, 1)) continue;  // this libzip cannot write it
        const auto path = dir.path() / (std::string(c.name) + ".xlsx");
        test::write_zip(path, {{"xl/workbook.xml", workbook}, {"xl/worksheets/sheet1.xml", c.sheet_xml}}, c.method);
        const auto r = xlsx_parser::parse_xlsx_file(path);
        if (c.error.empty()) {
            ASSERT_TRUE(r) << c.name << ": " << r.error().display();
            EXPECT_EQ(r->points.size(), 1u) << c.name;
        } else {
            ASSERT_FALSE(r) << c.name;
            // Searches for the text instead of comparing all of it, because the bomb case gives
            // only a fragment.
            EXPECT_NE(r.error().display().find(c.error), std::string::npos) << c.name << ": " << r.error().display();
        }
    }
}

// Reads the process's virtual size, the same quantity that RLIMIT_AS restricts. The line looks
// like "VmSize:   12345 kB": `stoull` skips the blanks after the label and stops at the unit.
// Without such a line the result is 0, and a limit built on it is then 256 MiB in all.
std::uint64_t address_space_in_use() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;  // kB
    return 0;
}

// Runs in the death test's child: 0 when every file fails with its error within 256 MB more
// address space than the child started with.
int read_with_little_memory(const std::vector<std::pair<std::filesystem::path, std::string>>& files) {
    // The limit is set relative to what is already mapped, so memory the child inherits from the
    // test does not eat into the 256 MiB allowance. Only the soft limit is lowered.
    const rlimit limit{address_space_in_use() + (256ull << 20), RLIM_INFINITY};
    // Holds for the whole process from here on and makes larger allocations fail, which is why
    // this function belongs in a child process.
    setrlimit(RLIMIT_AS, &limit);
    for (const auto& [path, error] : files) {
        const auto r = xlsx_parser::parse_xlsx_file(path);
        // A file that imports counts as a failure too. Testing `r` first also keeps `error()` from
        // being called on a success.
        if (r || r.error().display().find(error) == std::string::npos) return 1;
    }
    return 0;
}

// Sheets of a quarter gigabyte packed into kilobytes, by every method that packs them small: each
// is refused before it is inflated, within a quarter gigabyte of memory.
TEST(SpreadsheetLimitsDeathTest, BombsOfEveryMethodFailWithinAQuarterGigabyte) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#endif
    test::TempDir dir;
    const std::string workbook = R"(<workbook><sheets><sheet name="Data" sheetId="1"/></sheets></workbook>)";
    // 256 MiB of spaces plus the tags is slightly more than the allowance, so a reader that
    // inflated the sheet whole could not stay within it.
    const std::string bomb = "<worksheet>" + std::string(256u << 20, ' ') + "<sheetData/></worksheet>";
    std::vector<std::pair<std::filesystem::path, std::string>> files;
    // The three tuples need identical types for the braced list to be deduced; string literals of
    // different lengths all become `const char*` here.
    for (const auto& [name, method, error] : {std::tuple{"deflate", ZIP_CM_DEFLATE, "sheet1.xml inflates to more than"},
                                              std::tuple{"bzip2", ZIP_CM_BZIP2, "which spreadsheets do not use"},
                                              std::tuple{"xz", ZIP_CM_XZ, "which spreadsheets do not use"}}) {
        if (!zip_compression_method_supported(method, 1)) continue;
        const auto path = dir.path() / (std::string(name) + ".xlsx");
        test::write_zip(path, {{"xl/workbook.xml", workbook}, {"xl/worksheets/sheet1.xml", bomb}}, method);
        // Checks the premise of the test: a quarter gigabyte of XML really did pack into less than
        // 2 MiB.
        ASSERT_LT(std::filesystem::file_size(path), 2u << 20) << name;
        files.emplace_back(path, error);
    }
    // With no files the child's loop would do nothing and return 0, and the test would pass
    // without having read anything.
    ASSERT_FALSE(files.empty());
    // The files are written before this point, by the parent. The child only lowers its limit and
    // reads, and its return value becomes the exit code.
    EXPECT_EXIT(std::exit(read_with_little_memory(files)), ::testing::ExitedWithCode(0), "");
}

// Runs in the death test's child: 0 when every file gives its answer (an error text, or one point
// for an empty one) within 256 MB more address space than the child started with.
int answers_with_little_memory(const std::vector<std::pair<std::filesystem::path, std::string>>& files) {
    const rlimit limit{address_space_in_use() + (256ull << 20), RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
    // Counts mismatches instead of stopping at the first, so one run reports every file that gave
    // a wrong answer.
    int wrong = 0;
    for (const auto& [path, answer] : files) {
        const auto r = xlsx_parser::parse_xlsx_file(path);
        // One point maps to the empty string, which is how an expected success is written. Another
        // number of points becomes text such as "points: 3", so a wrong count shows up as a
        // mismatch and not as a success.
        const std::string got =
            r ? (r->points.size() == 1 ? "" : "points: " + std::to_string(r->points.size())) : r.error().display();
        if (got != answer) {
            std::fprintf(stderr, "%s: %s\n", path.filename().c_str(), got.c_str());
            ++wrong;
        }
    }
    return wrong;
}

// Spreadsheets of 16 to 330 KB whose XML unpacks to millions of empty elements (in the sheet, the
// styles, an OpenDocument table) or of empty shared strings: read as a stream, each gives its
// answer within a quarter gigabyte, where a document tree of them took 285 MB to 1.1 GB.
TEST(SpreadsheetLimitsDeathTest, NodeHeavyXmlIsReadWithinAQuarterGigabyte) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#endif
    test::TempDir dir;
    std::vector<std::pair<std::filesystem::path, std::string>> files;
    for (const auto& c : test::hostile_spreadsheets::crafted()) {
        const auto path = dir.path() / c.name;
        c.write(path);
        // Keeps the inputs small, below 512 KiB, so the memory tested is what the reader spends on
        // the unpacked XML.
        ASSERT_LT(std::filesystem::file_size(path), 512u << 10) << c.name;
        files.emplace_back(path, c.answer);
    }
    EXPECT_EXIT(std::exit(answers_with_little_memory(files)), ::testing::ExitedWithCode(0), "");
}

// Other spreadsheet programs write the short cell records, which leave out the column: it is one
// past the row's previous cell.
TEST(ExcelReader, XlsbShortCellRecords) {
    test::TempDir dir;
    XlsbWriter sst;
    sst.record(19, std::string(1, '\0') + XlsbWriter::wide("Speed (m/s)"));
    XlsbWriter sheet;
    // Holds the style alone, whereas `XlsbWriter::cell` is also given a column.
    const auto short_cell = [](std::uint32_t style) { return XlsbWriter::u32(style); };
    // A new row starts the column count again, so the first short cell of rows 1 and 2 lands in
    // column A. In row 3 the long record sets column A, the blank takes B, and the 9.0 therefore
    // falls in C. If blanks did not advance the column, 9.0 would be read as the speed.
    sheet.record(145, "")
        .record(0, XlsbWriter::u32(0) + std::string(8, '\0'))
        .record(17, short_cell(0) + XlsbWriter::wide("Time (s)"))  // A1, short text
        .record(18, short_cell(0) + XlsbWriter::u32(0))            // B1, short shared string
        .record(0, XlsbWriter::u32(1) + std::string(8, '\0'))
        .record(13, short_cell(0) + XlsbWriter::u32((3u << 2) | 0x2))  // A2, short RK 3
        .record(16, short_cell(0) + XlsbWriter::f64(4.25))             // B2, short real
        .record(0, XlsbWriter::u32(2) + std::string(8, '\0'))
        .record(5, XlsbWriter::cell(0, 0) + XlsbWriter::f64(4.0))  // A3, long form
        .record(12, short_cell(0))                                 // B3, short blank
        .record(16, short_cell(0) + XlsbWriter::f64(9.0))          // C3: not the speed column
        .record(0, XlsbWriter::u32(3) + std::string(8, '\0'))
        .record(13, short_cell(0))  // cut short: no RK value
        .record(146, "");
    XlsbWriter wb;
    wb.record(156, XlsbWriter::u32(0) + XlsbWriter::u32(1) + XlsbWriter::wide("rId1") + XlsbWriter::wide("Data"));
    const std::string rels =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="x" Target="worksheets/sheet1.bin"/></Relationships>)";
    std::string good = sheet.bytes();
    test::write_zip(dir.path() / "short.xlsb", {{"xl/workbook.bin", wb.bytes()},
                                                {"xl/_rels/workbook.bin.rels", rels},
                                                {"xl/sharedStrings.bin", sst.bytes()},
                                                {"xl/worksheets/sheet1.bin", good}});
    // The cut record sits in row 4, after three readable rows, and still fails the whole import:
    // no partial track is returned.
    auto broken = xlsx_parser::parse_xlsx_file(dir.path() / "short.xlsb");
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().display(), "Failed to read file: Failed to read Excel sheet: broken cell record");

    // Without the cut record the rows read in their columns.
    XlsbWriter whole;
    whole.record(145, "")
        .record(0, XlsbWriter::u32(0) + std::string(8, '\0'))
        .record(17, short_cell(0) + XlsbWriter::wide("Time (s)"))
        .record(18, short_cell(0) + XlsbWriter::u32(0))
        .record(0, XlsbWriter::u32(1) + std::string(8, '\0'))
        .record(13, short_cell(0) + XlsbWriter::u32((3u << 2) | 0x2))
        .record(16, short_cell(0) + XlsbWriter::f64(4.25))
        .record(0, XlsbWriter::u32(2) + std::string(8, '\0'))
        .record(5, XlsbWriter::cell(0, 0) + XlsbWriter::f64(4.0))
        .record(12, short_cell(0))
        .record(16, short_cell(0) + XlsbWriter::f64(9.0))
        .record(146, "");
    test::write_zip(dir.path() / "whole.xlsb", {{"xl/workbook.bin", wb.bytes()},
                                                {"xl/_rels/workbook.bin.rels", rels},
                                                {"xl/sharedStrings.bin", sst.bytes()},
                                                {"xl/worksheets/sheet1.bin", whole.bytes()}});
    auto track = xlsx_parser::parse_xlsx_file(dir.path() / "whole.xlsb");
    ASSERT_TRUE(track) << track.error().display();
    ASSERT_EQ(track->points.size(), 2u);
    EXPECT_EQ(time_of(track->points[0]), "1970-01-01T00:00:03Z");
    EXPECT_EQ(track->points[0].speed_mps, 4.25);
    EXPECT_EQ(time_of(track->points[1]), "1970-01-01T00:00:04Z");
    // The blank B3 leaves the speed empty; a 9.0 here would mean that the blank had not been
    // counted as a column.
    EXPECT_FALSE(track->points[1].speed_mps);
}

TEST(SpreadsheetLimits, DateFormatsAndCellReferences) {
    EXPECT_TRUE(spreadsheet::is_date_format_id(14));
    EXPECT_FALSE(spreadsheet::is_date_format_id(2));
    EXPECT_TRUE(spreadsheet::is_date_format_code("yyyy-mm-dd"));
    // Elapsed hours in brackets count as a time format, while the colour in the next line's
    // brackets does not, although "Red" contains a "d". Likewise the "m" of the quoted " km" is
    // plain text and not a month or minute.
    EXPECT_TRUE(spreadsheet::is_date_format_code("[h]:mm"));
    EXPECT_FALSE(spreadsheet::is_date_format_code("[Red]#,##0.00"));
    EXPECT_FALSE(spreadsheet::is_date_format_code("0.0\" km\""));
    std::uint32_t r, c;
    // Both results are zero-based. "AB" is 1 * 26 + 2 = 28, so column 27, and row 12 becomes 11.
    // The variables start without a value, so they are read only after the call has succeeded.
    ASSERT_TRUE(spreadsheet::parse_cell_ref("AB12", r, c));
    EXPECT_EQ(r, 11u);
    EXPECT_EQ(c, 27u);
    // Rows are numbered from 1 in a reference. Taking one from row 0 would wrap to the largest
    // unsigned value, so it has to be refused; the next line refuses a reference without column
    // letters.
    EXPECT_FALSE(spreadsheet::parse_cell_ref("A0", r, c));
    EXPECT_FALSE(spreadsheet::parse_cell_ref("12", r, c));
}

}  // namespace
}  // namespace corvanta::telemetry
