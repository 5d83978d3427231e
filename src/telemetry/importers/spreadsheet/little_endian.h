#pragma once
// Little-endian fields of binary workbook records, read from a view the caller has checked.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace corvanta::telemetry::spreadsheet {

inline std::uint16_t read_le16(std::string_view b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}
inline std::uint32_t read_le32(std::string_view b, std::size_t at) {
    return static_cast<std::uint32_t>(read_le16(b, at)) | (static_cast<std::uint32_t>(read_le16(b, at + 2)) << 16);
}

}  // namespace corvanta::telemetry::spreadsheet
