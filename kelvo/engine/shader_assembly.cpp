/*
 * Assembles the final GLSL text of an effect and computes tangents for text meshes. Composition
 * emits the version line, defines, globals header and separator, then copies the source line by
 * line while leaving out the fenced blocks of features that are not enabled. Fence parsing relies
 * on a UTF-8 white-space test, so feature names are split at Unicode spaces as well as ASCII ones.
 * The tangent code is independent of the shader text.
 */
#include "kelvo/engine/shader_assembly.h"

#include <cmath>

namespace kelvo {

namespace {

// The GLSL struct must stay in step with the C++ FxGlobals, whose bytes fill this block. Under
// std140, _pad0 brings resolution to offset 16, and the eight reserved vec4 run from 64 to 64 + 8
// * 16 = 192.
constexpr std::string_view k_header =
    "// kelvo/engine/fx_globals.glsl\r\n"
    "// ----------------------------------------------------------------------------\r\n"
    "// STABLE API CONTRACT \xe2\x80\x94 DO NOT REORDER OR SHRINK\r\n"
    "// ----------------------------------------------------------------------------\r\n"
    "// Every Kelvo effect shader prepends this file through the shader assembler.\r\n"
    "// The layout is frozen at version 1: new fields consume slots of _reserved; no\r\n"
    "// field changes its name or is removed.\r\n"
    "//\r\n"
    "//   offset  size  field\r\n"
    "//        0     4  time_seconds    f32\r\n"
    "//        4     4  dt_seconds      f32\r\n"
    "//        8     4  frame_index     u32\r\n"
    "//       12     4  _pad0           u32\r\n"
    "//       16     8  resolution      vec2 f32\r\n"
    "//       24     8  inv_resolution  vec2 f32\r\n"
    "//       32    16  mouse           vec4 f32\r\n"
    "//       48    16  viewport        vec4 f32\r\n"
    "//       64   128  _reserved       8 x vec4 f32\r\n"
    "//   192 bytes total\r\n"
    "struct FxGlobals {\r\n"
    "    float time_seconds;\r\n"
    "    float dt_seconds;\r\n"
    "    uint frame_index;\r\n"
    "    uint _pad0;\r\n"
    "    vec2 resolution;\r\n"
    "    vec2 inv_resolution;\r\n"
    "    vec4 mouse;\r\n"
    "    vec4 viewport;\r\n"
    "    // DO NOT USE _reserved directly. Reserved for additive v1.x fields.\r\n"
    "    vec4 _reserved[8];\r\n"
    "};\r\n"
    "\r\n"
    "layout(std140, binding = 0) uniform FxGlobalsBlock { FxGlobals fx_globals; };\r\n";

constexpr std::string_view k_begin = "// @kelvo-feature-begin";
constexpr std::string_view k_end = "// @kelvo-feature-end";

// Length of the Unicode white-space character at s[i], 0 when there is none.
std::size_t space_len(std::string_view s, std::size_t i) {
    // Unsigned, because a plain char may be signed and would then never equal lead bytes such as
    // 0xc2.
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0d)) return 1;
    // Reads past the end yield 0, so a sequence cut off at the end of the text is not taken for a
    // space.
    auto at = [&](std::size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
    if (c == 0xc2 && (at(1) == 0x85 || at(1) == 0xa0)) return 2;
    if (c == 0xe1 && at(1) == 0x9a && at(2) == 0x80) return 3;  // U+1680
    if (c == 0xe2 && at(1) == 0x80 && ((at(2) >= 0x80 && at(2) <= 0x8a) || at(2) == 0xa8 || at(2) == 0xa9 || at(2) == 0xaf))
        return 3;                                               // U+2000..U+200A, U+2028, U+2029, U+202F
    if (c == 0xe2 && at(1) == 0x81 && at(2) == 0x9f) return 3;  // U+205F
    if (c == 0xe3 && at(1) == 0x80 && at(2) == 0x80) return 3;  // U+3000
    return 0;
}

// The feature named after `marker` on a line that starts with it; empty when none is named.
std::string_view fence_name(std::string_view line, std::string_view marker) {
    // The marker must begin at the first column; an indented one is ordinary text. A line shorter
    // than the marker simply compares unequal.
    if (line.substr(0, marker.size()) != marker) return {};
    std::string_view rest = line.substr(marker.size());
    std::size_t i = 0;
    while (i < rest.size()) {
        const auto n = space_len(rest, i);
        if (n == 0) break;
        i += n;
    }
    // The name ends at the next white space and the rest is ignored: a begin marker followed by "
    // fog  extra" names "fog".
    std::size_t j = i;
    while (j < rest.size() && space_len(rest, j) == 0) ++j;
    return rest.substr(i, j - i);
}

}  // namespace

std::string_view globals_header() { return k_header; }

std::string compose_effect_shader(std::string_view source, std::span<const std::string_view> features,
                                  std::span<const std::string_view> defines) {
    std::string out;
    std::size_t defines_size = 0;
    for (auto d : defines) defines_size += d.size() + 1;
    // An upper bound for the result: fences only remove text, and the extra byte covers the line
    // feed added when the last source line has none.
    out.reserve(k_version_line.size() + defines_size + k_header.size() + k_effect_separator.size() + source.size() + 1);
    // GLSL allows only white space and comments before #version, so the defines have to follow it.
    // They precede the header and the source, and thus affect both.
    out += k_version_line;
    for (auto d : defines) {
        out += d;
        out += '\n';
    }
    out += k_header;
    out += k_effect_separator;

    auto enabled = [&](std::string_view name) {
        for (auto f : features)
            if (f == name) return true;
        return false;
    };
    std::string_view disabled;  // the fence being skipped, empty outside one
    std::size_t pos = 0;
    while (pos < source.size()) {
        std::size_t lf = source.find('\n', pos);
        std::string_view line = source.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
        pos = lf == std::string_view::npos ? source.size() : lf + 1;
        // Source lines are written with a bare LF whether they came in with LF or CR LF.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!disabled.empty()) {
            // Only an end fence naming the same feature stops the skipping. Other fences inside
            // the block are dropped with it, and a block without its end runs to the end of the
            // source.
            if (fence_name(line, k_end) == disabled) disabled = {};
            continue;
        }
        const auto begin = fence_name(line, k_begin);
        // Fences of enabled features are copied through, where GLSL sees them as comments. A begin
        // marker without a name is also plain text.
        if (!begin.empty() && !enabled(begin)) {
            disabled = begin;
            continue;
        }
        out += line;
        out += '\n';
    }
    return out;
}

// Overwrites the tangent of every vertex, whatever it held, with a unit vector perpendicular to
// the normal. The uv coordinates are not consulted, and handedness is set to 1.
void fill_missing_tangents(std::span<TextMeshVertex> vertices) {
    for (auto& v : vertices) {
        const float nx = v.normal[0], ny = v.normal[1], nz = v.normal[2];
        // cross(reference, normal) with reference +Y, or +X near the poles.
        float tx, ty, tz;
        // Near the poles the cross product with +Y shrinks towards zero, hence the switch to +X.
        // Normal (0, 1, 0) gives (0, 0, 1) here, while (0, 0, 1) takes the other branch and gives
        // (1, 0, 0).
        if (std::fabs(ny) >= 0.999f) {
            tx = 0.0f;
            ty = -nz;
            tz = ny;
        } else {
            tx = nz;
            ty = 0.0f;
            tz = -nx;
        }
        const float len = std::sqrt(tx * tx + ty * ty + tz * tz);
        // A zero normal yields a zero cross product; skipping the division leaves a zero tangent
        // instead of NaN.
        if (len > 0.000001f) {
            tx /= len;
            ty /= len;
            tz /= len;
        }
        v.tangent = {tx, ty, tz, 1.0f};
    }
}

}  // namespace kelvo
