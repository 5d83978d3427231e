#include "telemetry/track_id.h"

#include <sys/random.h>

#include <cerrno>
#include <cstddef>
#include <random>

namespace corvanta::telemetry {

Uuid Uuid::new_v4() {
    Uuid id;
    std::size_t filled = 0;
    while (filled < id.bytes.size()) {
        const ssize_t n = getrandom(id.bytes.data() + filled, id.bytes.size() - filled, 0);
        if (n > 0) {
            filled += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            break;
        }
    }
    if (filled < id.bytes.size()) {
        // getrandom is missing only on very old kernels; random_device still reads the OS source.
        std::random_device rd;
        for (std::size_t i = filled; i < id.bytes.size(); ++i) id.bytes[i] = static_cast<std::uint8_t>(rd());
    }
    id.bytes[6] = static_cast<std::uint8_t>((id.bytes[6] & 0x0F) | 0x40);
    id.bytes[8] = static_cast<std::uint8_t>((id.bytes[8] & 0x3F) | 0x80);
    return id;
}

std::string Uuid::to_string() const {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        out.push_back(hex[bytes[i] >> 4]);
        out.push_back(hex[bytes[i] & 0x0F]);
    }
    return out;
}

}  // namespace corvanta::telemetry
