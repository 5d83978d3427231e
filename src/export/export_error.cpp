#include "export/export_error.h"

#include <algorithm>
#include <fmt/format.h>

namespace corvanta::export_ {

namespace {
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;
}  // namespace

namespace {

// Sizes under a gigabyte in whole megabytes: "0.0 GB" would say nothing.
std::string disk_size_text(double gb) {
    if (gb < 0.95) return fmt::format("{:.0f} MB", std::max(gb, 0.0) * 1000.0);
    return fmt::format("{:.1f} GB", gb);
}

}  // namespace

std::string ExportError::display() const {
    return std::visit(Overloaded{
                          [](const OutputFile& e) { return "Failed to create output file: " + e.text; },
                          [](const Encoding& e) { return "Encoding error: " + e.text; },
                          [](const HardwareAcceleration& e) { return "Hardware acceleration not available: " + e.text; },
                          [](const Cancelled&) { return std::string("Export cancelled"); },
                          [](const InsufficientDiskSpace& e) {
                              return fmt::format("Insufficient disk space: need {} but only {} available",
                                                 disk_size_text(e.needed_gb), disk_size_text(e.available_gb));
                          },
                          [](const ServiceInit& e) { return "Service initialization failed: " + e.text; },
                      },
                      value_);
}

std::string encoder_attempt_text(std::string_view encoder, std::string_view reason) {
    std::string text(encoder);
    text += ": ";
    text += reason;
    return text;
}

}  // namespace corvanta::export_
