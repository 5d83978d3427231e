/*
 * Turns dialog descriptions into zenity argument vectors, runs the program, blocks until it ends,
 * and converts its standard output into paths or a colour. The two show functions build the
 * arguments first, then overwrite the program name, run the process, check the exit status and
 * only then parse the text. Cancelling, failing and giving an unusable answer all come back as
 * nullopt; what sets them apart is the log.
 */
#include "ui/dialogs.h"

#include <cctype>
#include <charconv>
#include <fmt/format.h>

#include "core/log.h"
#include "platform/process.h"

namespace corvanta::ui {
namespace {
constexpr const char* kTarget = "corvanta::ui::dialogs";
constexpr const char* kSeparator = "\x1e";  // paths never hold a record separator in practice

// Strips line endings only, so a file name that ends in a space keeps it.
std::string trim_newline(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

// The slash lets a file name be appended directly: "/media/in" plus "clip.mp4" becomes
// "/media/in/clip.mp4". An empty folder stays empty, since adding a slash would turn it into the
// root directory.
std::string folder_with_slash(std::string f) {
    if (!f.empty() && f.back() != '/') f.push_back('/');
    return f;
}
}  // namespace

std::string case_insensitive_glob(const std::string& ext) {
    std::string out = "*.";
    for (char c : ext) {
        // std::isalpha is undefined for negative values, which a plain char can hold for non-ASCII
        // bytes.
        unsigned char u = static_cast<unsigned char>(c);
        if (std::isalpha(u)) {
            out += '[';
            out += static_cast<char>(std::tolower(u));
            out += static_cast<char>(std::toupper(u));
            out += ']';
        } else if (c == '*' || c == '?' || c == '[' || c == ']') {
            // Inside brackets a glob metacharacter stands for itself, so the extension "a?" gives
            // "*.[aA][?]" and matches a real question mark.
            out += '[';
            out += c;
            out += ']';
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::string> file_dialog_args(const FileDialog& d) {
    std::vector<std::string> a{"zenity", "--file-selection"};
    switch (d.mode) {
        case DialogMode::OpenOne: break;
        // show_file_dialog splits the answer on this same constant, so the argument and the parser
        // must change together.
        case DialogMode::OpenMany: a.push_back("--multiple"), a.push_back(std::string("--separator=") + kSeparator); break;
        case DialogMode::Save: a.push_back("--save"), a.push_back("--confirm-overwrite"); break;
        case DialogMode::Folder: a.push_back("--directory"); break;
    }
    if (d.title) a.push_back("--title=" + *d.title);
    std::string filename;
    if (d.start_folder) filename = folder_with_slash(*d.start_folder);
    // Without a start folder the default name stands alone; without either, no filename argument
    // is added.
    if (d.mode == DialogMode::Save && d.default_name) filename += *d.default_name;
    if (!filename.empty()) a.push_back("--filename=" + filename);
    if (d.mode != DialogMode::Folder) {
        for (const auto& f : d.filters) {
            // One argument per filter, the label before the bar and the globs after it: "Video"
            // with mp4 and mov gives "Video | *.[mM][pP]4 *.[mM][oO][vV]".
            std::string spec = f.name + " |";
            for (const auto& e : f.extensions) spec += " " + case_insensitive_glob(e);
            a.push_back("--file-filter=" + spec);
        }
    }
    return a;
}

std::vector<std::string> color_dialog_args(const std::string& title, const std::string& default_hex) {
    std::vector<std::string> a{"zenity", "--color-selection"};
    if (!title.empty()) a.push_back("--title=" + title);
    if (!default_hex.empty()) a.push_back("--color=" + default_hex);
    return a;
}

std::optional<Rgb8> parse_color_answer(std::string_view t) {
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
    auto byte = [](std::string_view s, int base) -> std::optional<int> {
        while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
        while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
        int v = -1;
        auto r = std::from_chars(s.data(), s.data() + s.size(), v, base);
        // The whole piece must be one number from 0 to 255: "256", "12.5", "-3" and an empty piece
        // are all rejected.
        if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v < 0 || v > 255) return std::nullopt;
        return v;
    };
    if (t.size() == 7 && t[0] == '#') {
        auto r = byte(t.substr(1, 2), 16), g = byte(t.substr(3, 2), 16), b = byte(t.substr(5, 2), 16);
        if (r && g && b) return Rgb8{static_cast<std::uint8_t>(*r), static_cast<std::uint8_t>(*g), static_cast<std::uint8_t>(*b)};
        return std::nullopt;
    }
    std::size_t open = t.find('('), close = t.rfind(')');
    // The closing parenthesis has to be the last character, so text after it makes the answer
    // invalid.
    if ((t.starts_with("rgb(") || t.starts_with("rgba(")) && open != std::string_view::npos && close == t.size() - 1) {
        std::string_view inner = t.substr(open + 1, close - open - 1);
        std::vector<std::string_view> parts;
        std::size_t start = 0;
        // The loop runs one step past the end so that the last component, which has no comma after
        // it, is pushed too. "255,128,0,0.5" gives four parts; the fourth, the alpha, is never
        // parsed.
        for (std::size_t i = 0; i <= inner.size(); ++i)
            if (i == inner.size() || inner[i] == ',') parts.push_back(inner.substr(start, i - start)), start = i + 1;
        if (parts.size() < 3) return std::nullopt;
        auto r = byte(parts[0], 10), g = byte(parts[1], 10), b = byte(parts[2], 10);
        if (r && g && b) return Rgb8{static_cast<std::uint8_t>(*r), static_cast<std::uint8_t>(*g), static_cast<std::uint8_t>(*b)};
    }
    return std::nullopt;
}

// Two zero-padded digits per channel: {255, 128, 0} becomes "#FF8000", a form parse_color_answer
// reads back.
std::string hex_color(Rgb8 c) { return fmt::format("#{:02X}{:02X}{:02X}", c[0], c[1], c[2]); }

std::optional<std::vector<std::string>> show_file_dialog(const FileDialog& d, const std::string& program) {
    auto args = file_dialog_args(d);
    args[0] = program;
    auto out = platform::run_process(args);
    // Ended by the program's own exit: nothing is left to answer, and the logger may be gone.
    if (platform::children_ended()) return std::nullopt;
    if (!out) {
        log::warn(kTarget, "cannot show the file dialog ({}): {}", program, out.error().message);
        return std::nullopt;
    }
    if (out->exit_code != 0) {
        if (out->exit_code != 1) log::warn(kTarget, "file dialog ended with status {}: {}", out->exit_code, out->stderr_text);
        return std::nullopt;  // 1: cancelled
    }
    std::string text = trim_newline(out->stdout_text);
    // A successful exit with no text counts as no choice, so callers do not receive an empty path.
    if (text.empty()) return std::nullopt;
    std::vector<std::string> paths;
    if (d.mode == DialogMode::OpenMany) {
        std::size_t start = 0;
        while (true) {
            // With two paths the first pass takes the text before the separator and moves start
            // just past it; the second finds no separator, takes the rest and stops. Empty pieces
            // are dropped.
            std::size_t at = text.find(kSeparator, start);
            std::string p = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
            if (!p.empty()) paths.push_back(std::move(p));
            if (at == std::string::npos) break;
            start = at + 1;
        }
    } else {
        // The other modes ask for one path, so the text is kept whole and not searched for
        // separators.
        paths.push_back(std::move(text));
    }
    if (paths.empty()) return std::nullopt;
    return paths;
}

std::optional<Rgb8> show_color_dialog(const std::string& title, const std::string& default_hex, const std::string& program) {
    auto args = color_dialog_args(title, default_hex);
    args[0] = program;
    auto out = platform::run_process(args);
    if (!out) {
        log::warn(kTarget, "cannot show the colour chooser ({}): {}", program, out.error().message);
        return std::nullopt;
    }
    if (out->exit_code != 0) return std::nullopt;
    auto c = parse_color_answer(trim_newline(out->stdout_text));
    if (!c) log::warn(kTarget, "unexpected colour chooser answer '{}'", trim_newline(out->stdout_text));
    return c;
}

}  // namespace corvanta::ui
