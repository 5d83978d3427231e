#pragma once
// A decoder of the FIT protocol: file header and CRC, definition and data messages, compressed
// timestamp headers, developer fields named by their description, chained files. Every size
// is bounds-checked; values carrying a base type's invalid marker are dropped.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tl/expected.hpp>

namespace corvanta::telemetry::fit {

struct FieldProfile;

// Seconds between the Unix epoch and the FIT epoch (1989-12-31T00:00:00Z).
inline constexpr std::int64_t kFitEpochUnixSeconds = 631065600;

enum class ValueKind : std::uint8_t { DateTime, SInt8, UInt8, SInt16, UInt16, SInt32, UInt32, Float32, Float64, Text };

struct Value {
    ValueKind kind = ValueKind::UInt8;
    std::int64_t i = 0;     // signed kinds
    std::uint64_t u = 0;    // unsigned kinds and DateTime (seconds since the FIT epoch)
    double f = 0.0;         // float kinds
    std::string_view text;  // Text (profile enumeration names, or string bytes of the file)

    [[nodiscard]] bool is_unsigned_int() const noexcept {
        return kind == ValueKind::UInt8 || kind == ValueKind::UInt16 || kind == ValueKind::UInt32;
    }
    [[nodiscard]] bool is_signed_int() const noexcept {
        return kind == ValueKind::SInt8 || kind == ValueKind::SInt16 || kind == ValueKind::SInt32;
    }
    [[nodiscard]] bool is_float() const noexcept { return kind == ValueKind::Float32 || kind == ValueKind::Float64; }
    [[nodiscard]] bool is_numeric() const noexcept { return is_unsigned_int() || is_signed_int() || is_float(); }
    // Numeric kinds as a double.
    [[nodiscard]] double as_f64() const noexcept {
        return is_float() ? f : is_signed_int() ? static_cast<double>(i) : static_cast<double>(u);
    }
};

struct Field {
    std::string_view name;
    Value value;
};

struct Message {
    std::uint16_t global_number = 0;
    std::string_view name;  // profile name; empty for messages outside the profile subset
    std::span<const Field> fields;
};

// One field of a definition message, with its profile entry (absent outside the profile subset).
struct FieldDefinition {
    std::uint8_t number = 0;
    std::uint8_t size = 0;
    std::uint8_t base = 0;
    const FieldProfile* profile = nullptr;
};

// Reads record messages, nearly all of an activity, straight from their bytes: `define` comes
// once per record definition and lets the reader plan its fields; `record` then gets each data
// message of that local type. Record definitions with developer fields go to the message sink
// instead (their names come from the file).
class RecordReader {
public:
    virtual ~RecordReader() = default;
    // Replaces any earlier definition of `local`.
    virtual void define(unsigned local, std::span<const FieldDefinition> fields, bool big_endian) = 0;
    // `bytes` holds the definition's field sizes in order; the compressed header's time, if any.
    virtual void record(unsigned local, const unsigned char* bytes, std::optional<std::uint64_t> compressed_timestamp) = 0;
};

// One record field's value as a Message would carry it: false when it carries none. A valid
// timestamp field sets `has_timestamp`.
[[nodiscard]] bool decode_record_field(const unsigned char* data, const FieldDefinition& field, bool big_endian, Value& v,
                                       bool& has_timestamp);

// Calls `sink` with every data message in file order (the views live until it returns).
// Returns the text of the first damage found (bad header, file CRC mismatch, truncation, a broken
// message, bytes after a file that are not another one); every message that decoded completely
// before it has reached `sink` by then, and with a bad file CRC every message that decodes.
[[nodiscard]] tl::expected<void, std::string> decode(std::string_view bytes, const std::function<void(const Message&)>& sink);
// The same with record messages given to `records`.
[[nodiscard]] tl::expected<void, std::string> decode(std::string_view bytes, const std::function<void(const Message&)>& sink,
                                                     RecordReader& records);

// FIT CRC-16 (as computed over header and data).
[[nodiscard]] std::uint16_t crc16(std::string_view bytes, std::uint16_t crc = 0) noexcept;

}  // namespace corvanta::telemetry::fit
