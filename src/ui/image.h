#pragma once
// Images and SVG icons shared by handle: a handle has a process-wide id, so the texture made from it
// is uploaded once and reused for as long as some view shows it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace corvanta::ui {

struct ImageData {
    std::uint64_t id = 0;
    int width = 0, height = 0;       // pixels
    std::vector<std::uint8_t> rgba;  // straight alpha, row-major, width * 4 bytes a row
};

class ImageHandle {
public:
    ImageHandle() = default;
    static ImageHandle from_rgba(int width, int height, std::vector<std::uint8_t> rgba);
    const ImageData* get() const { return data_.get(); }
    std::uint64_t id() const { return data_ ? data_->id : 0; }
    explicit operator bool() const { return static_cast<bool>(data_); }

private:
    std::shared_ptr<const ImageData> data_;
};

struct SvgData {
    std::uint64_t id = 0;  // the same text always gets the same id
    std::string text;
};

class SvgHandle {
public:
    SvgHandle() = default;
    static SvgHandle from_text(std::string svg_text);
    const SvgData* get() const { return data_.get(); }
    std::uint64_t id() const { return data_ ? data_->id : 0; }
    explicit operator bool() const { return static_cast<bool>(data_); }

private:
    std::shared_ptr<const SvgData> data_;
};

}  // namespace corvanta::ui
