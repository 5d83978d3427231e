/*
 * Turns an export failure into the one line of text shown for it. display() picks the wording by
 * the variant's alternative, and the disk space case goes through need_and_free, which formats
 * both sizes with disk_size_text. Nothing here keeps state.
 */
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

// A size in megabytes under a gigabyte, else in gigabytes, with `decimals` decimals.
std::string disk_size_text(double gb, int decimals) {
    gb = std::max(gb, 0.0);
    // The limit is where rounding reaches a full gigabyte: 0.9994 gives "999.4 MB", 0.9996 gives
    // "1.0 GB".
    if (gb < 0.9995) return fmt::format("{:.{}f} MB", gb * 1000.0, decimals);
    return fmt::format("{:.{}f} GB", gb, decimals);
}

// "need 40.1 MB, 39.8 MB free": the two sizes with as many decimals as tell them apart (at most three).
std::string need_and_free(double needed_gb, double available_gb) {
    // For 0.04012 and 0.04008 one decimal gives "40.1 MB" twice, so two are used: "40.12 MB" and
    // "40.08 MB". Sizes still equal at three decimals print alike.
    int decimals = 1;
    while (decimals < 3 && disk_size_text(needed_gb, decimals) == disk_size_text(available_gb, decimals)) ++decimals;
    return fmt::format("need {}, {} free", disk_size_text(needed_gb, decimals), disk_size_text(available_gb, decimals));
}

}  // namespace

std::string ExportError::display() const {
    // There is no catch-all, so a new alternative fails to compile until it gets a text. Every
    // lambda must return std::string.
    return std::visit(Overloaded{
                          [](const OutputFile& e) { return "Failed to create output file: " + e.text; },
                          [](const Encoding& e) { return "Encoding error: " + e.text; },
                          [](const HardwareAcceleration& e) { return "Hardware acceleration not available: " + e.text; },
                          [](const Cancelled&) { return std::string("Export cancelled"); },
                          [](const InsufficientDiskSpace& e) {
                              return "Insufficient disk space: " + need_and_free(e.needed_gb, e.available_gb);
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
