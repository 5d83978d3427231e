/*
 * Pins the text that compose_effect_shader builds: version line, globals header, separator, then
 * the effect source without its disabled fences and with LF line ends. The fence cases share one
 * prefix, so each states just its body. A last test covers the tangents filled in for text
 * vertices.
 */
#include "kelvo/engine/shader_assembly.h"

#include <gtest/gtest.h>
#include <string>

namespace kelvo {
namespace {

std::string prefix() { return std::string(k_version_line) + std::string(globals_header()) + std::string(k_effect_separator); }

TEST(KelvoShaderAssembly, HeaderDeclaresTheGlobalsAtBindingZero) {
    // prefix() uses the separator itself and would follow a change to it unnoticed, so its length
    // is pinned here.
    EXPECT_EQ(k_effect_separator.size(), 29u);
    const std::string h(globals_header());
    EXPECT_NE(h.find("// STABLE API CONTRACT \xe2\x80\x94 DO NOT REORDER OR SHRINK\r\n"), std::string::npos);
    EXPECT_NE(h.find("layout(std140, binding = 0) uniform FxGlobalsBlock { FxGlobals fx_globals; };\r\n"), std::string::npos);
    // The header keeps its CR LF line ends, unlike the effect body, which is turned to LF.
    EXPECT_EQ(h.substr(h.size() - 2), "\r\n");
}

TEST(KelvoShaderAssembly, FencesAndLineEnds) {
    const std::vector<std::string_view> prismatic = {"angular-side-gauge-prismatic"};
    struct Case {
        const char* what;
        std::string source;
        std::vector<std::string_view> features;
        std::string body;
    };
    // Has no final line end, so both cases that use it also check that one is added.
    const std::string fenced =
        "a\n// @kelvo-feature-begin angular-side-gauge-prismatic\nb\n// @kelvo-feature-end angular-side-gauge-prismatic\nc";
    const std::vector<Case> cases = {
        {"empty source", "", {}, ""},
        {"CR LF and a last line without line end", "one\r\ntwo\r\nthree", {}, "one\ntwo\nthree\n"},
        {"enabled fence stays", fenced, prismatic,
         "a\n// @kelvo-feature-begin angular-side-gauge-prismatic\nb\n// @kelvo-feature-end angular-side-gauge-prismatic\nc\n"},
        {"disabled fence goes", fenced, {}, "a\nc\n"},
        {"other end line runs to the end", "a\n// @kelvo-feature-begin x\nb\n// @kelvo-feature-end y\nc\n", {}, "a\n"},
        {"begin without a name is text", "// @kelvo-feature-begin   \nz\n", {}, "// @kelvo-feature-begin   \nz\n"},
        {"name after unicode spaces", "// @kelvo-feature-begin\xe3\x80\x80x trailing\nb\n// @kelvo-feature-end x\nc", {}, "c\n"},
        {"disabled inside enabled",
         "// @kelvo-feature-begin outer\n// @kelvo-feature-begin inner\nq\n// @kelvo-feature-end inner\n"
         "// @kelvo-feature-end outer\n",
         {"outer"},
         "// @kelvo-feature-begin outer\n// @kelvo-feature-end outer\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(compose_effect_shader(c.source, c.features), prefix() + c.body);
    }
}

TEST(KelvoShaderAssembly, DefinesFollowTheVersionLine) {
    const std::string_view defines[] = {"#define ANGULAR_CUSTOM_FILL_ENABLED 1"};
    const auto text = compose_effect_shader("x", {}, defines);
    // Searching backwards from position 0 can match at the start of the text alone, so this is a
    // starts-with check.
    EXPECT_EQ(text.rfind("#version 450 core\n#define ANGULAR_CUSTOM_FILL_ENABLED 1\n// kelvo", 0), 0u);
}

TEST(KelvoShaderAssembly, TangentsOfTextVertices) {
    struct Case {
        std::array<float, 3> normal;
        std::array<float, 4> tangent;
    };
    // Turning the Y normal round turns its tangent round as well. A zero normal has no direction
    // and must give a zero tangent with w 1, not NaN.
    const Case cases[] = {
        {{0, 0, 1}, {1, 0, 0, 1}}, {{0, 1, 0}, {0, 0, 1, 1}}, {{0, -1, 0}, {0, 0, -1, 1}}, {{0, 0, 0}, {0, 0, 0, 1}}};
    for (const auto& c : cases) {
        TextMeshVertex v;
        v.normal = c.normal;
        fill_missing_tangents({&v, 1});
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(v.tangent[i], c.tangent[i]);
    }
}

}  // namespace
}  // namespace kelvo
