#pragma once
// Effect shaders are GLSL 450 text: the version line, optional defines (compiled variants), the
// FxGlobals header, a separator, then the effect's source with its feature fences applied.
#include <array>
#include <span>
#include <string>
#include <string_view>

namespace kelvo {

inline constexpr std::string_view k_version_line = "#version 450 core\n";
inline constexpr std::string_view k_effect_separator = "\n\n// ---- effect source ----\n";

// The FxGlobals header (lines end in CR LF).
[[nodiscard]] std::string_view globals_header();

// `defines` are whole lines ("#define NAME 1") placed right after the version line.
[[nodiscard]] std::string compose_effect_shader(std::string_view source, std::span<const std::string_view> features,
                                                std::span<const std::string_view> defines = {});

// A text-mesh vertex: position, normal, uv, tangent (xyz, handedness w); 48 bytes.
struct TextMeshVertex {
    std::array<float, 3> position{};
    std::array<float, 3> normal{};
    std::array<float, 2> uv{};
    std::array<float, 4> tangent{};
};
static_assert(sizeof(TextMeshVertex) == 48);

void fill_missing_tangents(std::span<TextMeshVertex> vertices);

}  // namespace kelvo
