/*
 * Makes random version 4 UUIDs, writes them as lower-case hyphenated text and reads them back.
 * parse_uuid strips a URN prefix or braces, and the length of what is left then tells the
 * hyphenated form from the plain one.
 */
#include "telemetry/track_id.h"

#include <cerrno>
#include <cstddef>
#include <random>
#include <sys/random.h>

#include "core/text_helpers.h"

namespace corvanta::telemetry {

namespace {

// 32 hex digits, with hyphens after digits 8, 12, 16 and 20 when `hyphens`.
std::optional<Uuid> parse_plain(std::string_view s, bool hyphens) {
    if (s.size() != (hyphens ? 36u : 32u)) return std::nullopt;
    Uuid id;
    std::size_t digit = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Positions in the text, so each counts the hyphens before it.
        if (hyphens && (i == 8 || i == 13 || i == 18 || i == 23)) {
            if (s[i] != '-') return std::nullopt;
            continue;
        }
        const int d = hex_digit(s[i]);
        if (d < 0) return std::nullopt;
        auto& byte = id.bytes[digit / 2];
        // The high half comes first: "4f" gives 0x40, then 0x40 | 0x0F = 0x4F.
        byte = static_cast<std::uint8_t>(digit % 2 == 0 ? d << 4 : byte | d);
        ++digit;
    }
    return id;
}

std::optional<Uuid> parse_simple_or_hyphenated(std::string_view s) {
    if (s.size() == 36) return parse_plain(s, true);
    if (s.size() == 32) return parse_plain(s, false);
    return std::nullopt;
}

}  // namespace

Uuid Uuid::new_v4() {
    Uuid id;
    std::size_t filled = 0;
    while (filled < id.bytes.size()) {
        // May return fewer bytes than asked for or be interrupted by a signal; both go round the
        // loop again for the rest.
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
    // Sets the version (4) and variant (binary 10) bits after the random fill, which would
    // overwrite them: 0xFF becomes 0x4F here and 0xBF below.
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

std::optional<Uuid> parse_uuid(std::string_view text) {
    constexpr std::string_view urn = "urn:uuid:";
    // After the prefix only the hyphenated form is accepted.
    if (text.starts_with(urn)) return parse_plain(text.substr(urn.size()), true);
    // The size test keeps front and back from being called on empty text.
    if (text.size() >= 2 && text.front() == '{' && text.back() == '}')
        return parse_simple_or_hyphenated(text.substr(1, text.size() - 2));
    return parse_simple_or_hyphenated(text);
}

}  // namespace corvanta::telemetry
