/*
 * Decodes a FIT byte stream, which may hold several files back to back, into messages with named,
 * scaled values. Definition messages fill a table of 16 local types, and each data message is read
 * by the layout its local type has at that moment, so records must be taken strictly in order.
 * Record messages without developer fields can go raw to a RecordReader; the others are decoded
 * here and passed to the sink. The last timestamp and the developer field descriptions are state
 * that earlier messages leave for later ones.
 */
#include "telemetry/importers/fit_decoder.h"

#include <array>
#include <cstring>
#include <deque>
#include <fmt/format.h>
#include <map>
#include <optional>
#include <vector>

#include "telemetry/importers/fit_profile.h"

namespace corvanta::telemetry::fit {

namespace {

// CRC-16 with the reflected polynomial 0xA001, eight bytes per step (slicing by eight).
using CrcTables = std::array<std::array<std::uint16_t, 256>, 8>;
// Table 0 is the usual one-byte table. Table k gives the effect of a byte that is followed by k
// zero bytes, so eight lookups can be combined by XOR in one step.
constexpr CrcTables make_crc_tables() {
    CrcTables t{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint16_t c = static_cast<std::uint16_t>(i);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? static_cast<std::uint16_t>((c >> 1) ^ 0xA001) : static_cast<std::uint16_t>(c >> 1);
        t[0][i] = c;
    }
    for (unsigned i = 0; i < 256; ++i)
        for (unsigned k = 1; k < 8; ++k) t[k][i] = static_cast<std::uint16_t>((t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF]);
    return t;
}
constexpr CrcTables kCrc = make_crc_tables();

// Reads size bytes without a bounds check; the caller has made sure they exist. The copies through
// memcpy are needed because fields sit at arbitrary offsets and may be unaligned.
inline std::uint64_t read_uint(const unsigned char* p, unsigned size, bool big_endian) noexcept {
    if (!big_endian) {  // the common case: little-endian fields of the usual sizes
        switch (size) {
            case 1: return p[0];
            case 2: {
                std::uint16_t v;
                std::memcpy(&v, p, 2);
                return v;
            }
            case 4: {
                std::uint32_t v;
                std::memcpy(&v, p, 4);
                return v;
            }
            case 8: {
                std::uint64_t v;
                std::memcpy(&v, p, 8);
                return v;
            }
            default: break;
        }
    }
    // Big-endian data and odd sizes are built byte by byte, most significant first: big-endian
    // bytes 01 02 give 0x0102, while the little-endian loop starts from the last byte.
    std::uint64_t v = 0;
    if (big_endian)
        for (unsigned k = 0; k < size; ++k) v = (v << 8) | p[k];
    else
        for (unsigned k = size; k-- > 0;) v = (v << 8) | p[k];
    return v;
}

// Only the low five bits choose the type, so 0x84 and 0x04 both mean two bytes. Zero marks an
// unknown type, which decode_value refuses.
unsigned base_size(std::uint8_t base) noexcept {
    switch (base & 0x1F) {
        case 0x00:
        case 0x01:
        case 0x02:
        case 0x07:
        case 0x0A:
        case 0x0D: return 1;
        case 0x03:
        case 0x04:
        case 0x0B: return 2;
        case 0x05:
        case 0x06:
        case 0x08:
        case 0x0C: return 4;
        case 0x09:
        case 0x0E:
        case 0x0F:
        case 0x10: return 8;
        default: return 0;
    }
}

// A developer field's description.
struct DevDescription {
    // Points into the decoder's names_, which therefore must not move its elements.
    const std::string* name = nullptr;
    std::uint8_t base = base_type::kByte;
    std::optional<double> scale;
    std::optional<double> offset;
};

// What is left to do to a raw value once it is decoded. It is worked out per field when a
// definition is read, so data messages need only a switch.
enum class Post : std::uint8_t { None, DateTime, Enum, Scale };

// One field of a definition. A null profile means that the field is unknown: its bytes are still
// stepped over, but no value comes out.
struct FieldPlan {
    std::uint8_t number = 0;
    std::uint8_t size = 0;
    std::uint8_t base = 0;
    Post post = Post::None;
    const FieldProfile* profile = nullptr;
};

// The third byte here is a developer index, not a base type; the type comes from the matching
// description.
struct DevPlan {
    std::uint8_t number = 0;
    std::uint8_t size = 0;
    std::uint8_t dev_index = 0;
};

// The layout of one local message type, replaced as a whole when that type is defined again.
struct Definition {
    bool defined = false;
    bool big_endian = false;
    std::uint16_t global = 0;
    const MessageProfile* profile = nullptr;
    std::vector<FieldPlan> fields;
    std::vector<DevPlan> dev_fields;
    // Counts unknown and developer fields too, since it decides where the next record starts.
    std::size_t size = 0;  // bytes of one data message
    bool record_path = false;
    // Lets decode_data keep last_timestamp_ current without decoding the rest of the record.
    std::vector<std::size_t> timestamp_offsets;  // on the record path: where its timestamps are
};

// Decodes a raw value of the given base type into v; false for invalid markers, arrays and kinds the
// readers never use (bytes, 64-bit integers).
[[gnu::always_inline]] inline bool decode_value(const unsigned char* p, unsigned size, std::uint8_t base, bool big_endian,
                                                Value& v) {
    // A size of 0 here also stops unknown types before anything is read. On a false return v may
    // hold its earlier content, so callers must drop it.
    const unsigned bsize = base_size(base);
    if (bsize == 0) return false;
    if ((base & 0x1F) == 0x07) {  // string: up to the first NUL
        const auto* begin = reinterpret_cast<const char*>(p);
        const void* nul = std::memchr(begin, 0, size);
        // Without a NUL the text fills the whole field. The view points into the input bytes and
        // is valid only as long as they are; an empty string counts as no value.
        const std::size_t len = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - begin) : size;
        if (len == 0) return false;
        v.kind = ValueKind::Text;
        v.text = std::string_view(begin, len);
        return true;
    }
    // A field larger than its type is an array, for example 6 bytes of a 2-byte type, and gives no
    // value.
    if (size != bsize) return false;
    const std::uint64_t raw = read_uint(p, size, big_endian);
    // Each type has a marker for "not set": all bits one for the plain unsigned types, the largest
    // positive number for signed ones, and zero for 0x0A, 0x0B and 0x0C. The comparison is made on
    // the raw bits, before any conversion.
    switch (base & 0x1F) {
        case 0x00:
        case 0x02:
        case 0x0D:
            if (raw == 0xFF) return false;
            if ((base & 0x1F) == 0x0D) return false;
            v.kind = ValueKind::UInt8;
            v.u = raw;
            return true;
        case 0x0A:
            if (raw == 0) return false;
            v.kind = ValueKind::UInt8;
            v.u = raw;
            return true;
        case 0x01:
            if (raw == 0x7F) return false;
            v.kind = ValueKind::SInt8;
            v.i = static_cast<std::int8_t>(raw);
            return true;
        case 0x03:
            if (raw == 0x7FFF) return false;
            v.kind = ValueKind::SInt16;
            // The narrowing cast restores the sign: raw 0xFFFE becomes -2.
            v.i = static_cast<std::int16_t>(raw);
            return true;
        case 0x04:
            if (raw == 0xFFFF) return false;
            v.kind = ValueKind::UInt16;
            v.u = raw;
            return true;
        case 0x0B:
            if (raw == 0) return false;
            v.kind = ValueKind::UInt16;
            v.u = raw;
            return true;
        case 0x05:
            if (raw == 0x7FFFFFFF) return false;
            v.kind = ValueKind::SInt32;
            v.i = static_cast<std::int32_t>(raw);
            return true;
        case 0x06:
            if (raw == 0xFFFFFFFF) return false;
            v.kind = ValueKind::UInt32;
            v.u = raw;
            return true;
        case 0x0C:
            if (raw == 0) return false;
            v.kind = ValueKind::UInt32;
            v.u = raw;
            return true;
        case 0x08: {
            if (raw == 0xFFFFFFFF) return false;
            float fv;
            // The bits are copied rather than converted, which keeps the IEEE value; a numeric
            // cast would turn the pattern into a large whole number.
            const auto bits = static_cast<std::uint32_t>(raw);
            std::memcpy(&fv, &bits, 4);
            v.kind = ValueKind::Float32;
            v.f = fv;
            return true;
        }
        case 0x09: {
            if (raw == 0xFFFFFFFFFFFFFFFFull) return false;
            double dv;
            std::memcpy(&dv, &raw, 8);
            v.kind = ValueKind::Float64;
            v.f = dv;
            return true;
        }
        default: return false;  // 64-bit integers are never used
    }
}

// Applies scale and offset (value / scale - offset) to a numeric value.
inline void apply_scale(Value& v, double scale, double offset) {
    // A neutral scale leaves an integer as an integer, and a zero scale is ignored rather than
    // divided by. Otherwise the result is a Float64: with scale 5 and offset 500, raw 3000 becomes
    // 3000 / 5 - 500 = 100.
    if (!v.is_numeric() || (scale == 1.0 && offset == 0.0) || scale == 0.0) return;
    v.f = v.as_f64() / scale - offset;
    v.kind = ValueKind::Float64;
}

// The order matters when a profile has several meanings: a date wins over names, and names win
// over a scale.
Post post_of(const FieldProfile* profile) {
    if (!profile) return Post::None;
    return profile->date_time                                  ? Post::DateTime
           : !profile->enums.empty()                           ? Post::Enum
           : (profile->scale != 1.0 || profile->offset != 0.0) ? Post::Scale
                                                               : Post::None;
}

// The profile's meaning applied to a decoded value: a date, an enumeration name, or the scaled unit.
[[gnu::always_inline]] inline void apply_profile(const FieldPlan& f, Value& v, bool& has_timestamp) {
    switch (f.post) {
        case Post::None: break;
        case Post::DateTime:
            if (v.is_unsigned_int()) {
                v.kind = ValueKind::DateTime;
                // Only the message's own timestamp field counts; another date field must not keep
                // the compressed time from being added.
                if (f.number == kTimestampField) has_timestamp = true;
            }
            break;
        case Post::Enum:
            if (v.is_unsigned_int()) {
                const std::string_view name = enum_name(f.profile->enums, static_cast<std::uint32_t>(v.u));
                // A number without a name stays numeric, so the reader still sees the value.
                if (!name.empty()) {
                    v.kind = ValueKind::Text;
                    v.text = name;
                }
            }
            break;
        case Post::Scale: apply_scale(v, f.profile->scale, f.profile->offset); break;
    }
}

// Record field 8 is a byte array: its bytes keep their order whatever the architecture.
inline bool packed_speed_distance(const unsigned char* data, std::uint8_t size, Value& v) {
    // The AND of the three bytes is 0xFF only if all of them are 0xFF, the marker for "not set".
    // Otherwise the first byte is the lowest: 10 20 30 in hex gives 0x302010.
    if (size != 3 || (data[0] & data[1] & data[2]) == 0xFF) return false;
    v.kind = ValueKind::UInt32;
    v.u = data[0] | (std::uint64_t{data[1]} << 8) | (std::uint64_t{data[2]} << 16);
    return true;
}

// Holds the state of one pass over the bytes. It keeps references to the bytes, the sink and the
// reader, so all of them must outlive it.
class Decoder {
public:
    Decoder(std::string_view bytes, const std::function<void(const Message&)>& sink, RecordReader* records)
        : bytes_(bytes), sink_(sink), records_(records) {}

    tl::expected<void, std::string> run() {
        std::size_t pos = 0;
        // Whatever follows a file must be another complete file. An error there comes after the
        // earlier files' messages have already been delivered, and empty input succeeds with no
        // message.
        while (pos < bytes_.size()) {
            auto next = decode_file(pos);
            if (!next) return tl::unexpected(next.error());
            pos = *next;
        }
        return {};
    }

private:
    const unsigned char* at(std::size_t pos) const { return reinterpret_cast<const unsigned char*>(bytes_.data()) + pos; }

    // Decodes the file that starts at pos and returns the position just past its trailing CRC. A
    // bad header fails before any message goes out.
    tl::expected<std::size_t, std::string> decode_file(std::size_t pos) {
        const std::size_t avail = bytes_.size() - pos;
        if (avail < 12) return tl::unexpected(std::string("file is too short for a FIT header"));
        if (std::memcmp(bytes_.data() + pos + 8, ".FIT", 4) != 0)
            return tl::unexpected(std::string("missing .FIT signature in the file header"));
        const std::uint8_t header_size = *at(pos);
        // Besides the minimum, this keeps header_size within the bytes at hand, so the subtraction
        // in the truncation text below cannot wrap.
        if (header_size < 12 || header_size > avail)
            return tl::unexpected(fmt::format("invalid FIT header size {}", header_size));
        // Only headers of 14 bytes or more carry their own CRC, over the first 12 bytes; a stored
        // zero means that none was computed.
        if (header_size >= 14) {
            const auto stored = static_cast<std::uint16_t>(read_uint(at(pos + 12), 2, false));
            if (stored != 0 && stored != crc16(bytes_.substr(pos, 12)))
                return tl::unexpected(std::string("file header CRC mismatch"));
        }
        const std::uint64_t data_size = read_uint(at(pos + 4), 4, false);
        // Damage past the header still lets every message before it through; the damage is
        // reported once they are out.
        std::optional<std::string> damage;
        // The sum is made in 64 bits, so a huge announced size cannot wrap round. A 14-byte header
        // with 100 data bytes needs 116 bytes in all, the last two being the CRC.
        std::uint64_t end = pos + header_size + data_size;
        if (end + 2 > bytes_.size()) {
            damage = fmt::format("file is truncated: the header announces {} data bytes but {} remain", data_size,
                                 bytes_.size() - pos - header_size);
            end = bytes_.size();
        } else if (static_cast<std::uint16_t>(read_uint(at(end), 2, false)) != crc16(bytes_.substr(pos, end - pos))) {
            damage = "file CRC mismatch";
        }

        // Local types do not carry over from one chained file to the next: each file must define
        // its own before using them.
        for (auto& d : defs_) d = Definition{};
        std::size_t p = pos + header_size;
        while (p < end) {
            auto r = decode_record(p, end);
            // In a damaged file a record that fails is most likely a result of the damage, so the
            // damage is the error reported.
            if (!r) return tl::unexpected(damage.value_or(r.error()));
            p = *r;
        }
        if (damage) return tl::unexpected(*damage);
        return end + 2;
    }

    // Reads one record header and hands the rest on. The local type comes from two bits of a
    // compressed header or four bits of a normal one, so it always fits the 16 entries of defs_.
    tl::expected<std::size_t, std::string> decode_record(std::size_t p, std::size_t end) {
        const std::uint8_t header = *at(p++);
        if (header & 0x80) {  // compressed timestamp header
            const unsigned local = (header >> 5) & 0x03;
            const std::uint32_t offset = header & 0x1F;
            if (!last_timestamp_) return tl::unexpected(std::string("compressed timestamp before any timestamp"));
            // The offset rolls over against the last time in 64 bits: across 2^32 the ride goes on
            // instead of starting again in 1989.
            std::uint64_t ts = (*last_timestamp_ & ~std::uint64_t{0x1F}) + offset;
            if (offset < (*last_timestamp_ & 0x1Fu)) ts += 0x20;
            // Stored so that the next compressed header counts on from this one; without it a
            // second rollover would be lost.
            last_timestamp_ = ts;
            return decode_data(p, end, local, ts);
        }
        const unsigned local = header & 0x0F;
        if (header & 0x40) return decode_definition(p, end, local, (header & 0x20) != 0);
        return decode_data(p, end, local, std::nullopt);
    }

    // On entry p is just past the record header: a reserved byte, the byte order, the two-byte
    // global number and the field count, then three bytes per field. The layout is built apart and
    // moved into defs_ at the end, so a truncated one is never used.
    tl::expected<std::size_t, std::string> decode_definition(std::size_t p, std::size_t end, unsigned local, bool dev) {
        const auto truncated = [] { return tl::unexpected(std::string("truncated definition message")); };
        if (end - p < 5) return truncated();
        Definition d;
        d.defined = true;
        const std::uint8_t arch = *at(p + 1);
        if (arch > 1) return tl::unexpected(fmt::format("invalid architecture {} in a definition message", arch));
        d.big_endian = arch == 1;
        d.global = static_cast<std::uint16_t>(read_uint(at(p + 2), 2, d.big_endian));
        d.profile = find_message(d.global);
        const unsigned count = *at(p + 4);
        p += 5;
        if (end - p < count * 3u) return truncated();
        d.fields.reserve(count);
        for (unsigned k = 0; k < count; ++k, p += 3) {
            FieldPlan f;
            f.number = *at(p);
            f.size = *at(p + 1);
            f.base = *at(p + 2);
            if (d.profile) f.profile = find_field(*d.profile, f.number);
            f.post = post_of(f.profile);
            d.size += f.size;
            d.fields.push_back(f);
        }
        // Developer fields need the descriptions kept here, so records that have them take the
        // general path. As the developer part is absent in this branch, nothing can fail after the
        // reader has been told of the layout.
        if (records_ && d.global == mesg_num::kRecord && !dev) {
            d.record_path = true;
            std::vector<FieldDefinition> fields;
            fields.reserve(d.fields.size());
            std::size_t offset = 0;
            for (const FieldPlan& f : d.fields) {
                fields.push_back({f.number, f.size, f.base, f.profile});
                if (f.number == kTimestampField && f.size == 4 && (f.base & 0x1F) == 0x06) d.timestamp_offsets.push_back(offset);
                offset += f.size;
            }
            records_->define(local, fields, d.big_endian);
        }
        if (dev) {
            if (end - p < 1) return truncated();
            const unsigned dev_count = *at(p++);
            if (end - p < dev_count * 3u) return truncated();
            for (unsigned k = 0; k < dev_count; ++k, p += 3) {
                DevPlan f{*at(p), *at(p + 1), *at(p + 2)};
                d.size += f.size;
                d.dev_fields.push_back(f);
            }
        }
        defs_[local] = std::move(d);
        return p;
    }

    tl::expected<std::size_t, std::string> decode_data(std::size_t p, std::size_t end, unsigned local,
                                                       std::optional<std::uint64_t> compressed_ts) {
        const Definition& d = defs_[local];
        if (!d.defined) return tl::unexpected(fmt::format("data message for undefined local message type {}", local));
        // This one check covers the whole message, so the field reads below need none of their
        // own.
        if (end - p < d.size) return tl::unexpected(std::string("truncated data message"));
        if (d.record_path) {
            for (const std::size_t offset : d.timestamp_offsets) {
                // The reader decodes the timestamp for itself; it is read here as well because a
                // later compressed header counts from it.
                const std::uint64_t raw = read_uint(at(p + offset), 4, d.big_endian);
                if (raw != 0xFFFFFFFF) last_timestamp_ = raw;
            }
            records_->record(local, at(p), compressed_ts);
            return p + d.size;
        }

        fields_.clear();
        // Room for every field and the added timestamp, so the vector does not reallocate while a
        // message is being filled.
        fields_.reserve(d.fields.size() + d.dev_fields.size() + 1);
        std::optional<std::uint64_t> source_type;
        int device_type_index = -1;
        std::uint64_t device_type_raw = 0;
        bool has_timestamp = false;
        std::size_t q = p;
        for (const FieldPlan& f : d.fields) {
            const unsigned char* data = at(q);
            q += f.size;
            // Done before the profile check, so a timestamp in a message without a profile still
            // moves the clock for compressed headers.
            if (f.number == kTimestampField && f.size == 4 && (f.base & 0x1F) == 0x06) {
                const std::uint64_t raw = read_uint(data, 4, d.big_endian);
                if (raw != 0xFFFFFFFF) last_timestamp_ = raw;
            }
            if (!f.profile) continue;
            if (d.global == mesg_num::kRecord && f.number == kCompressedSpeedDistanceField) {
                if (Value v; packed_speed_distance(data, f.size, v)) fields_.push_back({f.profile->name, v});
                continue;
            }
            // The value is decoded in place to save a copy, which is why a failure has to remove
            // the entry again.
            Field& out = fields_.emplace_back();
            Value* v = &out.value;
            if (!decode_value(data, f.size, f.base, d.big_endian, *v)) {
                fields_.pop_back();
                continue;
            }
            if (d.global == mesg_num::kDeviceInfo) {
                // Both numbers are taken before apply_profile, which may replace them with text.
                // The device type can only be named after the loop, because its meaning depends on
                // the source type, which may come later in the message.
                if (f.number == 25 && v->is_unsigned_int()) source_type = v->u;
                if (f.number == 1 && v->is_unsigned_int()) {
                    device_type_index = static_cast<int>(fields_.size()) - 1;
                    device_type_raw = v->u;
                }
            }
            apply_profile(f, *v, has_timestamp);
            out.name = f.profile->name;
        }
        for (const DevPlan& f : d.dev_fields) {
            const unsigned char* data = at(q);
            // Advanced before the lookup, so a field without a description is skipped and the next
            // one still starts at the right byte.
            q += f.size;
            const auto it = dev_descriptions_.find({f.dev_index, f.number});
            if (it == dev_descriptions_.end()) continue;
            const DevDescription& desc = it->second;
            Value v;
            if (!decode_value(data, f.size, desc.base, d.big_endian, v)) continue;
            if (desc.scale || desc.offset) apply_scale(v, desc.scale.value_or(1.0), desc.offset.value_or(0.0));
            fields_.push_back({*desc.name, v});
        }
        // An explicit timestamp in the message wins over the one worked out from the header.
        if (compressed_ts && !has_timestamp) {
            Value v;
            v.kind = ValueKind::DateTime;
            v.u = *compressed_ts;
            fields_.push_back({"timestamp", v});
        }
        // The same number names different devices in the ANT+ and BLE tables. For another source
        // the field keeps its profile name and value; a number missing from the chosen table stays
        // a number under the new name.
        if (device_type_index >= 0 && source_type) {
            Field& f = fields_[static_cast<std::size_t>(device_type_index)];
            const auto table = *source_type == kSourceTypeAntplus ? antplus_device_types()
                               : *source_type == kSourceTypeBle   ? ble_device_types()
                                                                  : std::span<const EnumName>{};
            if (!table.empty()) {
                f.name = *source_type == kSourceTypeAntplus ? "antplus_device_type" : "ble_device_type";
                const std::string_view name = enum_name(table, static_cast<std::uint32_t>(device_type_raw));
                if (!name.empty()) {
                    f.value.kind = ValueKind::Text;
                    f.value.text = name;
                }
            }
        }
        // Must come after the fields are decoded, as it reads them from fields_; developer fields
        // in later messages can then be resolved.
        if (d.global == mesg_num::kFieldDescription) register_description();

        Message m;
        m.global_number = d.global;
        m.name = d.profile ? d.profile->name : std::string_view{};
        m.fields = fields_;
        sink_(m);
        return q;
    }

    // Takes the current message's fields by name and files them under the developer index and
    // field number, the pair that decode_data looks up.
    void register_description() {
        std::optional<std::uint8_t> index, number, base;
        std::string_view name;
        DevDescription desc;
        for (const Field& f : fields_) {
            if (f.name == "developer_data_index" && f.value.is_unsigned_int())
                index = static_cast<std::uint8_t>(f.value.u);
            else if (f.name == "field_definition_number" && f.value.is_unsigned_int())
                number = static_cast<std::uint8_t>(f.value.u);
            else if (f.name == "fit_base_type_id" && f.value.is_unsigned_int())
                base = static_cast<std::uint8_t>(f.value.u);
            else if (f.name == "field_name" && f.value.kind == ValueKind::Text)
                name = f.value.text;
            else if (f.name == "scale" && f.value.is_numeric())
                desc.scale = f.value.as_f64();
            else if (f.name == "offset" && f.value.is_numeric())
                desc.offset = f.value.as_f64();
        }
        // Without all four parts the description is dropped, and the fields that refer to it are
        // skipped.
        if (!index || !number || !base || name.empty()) return;
        desc.base = *base;
        // The name is copied out of the input. A deque leaves its elements in place when it grows
        // at the end, so pointers taken earlier stay good; a repeated description replaces the map
        // entry and leaves the old name stored.
        names_.emplace_back(name);
        desc.name = &names_.back();
        dev_descriptions_[{*index, *number}] = desc;
    }

    std::string_view bytes_;
    const std::function<void(const Message&)>& sink_;
    std::array<Definition, 16> defs_{};
    std::optional<std::uint64_t> last_timestamp_;
    std::map<std::pair<std::uint8_t, std::uint8_t>, DevDescription> dev_descriptions_;
    std::deque<std::string> names_;  // stable storage for developer field names
    std::vector<Field> fields_;
    RecordReader* records_ = nullptr;
};

}  // namespace

// The crc argument is the value so far, so a checksum can be continued over several pieces.
std::uint16_t crc16(std::string_view bytes, std::uint16_t crc) noexcept {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size();
    while (n >= 8) {
        // The running CRC is 16 bits wide and so touches only the first two bytes of each block.
        // The first byte uses table 7 because seven more bytes follow it.
        const unsigned b0 = p[0] ^ (crc & 0xFF), b1 = p[1] ^ (crc >> 8);
        crc = static_cast<std::uint16_t>(kCrc[7][b0] ^ kCrc[6][b1] ^ kCrc[5][p[2]] ^ kCrc[4][p[3]] ^ kCrc[3][p[4]] ^
                                         kCrc[2][p[5]] ^ kCrc[1][p[6]] ^ kCrc[0][p[7]]);
        p += 8;
        n -= 8;
    }
    while (n--) crc = static_cast<std::uint16_t>((crc >> 8) ^ kCrc[0][(crc ^ *p++) & 0xFF]);
    return crc;
}

// With no RecordReader, record messages reach the sink like all the others.
tl::expected<void, std::string> decode(std::string_view bytes, const std::function<void(const Message&)>& sink) {
    return Decoder(bytes, sink, nullptr).run();
}

// Lets a RecordReader decode a single field by the same rules as the general path. The data must
// hold field.size bytes, and the field must belong to a record message, since its number alone
// selects the packed form.
bool decode_record_field(const unsigned char* data, const FieldDefinition& field, bool big_endian, Value& v,
                         bool& has_timestamp) {
    if (!field.profile) return false;
    if (field.number == kCompressedSpeedDistanceField) return packed_speed_distance(data, field.size, v);
    if (!decode_value(data, field.size, field.base, big_endian, v)) return false;
    const FieldPlan plan{field.number, field.size, field.base, post_of(field.profile), field.profile};
    apply_profile(plan, v, has_timestamp);
    return true;
}

tl::expected<void, std::string> decode(std::string_view bytes, const std::function<void(const Message&)>& sink,
                                       RecordReader& records) {
    return Decoder(bytes, sink, &records).run();
}

}  // namespace corvanta::telemetry::fit
