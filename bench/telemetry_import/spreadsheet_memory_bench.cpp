// Peak memory of importing crafted spreadsheets of a few kilobytes (deep nesting, huge repeat
// counts, shared strings used by every cell), each in a child process, against the goal of
// 50 MB + 20 x the file's unpacked size. Prints one line per file.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "telemetry/importers/spreadsheet_fixtures.h"
#include "telemetry/importers/xlsx_parser.h"

namespace {

using corvanta::test::write_zip;
using Entries = std::map<std::string, std::string>;

std::string repeat(std::string_view piece, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += piece;
    return out;
}

// Wraps the given rows in the least markup an OpenDocument sheet needs, so the crafted files
// differ only in their rows.
Entries ods(const std::string& table) {
    return {
        {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
        {"content.xml",
         R"(<?xml version="1.0"?><office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
         R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0">)"
         R"(<office:body><office:spreadsheet><table:table table:name="Data">)" +
             table + "</table:table></office:spreadsheet></office:body></office:document-content>"}};
}

// The shared strings part is added only when there is text for it. Cells marked t="s" hold a
// zero-based index into that part, so sheets using them must pass it.
Entries xlsx(const std::string& sheet_data, const std::string& shared = "") {
    Entries e{{"xl/workbook.xml", R"(<workbook><sheets><sheet name="Data" sheetId="1"/></sheets></workbook>)"},
              {"xl/worksheets/sheet1.xml", "<worksheet><sheetData>" + sheet_data + "</sheetData></worksheet>"}};
    if (!shared.empty()) e["xl/sharedStrings.xml"] = "<sst>" + shared + "</sst>";
    return e;
}

const std::string kFloat = R"(<table:table-cell office:value-type="float" office:value="1"/>)";

// The name serves as both file name and printed label, so its extension matters and it must be
// unique within the list.
struct Crafted {
    const char* name;
    Entries entries;
};

// Each file is small but describes something huge. The repeat counts multiply: 1000 rows of
// 1,000,000 columns is 1e9 cells, and 3,999,999 rows of two cells is 7,999,998. The repeated text
// stands for 1000 x 1000 cells of 1000 characters, and the 1 MB shared string would take 1 GB if
// copied for each of its 1000 cells.
std::vector<Crafted> crafted() {
    return {
        {"rows_4e9.ods",
         ods(R"(<table:table-row table:number-rows-repeated="4294967295">)" + kFloat + kFloat + "</table:table-row>")},
        {"columns_1e6.ODS",
         ods(R"(<table:table-row table:number-rows-repeated="1000"><table:table-cell office:value-type="float" office:value="1" table:number-columns-repeated="1000000"/></table:table-row>)")},
        {"cells_8e6.ods",
         ods(R"(<table:table-row table:number-rows-repeated="3999999">)" + kFloat + kFloat + "</table:table-row>")},
        {"row_groups_40k.ods", ods(repeat("<table:table-row-group>", 40'000) + "<table:table-row>" + kFloat +
                                   "</table:table-row>" + repeat("</table:table-row-group>", 40'000))},
        {"spaces_865M.ods",
         ods(R"(<table:table-row><table:table-cell office:value-type="string"><text:p><text:s text:c="865000000"/></text:p></table:table-cell></table:table-row>)")},
        {"repeated_text.ods",
         ods(R"(<table:table-row table:number-rows-repeated="1000"><table:table-cell table:number-columns-repeated="1000" office:value-type="string"><text:p>)" +
             repeat("x", 1000) + "</text:p></table:table-cell></table:table-row>")},
        {"runs_100k.xlsx", xlsx(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)",
                                "<si>" + repeat("<r>", 100'000) + "<t>x</t>" + repeat("</r>", 100'000) + "</si>")},
        {"shared_1MB_x1000.xlsx", xlsx(R"(<row r="1">)" + repeat(R"(<c t="s"><v>0</v></c>)", 1000) + "</row>",
                                       "<si><t>" + repeat("x", 1'000'000) + "</t></si>")},
    };
}

}  // namespace

int main() {
    // The process id keeps two runs at the same time from sharing a directory.
    const auto dir = std::filesystem::temp_directory_path() / ("corvanta-sheet-memory-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::printf("%-24s %10s %12s %12s %10s  %s\n", "file", "file B", "unpacked B", "peak MB", "goal MB", "result");
    for (const Crafted& c : crafted()) {
        const auto path = dir / c.name;
        write_zip(path, c.entries);
        // Adds up the contents before compression, since the goal is set against the unpacked size
        // and repeated markup shrinks to very little in the zip.
        std::uint64_t unpacked = 0;
        for (const auto& [name, bytes] : c.entries) unpacked += bytes.size();
        int fds[2];
        if (::pipe(fds) != 0) return 1;
        // The peak is a figure for a whole process and never falls, so each import needs its own
        // child. A child that dies also leaves the parent free to go on with the next file.
        const pid_t pid = ::fork();
        // The child must leave through _exit: a normal exit would flush its copy of the parent's
        // buffered output and print those lines twice.
        if (pid == 0) {
            ::close(fds[0]);
            const auto r = corvanta::telemetry::xlsx_parser::parse_xlsx_file(path);
            // Either the number of points or the error text goes back through the pipe, so a
            // refused file still gives a readable result.
            const std::string text = r ? "imported " + std::to_string(r->points.size()) + " points" : r.error().display();
            (void)!::write(fds[1], text.data(), text.size());
            ::_exit(0);
        }
        ::close(fds[1]);
        // The parent has closed its own write end above; otherwise the read loop would never see
        // the end of the pipe. Reading comes before waiting, so a child with more text than the
        // pipe holds cannot block. The text stays empty if the child dies before writing.
        std::string text;
        char buf[512];
        for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
        ::close(fds[0]);
        int status = 0;
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        // Linux reports ru_maxrss in kilobytes, so this gives megabytes of 1024 x 1024 bytes, the
        // same unit as the goal.
        const double peak_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
        // One megabyte unpacked allows 70 MB; a file of a few kilobytes gets little more than the
        // fixed 50 MB.
        const double goal_mb = 50.0 + 20.0 * static_cast<double>(unpacked) / (1024.0 * 1024.0);
        // The casts match %ju, which expects uintmax_t. A death by signal is tested before the
        // goal, because the peak of a killed child shows only how far it got.
        std::printf("%-24s %10ju %12ju %12.1f %10.1f  %s%s\n", c.name,
                    static_cast<std::uintmax_t>(std::filesystem::file_size(path)), static_cast<std::uintmax_t>(unpacked), peak_mb,
                    goal_mb, text.c_str(),
                    WIFSIGNALED(status) ? " (killed)"
                    : peak_mb > goal_mb ? " (OVER)"
                                        : "");
    }
    std::filesystem::remove_all(dir);
    return 0;
}
