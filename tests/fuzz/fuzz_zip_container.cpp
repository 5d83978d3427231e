// Any bytes as the zip container of a spreadsheet, whatever compression method its headers name
// (seeded with stored, deflate and bzip2 archives): a track or an error, never more than the
// archive's size allows.
#include "quiet_log.h"
#include "scratch_file.h"
#include "telemetry/importers/xlsx_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    corvanta::fuzz::silence_logs();
    corvanta::fuzz::ScratchFile file(data, size, ".xlsx");
    if (file.ok()) (void)corvanta::telemetry::xlsx_parser::parse_xlsx_file(file.path());
    return 0;
}
