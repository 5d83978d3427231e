/*
 * Assembles FIT files in memory so that tests can state their input field by field. A call to
 * define() writes a layout and remembers it under a local number; data() and compressed() look
 * that layout up to size and order the values that follow. The messages collect in one buffer, and
 * finish() wraps a copy of it in the header and checksums. Values are not checked against the
 * declared base type, which lets a test write invalid markers or odd widths.
 */
#pragma once
// A small FIT encoder for fixtures: definition and data messages, compressed timestamps,
// developer fields, either byte order, with header and file CRCs.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "telemetry/importers/fit_decoder.h"

namespace corvanta::test {

class FitEncoder {
public:
    struct FieldDef {
        std::uint8_t number;
        std::uint8_t size;
        std::uint8_t base;
    };
    struct DevFieldDef {
        std::uint8_t number;
        std::uint8_t size;
        std::uint8_t dev_index;
    };
    // A raw field value: an integer (written in the field's size) or string bytes.
    struct Raw {
        // Implicit, so that one braced list can mix numbers and text. Negative numbers are
        // sign-extended to 64 bits and cut to the field's size later: -3 in two bytes becomes
        // 0xFFFD.
        template <typename I, typename = std::enable_if_t<std::is_integral_v<I>>>
        Raw(I v) : value(static_cast<std::uint64_t>(static_cast<std::int64_t>(v))) {
            if constexpr (std::is_unsigned_v<I>) value = static_cast<std::uint64_t>(v);
        }
        Raw(const char* s) : text(s), is_text(true) {}
        Raw(std::string s) : text(std::move(s)), is_text(true) {}
        std::uint64_t value = 0;
        std::string text;
        bool is_text = false;
    };

    // The local number must be 0 to 15: it shares the header byte with the flag bits and indexes
    // defs_. Defining it again replaces the earlier layout for later messages.
    void define(std::uint8_t local, std::uint16_t global, std::vector<FieldDef> fields, std::vector<DevFieldDef> dev = {},
                bool big_endian = false) {
        data_ += static_cast<char>(0x40 | (dev.empty() ? 0 : 0x20) | local);
        data_ += '\0';
        data_ += static_cast<char>(big_endian ? 1 : 0);
        put(global, 2, big_endian);
        data_ += static_cast<char>(fields.size());
        for (const FieldDef& f : fields) {
            data_ += static_cast<char>(f.number);
            data_ += static_cast<char>(f.size);
            data_ += static_cast<char>(f.base);
        }
        // The developer count may be present only when the 0x20 flag was set above; otherwise a
        // reader would take it for the next message header.
        if (!dev.empty()) {
            data_ += static_cast<char>(dev.size());
            for (const DevFieldDef& f : dev) {
                data_ += static_cast<char>(f.number);
                data_ += static_cast<char>(f.size);
                data_ += static_cast<char>(f.dev_index);
            }
        }
        // Comes last because it moves the vectors that the loops above still read.
        defs_[local] = {std::move(fields), std::move(dev), big_endian};
    }

    void data(std::uint8_t local, const std::vector<Raw>& values) {
        data_ += static_cast<char>(local);
        body(local, values);
    }

    // Compressed timestamp header: time offset in its low 5 bits.
    void compressed(std::uint8_t local, std::uint8_t time_offset, const std::vector<Raw>& values) {
        // Only two bits hold the local number here, so it must be 0 to 3. Local 1 with offset 5
        // gives 0x80 | 0x20 | 0x05 = 0xA5.
        data_ += static_cast<char>(0x80 | (local << 5) | (time_offset & 0x1F));
        body(local, values);
    }

    // The whole file: 14-byte header with CRC, the messages and the file CRC.
    [[nodiscard]] std::string finish() const {
        std::string out;
        out += static_cast<char>(14);
        out += static_cast<char>(0x20);
        append(out, 2132, 2, false);
        // Counts the message bytes only, not the header or the closing CRC.
        append(out, data_.size(), 4, false);
        out += ".FIT";
        // Covers the 12 header bytes written so far; the file CRC below covers the header, this
        // CRC and the messages.
        append(out, telemetry::fit::crc16(out), 2, false);
        out += data_;
        append(out, telemetry::fit::crc16(out), 2, false);
        return out;
    }

    std::string& raw_data() { return data_; }

private:
    struct Def {
        std::vector<FieldDef> fields;
        std::vector<DevFieldDef> dev;
        bool big_endian = false;
    };

    static void append(std::string& out, std::uint64_t v, unsigned size, bool big_endian) {
        for (unsigned k = 0; k < size; ++k) {
            // For 300 (0x012C) in two bytes, big-endian shifts by 8 then 0 and writes 01 2C;
            // little-endian writes 2C 01.
            const unsigned shift = big_endian ? 8 * (size - 1 - k) : 8 * k;
            out += static_cast<char>((v >> shift) & 0xFF);
        }
    }
    void put(std::uint64_t v, unsigned size, bool big_endian) { append(data_, v, size, big_endian); }

    // Takes one value per field, regular fields first and developer fields after them. Too few
    // values throw from at(); extra ones are ignored. An undefined local number has an empty
    // layout, so nothing follows its header byte.
    void body(std::uint8_t local, const std::vector<Raw>& values) {
        const Def& d = defs_[local];
        std::size_t k = 0;
        const auto write = [&](std::uint8_t size) {
            const Raw& r = values.at(k++);
            if (r.is_text) {
                std::string s = r.text;
                // Pads short text with zero bytes and cuts long text, so the field always fills
                // its declared size.
                s.resize(size, '\0');
                data_ += s;
            } else {
                put(r.value, size, d.big_endian);
            }
        };
        for (const FieldDef& f : d.fields) write(f.size);
        for (const DevFieldDef& f : d.dev) write(f.size);
    }

    std::string data_;
    Def defs_[16];
};

}  // namespace corvanta::test
