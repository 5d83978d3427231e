/*
 * Asks the desktop to show an exported file by running up to two child processes in turn. Both go
 * through the caller's runner, and a step succeeds only when the runner returns a result with exit
 * code zero. When neither does, a debug line is logged and the caller gets false.
 */
#include "app/export_state/export_reveal.h"

#include <fmt/format.h>

#include "core/log.h"

namespace corvanta::app::handlers::export_ {

namespace {
constexpr std::string_view kTarget = "corvanta::app::handlers::export";
}

std::string file_uri(const std::filesystem::path& path) {
    std::string out = "file://";
    // Unsigned bytes keep values above 0x7F from turning negative, so each formats as two hex
    // digits: a space gives %20 and the bytes C3 A9 give %C3%A9.
    for (unsigned char c : path.native()) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                          c == '_' || c == '~' || c == '/';
        if (keep)
            out += static_cast<char>(c);
        else
            out += fmt::format("%{:02X}", c);
    }
    return out;
}

bool reveal_in_file_manager(const std::filesystem::path& path, const ProcessRunner& run) {
    // The URI sits between single quotes in the array text; file_uri turns a quote into %27, so a
    // file name cannot end the string early.
    const std::vector<std::string> show = {"gdbus",
                                           "call",
                                           "--session",
                                           "--timeout",
                                           "5",
                                           "--dest",
                                           "org.freedesktop.FileManager1",
                                           "--object-path",
                                           "/org/freedesktop/FileManager1",
                                           "--method",
                                           "org.freedesktop.FileManager1.ShowItems",
                                           fmt::format("['{}']", file_uri(path)),
                                           ""};
    if (auto r = run(show); r && r->exit_code == 0) return true;
    const auto folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    if (auto r = run({"xdg-open", file_uri(folder)}); r && r->exit_code == 0) return true;
    log::debug(kTarget, "could not show the exported file in a file manager");
    return false;
}

}  // namespace corvanta::app::handlers::export_
