// Any bytes as the end of a dual-lens recording: the camera trailer's records or an error, never a
// read outside the bytes. The whole input is the file, so the footer is its last bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "core/log.h"
#include "panoweld/insv/trailer.h"

namespace {

struct Quiet : corvanta::log::Sink {
    bool enabled(corvanta::log::Level, std::string_view) const override { return false; }
    void write(const corvanta::log::Record&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = corvanta::log::install_sink(std::make_shared<Quiet>());
    (void)installed;
    namespace t = panoweld::insv::trailer;
    const std::span<const std::uint8_t> file(data, size);
    if (size < t::kFooterSize) return 0;
    auto length = t::trailer_length(file.last(t::kFooterSize), size);
    if (!length) return 0;
    auto parsed = t::parse_trailer(file.last(static_cast<std::size_t>(*length)));
    if (parsed && parsed->inertial) {
        volatile double sum = 0;
        for (const auto& s : *parsed->inertial) sum = sum + s.timestamp_ms;
    }
    return 0;
}
