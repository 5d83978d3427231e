#pragma once
// Cuts text into lines at line feeds; one carriage return before a line feed is dropped; a
// last line without a line feed counts, the empty piece after a final line feed does not.
#include <string_view>

namespace corvanta::telemetry {

class LineSplitter {
public:
    explicit LineSplitter(std::string_view text) : text_(text) {}

    // The next line and its 1-based number; false at the end.
    bool next(std::string_view& line, std::size_t& number) {
        if (pos_ >= text_.size()) return false;
        const std::size_t nl = text_.find('\n', pos_);
        const std::size_t end = nl == std::string_view::npos ? text_.size() : nl;
        line = text_.substr(pos_, end - pos_);
        if (nl != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        pos_ = nl == std::string_view::npos ? text_.size() : nl + 1;
        number = ++count_;
        return true;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t count_ = 0;
};

}  // namespace corvanta::telemetry
