// Any bytes as an Excel 97-2003 workbook through the telemetry import: a track or an error,
// never a crash. The reader works on paths, so the bytes go to a file in memory first.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

#include "core/log.h"
#include "telemetry/importers/xlsx_parser.h"

namespace {

struct Quiet : corvanta::log::Sink {
    bool enabled(corvanta::log::Level, std::string_view) const override { return false; }
    void write(const corvanta::log::Record&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = corvanta::log::install_sink(std::make_shared<Quiet>());
    (void)installed;
    const std::string file = "/dev/shm/corvanta-fuzz-" + std::to_string(::getpid()) + ".xls";
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return 0;
    const bool written = std::fwrite(data, 1, size, f) == size;
    std::fclose(f);
    if (written) (void)corvanta::telemetry::xlsx_parser::parse_xlsx_file(file);
    ::unlink(file.c_str());
    return 0;
}
