#pragma once
// The camera's own records at the end of a dual-lens recording: its metadata, the inertial
// samples and the per-frame exposures. The trailer is read from the end of the file with bounded
// reads; every length is checked against what is there before it is used.
//
// Layout, all numbers little-endian:
//   ... video ... | record | record | ... | u32 trailer length | u32 version | 32-byte magic
// Each record is its payload followed by a six-byte header (u16 kind, u32 payload length), so the
// records are walked from the footer back to the trailer's start. Payloads:
//   kind 0x0101  the camera metadata, a JSON object as UTF-8 text or as a CBOR map
//                (camera_metadata.h); a payload in neither form is skipped
//   kind 0x0300  inertial samples, 56 bytes each: u64 time in ms, f64 accel x y z in g,
//                f64 gyro x y z in rad/s; a record that is not whole samples drops the motion
//                (the parse's inertial result is that error) and nothing else
//   kind 0x0400  exposures, 16 bytes each: u64 frame time in ms, f64 exposure in seconds; a
//                record that is not whole entries is dropped
// Records of other kinds are skipped.
#include <cstdint>
#include <span>
#include <string_view>

#include "core/result.h"
#include "panoweld/insv/recording.h"

namespace panoweld::insv::trailer {

inline constexpr std::string_view kMagic = "8db42d694ccc418790edff439fe026bf";
inline constexpr std::size_t kFooterSize = 4 + 4 + kMagic.size();
inline constexpr std::size_t kRecordHeaderSize = 6;
inline constexpr std::uint16_t kMetadataRecord = 0x0101;
inline constexpr std::uint16_t kInertialRecord = 0x0300;
inline constexpr std::uint16_t kExposureRecord = 0x0400;
inline constexpr std::size_t kInertialEntry = 56;
inline constexpr std::size_t kExposureEntry = 16;
inline constexpr double kStandardGravity = 9.80665;

// Bounds a hostile file cannot push past.
inline constexpr std::uint64_t kMaxTrailer = 256ull << 20;  // an hour of 1 kHz motion is ~200 MB
inline constexpr std::uint64_t kMaxMetadata = 16ull << 20;
inline constexpr std::size_t kMaxRecords = 4096;

// The trailer's length from the footer (the file's last kFooterSize bytes) of a file of
// `file_size` bytes, checked against the file and the bounds above.
corvanta::Result<std::uint64_t> trailer_length(std::span<const std::uint8_t> footer, std::uint64_t file_size);

// The records of a whole trailer (its first record's payload through the magic).
corvanta::Result<ParsedRecording> parse_trailer(std::span<const std::uint8_t> trailer);

// Both steps on an open file: two bounded reads from its end.
corvanta::Result<ParsedRecording> read_trailer(int fd, std::uint64_t file_size);

}  // namespace panoweld::insv::trailer
