/*
 * Pins down the parts of the D3D encode path that need no graphics device: how the switch variable
 * is read, why the path is refused on this target, and the exact wording of its errors. The cases
 * work on plain values and strings, and the expected refusal reason holds for a target other than
 * Windows.
 */
#include "export/service/windows_d3d_encode/d3d_encode.h"

#include <gtest/gtest.h>

namespace corvanta::export_::service::windows_d3d_encode {
namespace {

TEST(D3dEncodeSwitch, ValuesOfTheVariable) {
    using O = D3dEncodeOverride;
    // Text is trimmed and compared without regard to case, so " OFF " reads as off and disables.
    // Text that is none of the off words enables, even an empty string or bytes that are not
    // UTF-8; an absent variable gives Unset.
    const std::pair<std::optional<std::string_view>, O> cases[] = {
        {" OFF ", O::Disabled},     {"False", O::Disabled},   {"disabled", O::Disabled}, {"0", O::Disabled},
        {"\tfalse\n", O::Disabled}, {"1", O::Enabled},        {"", O::Enabled},          {"no", O::Enabled},
        {"disabled!", O::Enabled},  {"\xff\xfe", O::Enabled}, {std::nullopt, O::Unset},
    };
    for (const auto& [raw, want] : cases) EXPECT_EQ(d3d_encode_override_from(raw), want) << raw.value_or("<absent>");

    ::setenv(kPrototypeVariable, " OFF ", 1);
    EXPECT_EQ(is_prototype_enabled(), O::Disabled);
    ::unsetenv(kPrototypeVariable);
    // The variable belongs to the whole process, so it is removed again, which also gives the
    // absent case.
    EXPECT_EQ(is_prototype_enabled(), O::Unset);
}

TEST(D3dEncodeSwitch, EnabledStillKeepsTheCpuFramePath) {
    // Enabled does not override the target check, so the answer here is still no.
    EXPECT_FALSE(decide_and_log(D3dEncodeOverride::Enabled));
    EXPECT_EQ(ineligibility_reason(), "not_windows_target");
    EXPECT_EQ(d3d12_encode_sharing_refusal(gpu::Backend::Gl), "D3D12 encode handles require the DX12 backend, got Gl");
}

TEST(D3dEncodeTexts, ErrorsAndPlaneRemap) {
    using E = WindowsD3dEncodeError;
    const std::pair<E, std::string> cases[] = {
        {E{E::InvalidInput{"GOP size must be nonnegative"}}, "invalid D3D encode input: GOP size must be nonnegative"},
        {E{E::Unsupported{"shared fence timeline exhausted"}},
         "Windows D3D encode is unsupported: shared fence timeline exhausted"},
        {E{E::Platform{"signal shared fence after D3D12 RGBA copy", "device removed"}},
         "signal shared fence after D3D12 RGBA copy failed: device removed"},
        {E{E::FFmpeg{"submit D3D11 frame to h264_nvenc", -541478725, "encoder reached EOF before flush"}},
         "submit D3D11 frame to h264_nvenc failed (-541478725): encoder reached EOF before flush"},
        {E{E::Allocation{"D3D11 hardware AVFrame"}}, "failed to allocate D3D11 hardware AVFrame"},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(error.display(), text);

    EXPECT_EQ(upload_remap_error_text("Y", PlaneMapFailed{"lost"}), "D3D12 encode Y upload remap failed: lost");
    EXPECT_EQ(upload_remap_error_text("V", PlaneMapDisconnected{"gone"}),
              "D3D12 encode V upload remap callback disconnected: gone");
    // A successful map yields no text at all, not an empty one.
    EXPECT_EQ(upload_remap_error_text("U", PlaneMapOk{}), std::nullopt);
}

}  // namespace
}  // namespace corvanta::export_::service::windows_d3d_encode
