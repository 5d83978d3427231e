/*
 * Pins the exact user-visible text of the export errors, above all how disk sizes pick their unit
 * and number of decimals.
 */
#include "export/export_error.h"

#include <gtest/gtest.h>

namespace corvanta::export_ {
namespace {

TEST(ExportErrorText, EveryVariant) {
    using E = ExportError;
    // Sizes are passed in gigabytes, and each picks its unit by itself: 1.0 stays "1.0 GB" while
    // 0.04 beside it becomes "40.0 MB". Extra decimals have a limit: 5.0 and 4.999999999 still
    // read alike at three, and the text stops there.
    const std::pair<E, std::string> cases[] = {
        {E::output_file("Permission denied"), "Failed to create output file: Permission denied"},
        {E::encoding(""), "Encoding error: "},
        {E{E::HardwareAcceleration{"no device"}}, "Hardware acceleration not available: no device"},
        {E::cancelled(), "Export cancelled"},
        {E{E::InsufficientDiskSpace{12.34, 3.5}}, "Insufficient disk space: need 12.3 GB, 3.5 GB free"},
        // Under a gigabyte in megabytes: "0.0 GB" says nothing.
        {E{E::InsufficientDiskSpace{1.0, 0.04}}, "Insufficient disk space: need 1.0 GB, 40.0 MB free"},
        {E{E::InsufficientDiskSpace{0.1841, 0.0123}}, "Insufficient disk space: need 184.1 MB, 12.3 MB free"},
        {E{E::InsufficientDiskSpace{0.96, 0.0}}, "Insufficient disk space: need 960.0 MB, 0.0 MB free"},
        // Two sizes that read alike at one decimal are told apart with more.
        {E{E::InsufficientDiskSpace{0.03985, 0.03978}}, "Insufficient disk space: need 39.85 MB, 39.78 MB free"},
        {E{E::InsufficientDiskSpace{5.0, 4.999999999}}, "Insufficient disk space: need 5.000 GB, 5.000 GB free"},
        {E{E::ServiceInit{"thread"}}, "Service initialization failed: thread"},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports all wrong texts.
    for (const auto& [error, text] : cases) EXPECT_EQ(error.display(), text);
}

}  // namespace
}  // namespace corvanta::export_
