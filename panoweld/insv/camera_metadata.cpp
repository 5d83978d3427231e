/*
 * Turns a metadata payload into a JSON object tree, whichever of its two encodings it has. The
 * first byte that is not blank picks the route: JSON text goes to the JSON parser, anything else
 * to a recursive CBOR decoder that walks the bytes with a single read position. Both routes end
 * with the same demand, that the top value is an object. The byte offsets in the decoder's errors
 * count from the start of the payload.
 */
#include "panoweld/insv/camera_metadata.h"

#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <limits>
#include <string>
#include <string_view>

#include "core/json/value.h"
#include "core/text_helpers.h"

namespace panoweld::insv {

using corvanta::fail;
using corvanta::Result;
using corvanta::json::Value;

namespace {

// Borrows the bytes, so the payload must outlive the reader. Every read checks the bytes left
// before it moves at_, so at_ never passes the end and remaining() cannot wrap.
class CborReader {
public:
    explicit CborReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // Reads one item and calls itself for array elements, map keys, map values and tagged items,
    // each one level deeper. The limit bounds the recursion and with it the stack: depth 64 is
    // still read, depth 65 fails.
    Result<Value> item(std::size_t depth) {
        if (depth > kMaxMetadataDepth) return fail(fmt::format("nested deeper than {} levels", kMaxMetadataDepth));
        if (at_ >= bytes_.size()) return fail(fmt::format("ends inside an item at byte {}", at_));
        const std::size_t start = at_;
        const std::uint8_t initial = bytes_[at_++];
        // The top three bits give the kind of item, the low five its size code: 0x83 is major 4,
        // info 3, an array of three items.
        const int major = initial >> 5, info = initial & 31;
        // Must come before argument(): for major 7 the info selects the value itself, and simple()
        // fetches the bits of a float on its own.
        if (major == 7) return simple(info, start);
        auto arg = argument(info, start);
        if (!arg) return tl::unexpected(arg.error());
        const std::uint64_t n = *arg;
        switch (major) {
            case 0: return Value(n);
            case 1:
                // CBOR stores a negative number as -1 - n, so n = 499 means -500. The largest n
                // allowed here gives exactly the smallest int64, so the subtraction cannot
                // overflow.
                if (n <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                    return Value(-1 - static_cast<std::int64_t>(n));
                return Value(-1.0 - static_cast<double>(n));  // below the signed range: a float, as JSON text would read it
            case 2: return fail(fmt::format("a byte string at byte {} has no JSON form", start));
            case 3: {
                auto text = take(n, start);
                if (!text) return tl::unexpected(text.error());
                // Text that the lossy conversion would alter is refused rather than stored
                // altered.
                if (corvanta::utf8_lossy(*text) != *text) return fail(fmt::format("the text at byte {} is not UTF-8", start));
                return Value(std::string(*text));
            }
            case 4: {
                // An item takes at least one byte, so a larger count can never be met; it fails
                // here before any element is read.
                if (n > remaining())
                    return fail(fmt::format("the array at byte {} says {} items, more than the bytes left", start, n));
                Value out = Value::array();
                for (std::uint64_t i = 0; i < n; ++i) {
                    auto v = item(depth + 1);
                    if (!v) return v;
                    out.as_array().push_back(std::move(*v));
                }
                return out;
            }
            case 5: {
                // An entry takes at least two bytes, one for the key and one for the value.
                // Halving the remainder avoids overflow in 2 * n: with 5 bytes left, 3 entries are
                // refused.
                if (n > remaining() / 2)
                    return fail(fmt::format("the map at byte {} says {} entries, more than the bytes left", start, n));
                Value out = Value::object();
                for (std::uint64_t i = 0; i < n; ++i) {
                    // Kept for the error message, since reading the key moves at_.
                    const std::size_t key_at = at_;
                    auto key = item(depth + 1);
                    if (!key) return key;
                    if (!key->is_string()) return fail(fmt::format("the map key at byte {} is not text", key_at));
                    auto v = item(depth + 1);
                    if (!v) return v;
                    out.set(key->as_string(), std::move(*v));
                }
                return out;
            }
            default: return item(depth + 1);  // a tag: the tagged item is what counts
        }
    }

    [[nodiscard]] bool at_end() const { return at_ == bytes_.size(); }
    [[nodiscard]] std::size_t position() const { return at_; }

private:
    [[nodiscard]] std::size_t remaining() const { return bytes_.size() - at_; }

    // Info below 24 is the value itself; 24 to 27 announce 1, 2, 4 or 8 big-endian bytes that
    // follow. Info 25 with the bytes 01 F4 gives 500.
    Result<std::uint64_t> argument(int info, std::size_t start) {
        if (info < 24) return static_cast<std::uint64_t>(info);
        if (info == 31) return fail(fmt::format("the item at byte {} has an indefinite length", start));
        if (info > 27) return fail(fmt::format("the item at byte {} has a reserved length code", start));
        const std::size_t size = std::size_t{1} << (info - 24);
        if (size > remaining()) return fail(fmt::format("ends inside the item at byte {}", start));
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < size; ++i) v = (v << 8) | bytes_[at_++];
        return v;
    }

    // The view points into the payload, not at a copy. The length is compared as 64 bits before it
    // is narrowed to size_t.
    Result<std::string_view> take(std::uint64_t n, std::size_t start) {
        if (n > remaining()) return fail(fmt::format("the text at byte {} runs past the record", start));
        const std::string_view s(reinterpret_cast<const char*>(bytes_.data() + at_), static_cast<std::size_t>(n));
        at_ += static_cast<std::size_t>(n);
        return s;
    }

    Result<Value> simple(int info, std::size_t start) {
        switch (info) {
            case 20: return Value(false);
            case 21: return Value(true);
            // 22 is null and 23 undefined; JSON has only null for both.
            case 22:
            case 23: return Value(nullptr);
            case 25: {
                // Info 25, 26 and 27 mean 2, 4 and 8 bytes in argument() too, which are just the
                // widths of the three float forms.
                auto bits = argument(info, start);
                if (!bits) return tl::unexpected(bits.error());
                return Value(half_to_double(static_cast<std::uint16_t>(*bits)));
            }
            case 26: {
                auto bits = argument(info, start);
                if (!bits) return tl::unexpected(bits.error());
                const auto b32 = static_cast<std::uint32_t>(*bits);
                float f;
                std::memcpy(&f, &b32, sizeof f);
                return Value(static_cast<double>(f));
            }
            case 27: {
                auto bits = argument(info, start);
                if (!bits) return tl::unexpected(bits.error());
                double d;
                std::memcpy(&d, &*bits, sizeof d);
                return Value(d);
            }
            default: return fail(fmt::format("the simple value {} at byte {} has no JSON form", info, start));
        }
    }

    // Widens a half float: 0x3C00 has exponent 15 and mantissa 0, so 1024 * 2^-10 = 1. The added
    // 1024 is the implied leading bit, which numbers with exponent 0 lack: 0x0001 is 2^-24.
    static double half_to_double(std::uint16_t h) {
        const int exponent = (h >> 10) & 0x1f, mantissa = h & 0x3ff;
        double v = exponent == 0 ? std::ldexp(mantissa, -24)
                   : exponent == 31
                       ? (mantissa == 0 ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN())
                       : std::ldexp(mantissa + 1024, exponent - 25);
        return (h & 0x8000) ? -v : v;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// A CBOR map starts with a byte from 0xA0 to 0xBF, none of which is listed here, so it is not
// taken for text. Starts of other JSON values are listed so that "[1]" gets the error about JSON,
// not one about CBOR.
bool is_json_text(std::span<const std::uint8_t> payload) {
    for (const std::uint8_t b : payload) {
        if (b == ' ' || b == '\t' || b == '\r' || b == '\n') continue;
        return b == '{' || b == '[' || b == '"' || (b >= '0' && b <= '9') || b == '-' || b == 't' || b == 'f' || b == 'n';
    }
    return true;  // blank: the JSON reader says what is missing
}

}  // namespace

Result<Value> camera_metadata(std::span<const std::uint8_t> payload) {
    if (is_json_text(payload)) {
        const std::string_view text(reinterpret_cast<const char*>(payload.data()), payload.size());
        auto tree = corvanta::json::parse(text);
        if (!tree) return fail("the camera metadata record is not JSON: " + tree.error().to_string());
        if (!tree->is_object()) return fail("the camera metadata record is not a JSON object");
        return std::move(*tree);
    }
    CborReader reader(payload);
    auto tree = reader.item(0);
    if (!tree) return fail("the camera metadata record is not CBOR: " + tree.error().message);
    // item() stops where its value ends, so leftover bytes show up only through this check.
    if (!reader.at_end())
        return fail(fmt::format("the camera metadata record has {} bytes after its value", payload.size() - reader.position()));
    if (!tree->is_object()) return fail("the camera metadata record is not a map");
    return std::move(*tree);
}

}  // namespace panoweld::insv
