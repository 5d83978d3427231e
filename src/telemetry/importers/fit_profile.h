#pragma once
// The subset of the FIT profile this program reads: message and field numbers, scales, offsets
// and the enumeration names it needs, written from the public FIT protocol description.
#include <cstdint>
#include <span>
#include <string_view>

namespace corvanta::telemetry::fit {

namespace base_type {
inline constexpr std::uint8_t kEnum = 0x00, kSInt8 = 0x01, kUInt8 = 0x02, kSInt16 = 0x83, kUInt16 = 0x84, kSInt32 = 0x85,
                              kUInt32 = 0x86, kString = 0x07, kFloat32 = 0x88, kFloat64 = 0x89, kUInt8z = 0x0A, kUInt16z = 0x8B,
                              kUInt32z = 0x8C, kByte = 0x0D, kSInt64 = 0x8E, kUInt64 = 0x8F, kUInt64z = 0x90;
}

namespace mesg_num {
inline constexpr std::uint16_t kFileId = 0, kZonesTarget = 7, kSport = 12, kSession = 18, kLap = 19, kRecord = 20,
                               kDeviceInfo = 23, kActivity = 34, kTimestampCorrelation = 162, kFieldDescription = 206,
                               kDeveloperDataId = 207;
}

inline constexpr std::uint8_t kTimestampField = 253;
// Timestamps below this are seconds since the device was switched on, not dates.
inline constexpr std::uint32_t kMinAbsoluteTimestamp = 0x10000000;
// Record field 8: speed (1/100 m/s) in bits 0-11 and a rolling distance (1/16 m) in bits 12-23,
// passed on as the 24-bit number made of its three bytes in file order.
inline constexpr std::uint8_t kCompressedSpeedDistanceField = 8;

struct EnumName {
    std::uint32_t value;
    std::string_view name;
};

struct FieldProfile {
    std::uint8_t number;
    std::string_view name;
    double scale = 1.0;
    double offset = 0.0;
    std::span<const EnumName> enums = {};  // value names, for enumeration fields
    bool date_time = false;
};

struct MessageProfile {
    std::uint16_t number;
    std::string_view name;
    std::span<const FieldProfile> fields;
};

// Absent for messages outside the subset.
[[nodiscard]] const MessageProfile* find_message(std::uint16_t number) noexcept;
[[nodiscard]] const FieldProfile* find_field(const MessageProfile& message, std::uint8_t number) noexcept;
[[nodiscard]] std::string_view enum_name(std::span<const EnumName> table, std::uint32_t value) noexcept;

// device_info's device_type is named by its source: antplus_device_type or ble_device_type.
[[nodiscard]] std::span<const EnumName> antplus_device_types() noexcept;
[[nodiscard]] std::span<const EnumName> ble_device_types() noexcept;
inline constexpr std::uint8_t kSourceTypeAntplus = 1, kSourceTypeBle = 3;

}  // namespace corvanta::telemetry::fit
