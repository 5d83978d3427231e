#pragma once
// 16-byte ids of managed tracks and riders (random version-4 UUIDs).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvanta::telemetry {

struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    // 16 bytes from the system's random source with the version-4 and variant bits set.
    [[nodiscard]] static Uuid new_v4();
    // Lower-case hyphenated text form, e.g. "67e55044-10b1-426f-9247-bb680e5fe0c8".
    [[nodiscard]] std::string to_string() const;

    auto operator<=>(const Uuid&) const = default;
};

// Any standard UUID text: hyphenated, 32 hexadecimal digits, either in braces, or the hyphenated
// form after "urn:uuid:"; digits in either case.
[[nodiscard]] std::optional<Uuid> parse_uuid(std::string_view text);

using TelemetryTrackId = Uuid;
using RiderId = Uuid;

}  // namespace corvanta::telemetry
