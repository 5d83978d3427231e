// Any sheet XML inside a well-formed xlsx or ods package through the spreadsheet reader: an error
// or a track, never a crash. Random bytes seldom make a valid zip, so the package is built here.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <zip.h>

#include "core/log.h"
#include "telemetry/importers/xlsx_parser.h"

namespace {

struct Quiet : corvanta::log::Sink {
    bool enabled(corvanta::log::Level, std::string_view) const override { return false; }
    void write(const corvanta::log::Record&) override {}
};

constexpr std::string_view kWorkbook =
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheets><sheet name="Data" sheetId="1"/></sheets></workbook>)";

// The bytes must outlive zip_close, which is when libzip reads them.
void add(zip_t* z, const char* name, std::string_view content) {
    zip_source_t* src = zip_source_buffer(z, content.data(), content.size(), 0);
    if (src && zip_file_add(z, name, src, ZIP_FL_OVERWRITE) < 0) zip_source_free(src);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = corvanta::log::install_sink(std::make_shared<Quiet>());
    (void)installed;
    if (size < 1) return 0;
    const bool ods = (data[0] & 1) != 0;
    const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string file = "/dev/shm/corvanta-fuzz-" + std::to_string(::getpid()) + (ods ? ".ods" : ".xlsx");
    int error = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) return 0;
    if (ods) {
        add(z, "mimetype", "application/vnd.oasis.opendocument.spreadsheet");
        add(z, "content.xml", body);
    } else {
        // An optional shared-strings part after a form feed.
        const auto cut = body.find('\f');
        add(z, "xl/workbook.xml", kWorkbook);
        add(z, "xl/worksheets/sheet1.xml", body.substr(0, cut));
        if (cut != std::string_view::npos) add(z, "xl/sharedStrings.xml", body.substr(cut + 1));
    }
    if (zip_close(z) < 0) {
        zip_discard(z);
        return 0;
    }
    (void)corvanta::telemetry::xlsx_parser::parse_xlsx_file(file);
    ::unlink(file.c_str());
    return 0;
}
