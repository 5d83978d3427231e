/*
 * Draws random bytes in batches and maps the usable ones to letters and digits until the text is
 * full.
 */
#include "strava/oauth/state.h"

#include <array>
#include <cerrno>
#include <sys/random.h>

#include "core/panic.h"

namespace corvanta::strava::oauth {

std::string random_state() {
    static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string out;
    out.reserve(32);
    while (out.size() < 32) {
        std::array<unsigned char, 64> bytes{};
        const ssize_t n = ::getrandom(bytes.data(), bytes.size(), 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            panic("getrandom failed");
        }
        // Byte 247 gives index 61, the "9"; bytes 248 to 255 are dropped, as they would favour "A"
        // to "H".
        for (ssize_t i = 0; i < n && out.size() < 32; ++i)
            if (bytes[i] < 248) out.push_back(kAlphabet[bytes[i] % 62]);  // 248 = 4 * 62: no bias
    }
    return out;
}

}  // namespace corvanta::strava::oauth
