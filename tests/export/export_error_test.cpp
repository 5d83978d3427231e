#include "export/export_error.h"

#include <gtest/gtest.h>

namespace corvanta::export_ {
namespace {

TEST(ExportErrorText, EveryVariant) {
    using E = ExportError;
    const std::pair<E, std::string> cases[] = {
        {E::output_file("Permission denied"), "Failed to create output file: Permission denied"},
        {E::encoding(""), "Encoding error: "},
        {E{E::HardwareAcceleration{"no device"}}, "Hardware acceleration not available: no device"},
        {E::cancelled(), "Export cancelled"},
        {E{E::InsufficientDiskSpace{12.34, 3.5}}, "Insufficient disk space: need 12.3 GB but only 3.5 GB available"},
        // Under a gigabyte in megabytes: "0.0 GB" says nothing.
        {E{E::InsufficientDiskSpace{1.0, 0.04}}, "Insufficient disk space: need 1.0 GB but only 40 MB available"},
        {E{E::InsufficientDiskSpace{0.1841, 0.0123}}, "Insufficient disk space: need 184 MB but only 12 MB available"},
        {E{E::InsufficientDiskSpace{0.96, 0.0}}, "Insufficient disk space: need 1.0 GB but only 0 MB available"},
        {E{E::ServiceInit{"thread"}}, "Service initialization failed: thread"},
    };
    for (const auto& [error, text] : cases) EXPECT_EQ(error.display(), text);
}

}  // namespace
}  // namespace corvanta::export_
