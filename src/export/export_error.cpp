#include "export/export_error.h"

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

std::string ExportError::display() const {
    return std::visit(Overloaded{
                          [](const OutputFile& e) { return "Failed to create output file: " + e.text; },
                          [](const Encoding& e) { return "Encoding error: " + e.text; },
                          [](const HardwareAcceleration& e) { return "Hardware acceleration not available: " + e.text; },
                          [](const Cancelled&) { return std::string("Export cancelled"); },
                          [](const InsufficientDiskSpace& e) {
                              return fmt::format("Insufficient disk space: need {:.1f} GB but only {:.1f} GB available",
                                                 e.needed_gb, e.available_gb);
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
