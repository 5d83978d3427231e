/*
 * Derives the name shown for a track from its source. Sources with a path use its last component,
 * replaced by a fixed text when that is empty or not valid UTF-8; an activity uses its own name
 * unless empty.
 */
#include "telemetry/track_source.h"

#include <cstddef>

namespace corvanta::telemetry {
namespace {

bool valid_utf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // Lead bytes C0 and C1 are left out because they could only start overlong forms.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // Checked before the loop so that a sequence cut off at the end is never read past the
        // string.
        if (i + len > s.size()) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Rejects overlong forms, surrogates and values above 10FFFF. E0 80 80, for example,
        // decodes to 0, below the three-byte minimum of 800 hex.
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) {
            return false;
        }
        i += len;
    }
    return true;
}

std::string name_or(const std::string& path, const char* fallback) {
    std::string name = last_path_component(path);
    if (name.empty() || !valid_utf8(name)) return fallback;
    return name;
}

}  // namespace

std::string last_path_component(const std::string& path) {
    std::size_t end = path.size();
    while (true) {
        while (end > 0 && path[end - 1] == '/') --end;
        // The search starts at the component's last character, so it finds the slash before it.
        const std::size_t slash = path.rfind('/', end == 0 ? 0 : end - 1);
        const std::size_t begin = (slash == std::string::npos || end == 0) ? 0 : slash + 1;
        const std::string part = path.substr(begin, end - begin);
        // Drops the dot and goes round again: "a/b/." is cut to "a/b/", then trimmed to "a/b",
        // giving "b".
        if (part == "." && begin > 0) {
            end = begin;
            continue;
        }
        if (part == "." || part == ".." || (slash == std::string::npos && part.empty())) return {};
        return part;
    }
}

std::string ProjectTelemetryTrackSource::display_name() const {
    struct Visitor {
        std::string operator()(const File& f) const { return name_or(f.path, "Unknown file"); }
        std::string operator()(const EmbeddedVideo& v) const { return name_or(v.path, "Unknown video"); }
        std::string operator()(const DjiMp4Metadata& v) const { return name_or(v.path, "Unknown video"); }
        std::string operator()(const Strava& s) const {
            return s.activity_name.empty() ? std::string("Strava Activity") : s.activity_name;
        }
    };
    return std::visit(Visitor{}, kind);
}

}  // namespace corvanta::telemetry
