/*
 * Converts between file URLs and paths, builds the option texts mpv takes, and chooses what to do
 * after a preview error. Filter chains are handled as plain comma-separated text with no stored
 * state: flip_chain and scale_chain take the current chain, save what must survive through
 * kept_entries and write the rest anew, in the order format, scale, hflip, vflip. flips_in returns
 * the pair that scale_chain expects. Preview errors are first sorted into classes by their
 * wording, and the fallback follows from the class.
 */
#include "video/mpv/filters.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <system_error>
#include <vector>

#include "core/numeric.h"
#include "core/text_helpers.h"

namespace corvanta::video::mpv {

namespace {
constexpr std::string_view k_bad_url = "Invalid file URL - must be file:// scheme";

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = ascii_lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool valid_utf8(std::string_view s) {
    // The sequence length is also the step. A length of 0 marks bad bytes and must return at once,
    // or the loop would stay in place forever.
    for (std::size_t i = 0, n = 0; i < s.size(); i += n)
        if ((n = utf8_sequence_length(s, i)) == 0) return false;
    return true;
}

// The pieces are views into s and live only as long as its text. Empty pieces are kept: "a,,b"
// gives three and an empty text gives one.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        auto p = s.find(sep, start);
        out.push_back(s.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
        if (p == std::string_view::npos) return out;
        start = p + 1;
    }
}

// The entries of a chain that stay when its flips or its size change: the lens format, then the size.
std::vector<std::string> kept_entries(std::string_view vf, bool with_scale) {
    // Takes the first entry of each kind and drops everything else, old flips included, so callers
    // must add the flips they want again.
    std::vector<std::string> parts;
    const auto segments = split(vf, ',');
    for (auto seg : segments)
        if (seg.starts_with("format=")) {
            parts.emplace_back(seg);
            break;
        }
    if (with_scale)
        for (auto seg : segments)
            if (seg.starts_with("scale=")) {
                parts.emplace_back(seg);
                break;
            }
    return parts;
}

std::string join(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty()) out += ',';
        out += p;
    }
    return out;
}
}  // namespace

Result<std::string> file_url_to_path(std::string_view url) {
    constexpr std::string_view scheme = "file:";
    if (url.size() < scheme.size() || !iequals(url.substr(0, scheme.size()), scheme)) return fail(std::string(k_bad_url));
    std::string_view rest = url.substr(scheme.size());
    // Cut before the escapes are decoded, so a name holding %3F or %23 keeps its question mark or
    // hash.
    if (auto cut = rest.find_first_of("?#"); cut != std::string_view::npos) rest = rest.substr(0, cut);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        auto slash = rest.find('/');
        std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !iequals(host, "localhost")) return fail(std::string(k_bad_url));
        if (slash == std::string_view::npos) return fail(std::string(k_bad_url));
        rest = rest.substr(slash);
    }
    if (!rest.starts_with('/')) return fail(std::string(k_bad_url));
    std::string path;
    path.reserve(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // A percent sign without two hex digits after it stays as it is, so "/100%" passes
        // unchanged, while "%41" becomes "A".
        if (rest[i] == '%' && i + 2 < rest.size() && hex_value(rest[i + 1]) >= 0 && hex_value(rest[i + 2]) >= 0) {
            path += static_cast<char>(hex_value(rest[i + 1]) * 16 + hex_value(rest[i + 2]));
            i += 2;
        } else {
            path += rest[i];
        }
    }
    // Both checks need the decoded bytes: %00 becomes a real zero only now, and a letter such as
    // %C3%A9 is valid UTF-8 only once its two bytes stand together.
    if (path.find('\0') != std::string::npos) return fail(std::string(k_bad_url));
    if (!valid_utf8(path)) return fail("Path contains invalid UTF-8");
    return path;
}

std::string path_to_file_url(std::string_view path) {
    std::string url = "file://";
    for (char ch : path) {
        // Where char is signed, bytes from 0x80 up would be negative and fail the last comparison
        // below.
        auto c = static_cast<unsigned char>(ch);
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-' ||
                     c == '_' || c == '.' || c == '~' || c >= 0x80;
        if (plain)
            url += ch;
        else
            url += fmt::format("%{:02X}", c);
    }
    return url;
}

std::string lavfi_complex_for(std::string_view path) {
    auto slash = path.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    auto dot = name.rfind('.');
    // A leading dot makes a hidden name, not an extension, so a file called just ".insv" gets no
    // graph.
    if (name == ".." || dot == std::string_view::npos || dot == 0) return {};
    return iequals(name.substr(dot + 1), "insv") ? "[vid1][vid2]hstack[vo]" : "";
}

std::string lens_format_entry(bool full_range) {
    return fmt::format("format=colorlevels={}:colormatrix=bt.709:chroma-location=mpeg1/jpeg", full_range ? "full" : "limited");
}

int normalise_rotation(int degrees) {
    // The remainder keeps the sign of its input: -90 stays -90 here and becomes 270 below.
    int r = degrees % 360;
    return r < 0 ? r + 360 : r;
}

std::pair<bool, bool> flips_in(std::string_view vf) {
    return {vf.find("hflip") != std::string_view::npos, vf.find("vflip") != std::string_view::npos};
}

std::string flip_chain(std::string_view current_vf, int rotation, bool horizontal, bool vertical) {
    std::vector<std::string> parts = kept_entries(current_vf, true);
    int r = normalise_rotation(rotation);
    // A quarter turn exchanges the axes, so a horizontal flip at 90 or 270 degrees is written as
    // vflip and a vertical one as hflip.
    bool sideways = r == 90 || r == 270;
    bool hflip = sideways ? vertical : horizontal;
    bool vflip = sideways ? horizontal : vertical;
    if (hflip) parts.emplace_back("hflip");
    if (vflip) parts.emplace_back("vflip");
    return join(parts);
}

std::uint32_t scaled_height(std::uint32_t width, std::uint32_t height, std::uint32_t max_width) {
    // Keeps the shape: 3840x2160 at a width of 1280 gives 720. The factor is not capped at 1, so
    // 640x360 at 1280 also gives 720.
    float h = static_cast<float>(height) * (static_cast<float>(max_width) / static_cast<float>(width));
    return saturating_cast<std::uint32_t>(h);
}

std::string scale_chain(std::uint32_t width, std::uint32_t height, std::string_view current_vf, std::pair<bool, bool> flips) {
    // The old size is left out here so that the chain never holds two scale entries.
    std::vector<std::string> parts = kept_entries(current_vf, false);
    parts.push_back(fmt::format("scale={}:{}", width, height));
    if (flips.first) parts.emplace_back("hflip");
    if (flips.second) parts.emplace_back("vflip");
    return join(parts);
}

std::string format_seek_seconds(double seconds) {
    // Fixed notation writes no exponent, so a tiny or huge value needs hundreds of characters, and
    // 400 hold the longest double. 0.0000001 is written out in full, not as 1e-07.
    char buf[400];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, seconds, std::chars_format::fixed);
    if (ec != std::errc()) return "0";
    return std::string(buf, p);
}

std::string classify_preview_error(std::string_view error) {
    std::string lower(error);
    for (auto& c : lower) c = ascii_lower(c);
    // The first match wins: a text that also mentions an OpenGL error still counts as a render
    // failure, which gets a try without hardware decoding before the software path.
    if (lower.find("mpv render failed") != std::string::npos) return "mpv_render_failed";
    if (lower.find("opengl error") != std::string::npos) return "opengl_error";
    if (lower.find("glmapbufferrange") != std::string::npos || lower.find("glclientwaitsync") != std::string::npos)
        return "readback_failed";
    return "unknown";
}

PreviewFallback preview_fallback_decision(bool hwdec_off, bool is_software, std::string_view error) {
    // Software rendering is the last step, so from there no error leads to another reopening.
    if (is_software) return PreviewFallback::Keep;
    auto cls = classify_preview_error(error);
    if (cls == "readback_failed" || cls == "opengl_error") return PreviewFallback::ReopenSoftware;
    if (cls == "mpv_render_failed") return hwdec_off ? PreviewFallback::ReopenSoftware : PreviewFallback::ReopenHwdecOff;
    // An unknown error costs one reopening without hardware decoding; if it comes back after that,
    // the player stays as it is.
    return hwdec_off ? PreviewFallback::Keep : PreviewFallback::ReopenHwdecOff;
}

}  // namespace corvanta::video::mpv
