#include "export/service/failure_stage.h"

#include <gtest/gtest.h>

namespace corvanta::export_::service {
namespace {

TEST(ExportErrorTest, DisplayTexts) {
    EXPECT_EQ(ExportError::encoding("write trailer failed").display(), "Encoding error: write trailer failed");
    EXPECT_EQ(ExportError::output_file("x").display(), "Failed to create output file: x");
    EXPECT_EQ(ExportError(ExportError::HardwareAcceleration{"y"}).display(), "Hardware acceleration not available: y");
    EXPECT_EQ(ExportError::cancelled().display(), "Export cancelled");
    EXPECT_EQ(ExportError(ExportError::ServiceInit{"z"}).display(), "Service initialization failed: z");
    // 4,999,999,999 bytes available against 5,000,000,000 needed: no three decimals tell them apart.
    EXPECT_EQ(ExportError(ExportError::InsufficientDiskSpace{5.0, 4.999999999}).display(),
              "Insufficient disk space: need 5.000 GB, 5.000 GB free");
}

TEST(FailureStageTest, ClassifiesByVariantAndKeywords) {
    using S = ExportFailureStage;
    struct Case {
        ExportError error;
        std::optional<S> stage;
    };
    const Case cases[] = {
        {ExportError::encoding("write trailer failed"), S::Mux},
        {ExportError::encoding("remuxing went wrong"), S::Mux},
        {ExportError::encoding("Audio mux DTS regression before write"), S::Mux},
        {ExportError::encoding("Failed to open decoder"), S::Decode},
        {ExportError::encoding("codec parameters missing"), S::Decode},
        {ExportError::encoding("GPU device lost while encoding"), S::Composite},
        {ExportError::encoding("renderer and encoder both failed"), S::Composite},
        {ExportError::encoding("Windows GPU-resident D3D/NVENC encode failed: x"), S::Composite},
        {ExportError::encoding("volatile state"), S::Tiles},
        {ExportError::encoding("MAPBOX down"), S::Tiles},
        {ExportError::encoding("NVENC open failed"), S::Encode},
        {ExportError::encoding("ProRes conversion error: x"), S::Encode},
        {ExportError::encoding(""), S::Other},
        {ExportError::encoding("something odd"), S::Other},
        {ExportError::output_file("x"), S::Mux},
        {ExportError(ExportError::HardwareAcceleration{"x"}), S::Encode},
        {ExportError(ExportError::InsufficientDiskSpace{1, 0}), S::Other},
        {ExportError(ExportError::ServiceInit{"x"}), S::Other},
        {ExportError::cancelled(), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(classify_failure_stage(c.error), c.stage) << c.error.display();
}

TEST(FailureStageTest, StageNames) {
    EXPECT_EQ(failure_stage_name(ExportFailureStage::Tiles), "tiles");
    EXPECT_EQ(failure_stage_name(ExportFailureStage::Composite), "composite");
    EXPECT_EQ(failure_stage_name(ExportFailureStage::Other), "other");
}

}  // namespace
}  // namespace corvanta::export_::service
