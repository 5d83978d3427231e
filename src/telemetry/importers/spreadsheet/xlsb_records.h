#pragma once
// The record layer of xlsb parts: record type and size as 7-bit varints, then the payload;
// and a bounds-checked cursor for reading a payload.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/text_helpers.h"

namespace corvanta::telemetry::spreadsheet::xlsb {

namespace record {
inline constexpr std::uint32_t kRowHdr = 0, kCellBlank = 1, kCellRk = 2, kCellError = 3, kCellBool = 4, kCellReal = 5,
                               kCellSt = 6, kCellIsst = 7, kFmlaString = 8, kFmlaNum = 9, kFmlaBool = 10, kFmlaError = 11,
                               kShortBlank = 12, kShortRk = 13, kShortError = 14, kShortBool = 15, kShortReal = 16, kShortSt = 17,
                               kShortIsst = 18, kSstItem = 19, kFmt = 44, kXf = 47, kBundleSh = 156, kBeginSheetData = 145,
                               kEndSheetData = 146, kBeginCellXfs = 617, kEndCellXfs = 618;
}

struct Record {
    std::uint32_t type = 0;
    std::string_view payload;
};

class RecordReader {
public:
    explicit RecordReader(std::string_view data) : data_(data) {}

    // False at the end, or when a record runs past the data (then ok() is false).
    bool next(Record& out) {
        if (pos_ >= data_.size()) return false;
        std::uint32_t type, size;
        if (!varint(type, 2) || !varint(size, 4) || size > data_.size() - pos_) {
            broken_ = true;
            return false;
        }
        out.type = type;
        out.payload = data_.substr(pos_, size);
        pos_ += size;
        return true;
    }
    [[nodiscard]] bool ok() const { return !broken_; }

private:
    bool varint(std::uint32_t& v, int max_bytes) {
        v = 0;
        for (int i = 0; i < max_bytes; ++i) {
            if (pos_ >= data_.size()) return false;
            const auto b = static_cast<unsigned char>(data_[pos_++]);
            v |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) return true;
        }
        return false;
    }

    std::string_view data_;
    std::size_t pos_ = 0;
    bool broken_ = false;
};

class Cursor {
public:
    explicit Cursor(std::string_view data) : data_(data) {}

    bool u8(std::uint8_t& v) { return read(v); }
    bool u16(std::uint16_t& v) { return read(v); }
    bool u32(std::uint32_t& v) { return read(v); }
    bool f64(double& v) { return read(v); }

    // XLWideString: a 32-bit count of UTF-16 code units, then the units; converted to UTF-8.
    bool wide_string(std::string& out) {
        std::uint32_t count;
        if (!u32(count)) return false;
        return units(count, out);
    }
    // XLNullableWideString: as above, 0xFFFFFFFF meaning none.
    bool nullable_wide_string(std::string& out) {
        std::uint32_t count;
        if (!u32(count)) return false;
        if (count == 0xFFFFFFFFu) {
            out.clear();
            return true;
        }
        return units(count, out);
    }

private:
    template <typename T>
    bool read(T& v) {
        if (data_.size() - pos_ < sizeof(T)) return false;
        std::memcpy(&v, data_.data() + pos_, sizeof(T));  // little-endian host
        pos_ += sizeof(T);
        return true;
    }

    bool units(std::uint32_t count, std::string& out) {
        if (count > (data_.size() - pos_) / 2) return false;
        std::u16string text(count, u'\0');
        std::memcpy(text.data(), data_.data() + pos_, std::size_t{count} * 2);  // little-endian host
        pos_ += std::size_t{count} * 2;
        out = utf8_from_utf16(text);
        return true;
    }

    std::string_view data_;
    std::size_t pos_ = 0;
};

}  // namespace corvanta::telemetry::spreadsheet::xlsb
