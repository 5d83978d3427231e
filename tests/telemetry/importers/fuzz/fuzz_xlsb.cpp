// Any sheet records (and shared-string records after a form feed) inside an xlsb package through
// the spreadsheet reader: an error or a track, never a crash.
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

// One BrtBundleSh record: sheet "Data" at relationship rId1.
std::string workbook() {
    std::string payload(8, '\0');
    // Appends a string as a 4-byte count of UTF-16 units, not bytes, then two bytes for each unit,
    // so "Data" takes 4 + 8 = 12 bytes. The numbers are copied in the host's byte order, so the
    // record comes out little-endian only on a little-endian host.
    const auto wide = [&](std::u16string_view s) {
        const std::uint32_t n = static_cast<std::uint32_t>(s.size());
        payload.append(reinterpret_cast<const char*>(&n), 4);
        for (char16_t c : s) payload.append(reinterpret_cast<const char*>(&c), 2);
    };
    wide(u"rId1");
    wide(u"Data");
    std::string out;
    // The low seven bits of 0x9C give 28 and its high bit says another byte follows; 0x01 adds 1
    // << 7, so 28 + 128 = 156.
    out += static_cast<char>(0x9C);  // 156 as a two-byte varint
    out += static_cast<char>(0x01);
    // The payload is 8 + 12 + 12 = 32 bytes; a single length byte is enough only below 128.
    out += static_cast<char>(payload.size());
    return out + payload;
}

// The Id must equal the rId1 written by workbook(), or the sheet entry leads to no part.
constexpr std::string_view kRels =
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="x" Target="worksheets/sheet1.bin"/></Relationships>)";

void add(zip_t* z, const char* name, std::string_view content) {
    zip_source_t* src = zip_source_buffer(z, content.data(), content.size(), 0);
    if (src && zip_file_add(z, name, src, ZIP_FL_OVERWRITE) < 0) zip_source_free(src);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = corvanta::log::install_sink(std::make_shared<Quiet>());
    static const std::string book = workbook();
    (void)installed;
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const std::string file = "/dev/shm/corvanta-fuzz-" + std::to_string(::getpid()) + ".xlsb";
    int error = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) return 0;
    // Without a form feed cut is npos, so the whole input becomes the sheet and no shared-strings
    // part is added.
    const auto cut = body.find('\f');
    add(z, "xl/workbook.bin", book);
    add(z, "xl/_rels/workbook.bin.rels", kRels);
    add(z, "xl/worksheets/sheet1.bin", body.substr(0, cut));
    if (cut != std::string_view::npos) add(z, "xl/sharedStrings.bin", body.substr(cut + 1));
    if (zip_close(z) < 0) {
        // A failed zip_close leaves the archive open, so it has to be discarded to release it.
        zip_discard(z);
        return 0;
    }
    (void)corvanta::telemetry::xlsx_parser::parse_xlsx_file(file);
    ::unlink(file.c_str());
    return 0;
}
