#pragma once
// The readers log what they refuse; a fuzz run would drown in it.
#include <memory>
#include <string_view>

#include "core/log.h"

namespace corvanta::fuzz {

struct Quiet : log::Sink {
    bool enabled(log::Level, std::string_view) const override { return false; }
    void write(const log::Record&) override {}
};

inline void silence_logs() {
    static const bool installed = log::install_sink(std::make_shared<Quiet>());
    (void)installed;
}

// The input as text.
inline std::string_view text_of(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace corvanta::fuzz
