// Any bytes through the FIT decoder and the activity reader: an error or a track, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "core/log.h"
#include "telemetry/importers/fit_parser.h"

namespace {

struct Quiet : corvanta::log::Sink {
    bool enabled(corvanta::log::Level, std::string_view) const override { return false; }
    void write(const corvanta::log::Record&) override {}
};

// Fuzzed inputs rarely carry a valid CRC: fix it up so the decoder's body is reached too.
std::string with_crc(std::string_view data) {
    std::string s(data);
    if (s.size() < 14) return s;
    s[0] = 14;
    std::memcpy(s.data() + 8, ".FIT", 4);
    const std::uint32_t size = static_cast<std::uint32_t>(s.size() - 16);
    std::memcpy(s.data() + 4, &size, 4);
    const std::uint16_t header_crc = corvanta::telemetry::fit::crc16(std::string_view(s).substr(0, 12));
    std::memcpy(s.data() + 12, &header_crc, 2);
    const std::uint16_t crc = corvanta::telemetry::fit::crc16(std::string_view(s).substr(0, s.size() - 2));
    std::memcpy(s.data() + s.size() - 2, &crc, 2);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool installed = corvanta::log::install_sink(std::make_shared<Quiet>());
    (void)installed;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)corvanta::telemetry::fit_parser::parse_fit_bytes(bytes, "fuzz.fit");
    (void)corvanta::telemetry::fit_parser::parse_fit_bytes(with_crc(bytes), "fuzz.fit");
    return 0;
}
