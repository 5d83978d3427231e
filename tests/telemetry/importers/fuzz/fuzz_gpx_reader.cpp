// Any text through the GPX reader (strict pass, sanitised retry, forgiving extension pass), its
// track through the admission step as every import's is.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/log.h"
#include "telemetry/admission.h"
#include "telemetry/importers/gpx_parser.h"

namespace {

struct Quiet : corvanta::log::Sink {
    bool enabled(corvanta::log::Level, std::string_view) const override { return false; }
    void write(const corvanta::log::Record&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = corvanta::log::install_sink(std::make_shared<Quiet>());
    (void)installed;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto track = corvanta::telemetry::gpx_parser::parse_gpx_text(text, "fuzz.gpx"))
        (void)corvanta::telemetry::admit_track(std::move(*track), "fuzz.gpx");
    (void)corvanta::telemetry::gpx_parser::read_extensions(text);
    return 0;
}
