#pragma once
// Spreadsheets of a few tens of kilobytes whose XML unpacks to millions of tiny elements (or empty
// shared strings), as a document tree once cost 64 bytes a node of them: for the spreadsheet
// reader's tests and the hostile-input bench.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "telemetry/importers/spreadsheet_fixtures.h"

namespace corvanta::test::hostile_spreadsheets {

inline std::string repeated(std::string_view piece, std::size_t n) {
    std::string out;
    out.reserve(piece.size() * n);
    for (std::size_t i = 0; i < n; ++i) out += piece;
    return out;
}

inline const std::string kWorkbook = R"(<workbook><sheets><sheet name="Data" sheetId="1"/></sheets></workbook>)";
inline const std::string kSheet = R"(<worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>Time (s)</t></is></c>)"
                                  R"(<c r="B1" t="inlineStr"><is><t>Speed (m/s)</t></is></c></row>)"
                                  R"(<row r="2"><c r="A2"><v>5</v></c><c r="B2"><v>2</v></c></row></sheetData></worksheet>)";

struct Crafted {
    const char* name;
    std::function<void(const std::filesystem::path&)> write;
    const char* answer;  // the import's error text, or "" for one point
};

// Four million empty elements: 16 MB of XML, within the archive's inflate floor.
inline std::string four_million_nodes() { return repeated("<a/>", 4'000'000); }

inline std::vector<Crafted> crafted() {
    return {
        {"nodes_in_sheet.xlsx",
         [](const auto& p) {
             write_zip(
                 p, {{"xl/workbook.xml", kWorkbook},
                     {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + four_million_nodes() + "</sheetData></worksheet>"}});
         },
         "No valid telemetry data found in file"},
        {"nodes_in_styles.xlsx",
         [](const auto& p) {
             write_zip(p, {{"xl/workbook.xml", kWorkbook},
                           {"xl/styles.xml", "<styleSheet>" + four_million_nodes() + "</styleSheet>"},
                           {"xl/worksheets/sheet1.xml", kSheet}});
         },
         ""},
        {"nodes_in_table.ods", [](const auto& p) { write_ods_table(p, four_million_nodes()); },
         "No valid telemetry data found in file"},
        {"empty_shared_strings.xlsx",
         [](const auto& p) {
             write_zip(p, {{"xl/workbook.xml", kWorkbook},
                           {"xl/sharedStrings.xml", "<sst>" + repeated("<si/>", 3'300'000) + "</sst>"},
                           {"xl/worksheets/sheet1.xml", kSheet}});
         },
         "Failed to read file: Failed to read Excel sheet: the shared strings table holds more strings than the sheet may use"},
        // A stored entry of random bytes buys the archive a larger inflate allowance for 64 MB of
        // elements.
        {"stored_padding.xlsx",
         [](const auto& p) {
             std::mt19937 random(7);
             std::string noise(256u << 10, '\0');
             for (char& c : noise) c = static_cast<char>(random());
             write_zip(p, {{"xl/workbook.xml", kWorkbook},
                           {"xl/media/noise.bin", noise},
                           {"xl/worksheets/sheet1.xml",
                            "<worksheet><sheetData>" + repeated("<a/>", 16'000'000) + "</sheetData></worksheet>"}});
         },
         "No valid telemetry data found in file"},
    };
}

}  // namespace corvanta::test::hostile_spreadsheets
