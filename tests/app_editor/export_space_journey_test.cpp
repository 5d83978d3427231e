// File > Export Video... onto small disks: an overlay-only file that fits is written, a PNG
// sequence that cannot fit is refused with the space it needs and leaves nothing, and a folder
// that cannot be written says so rather than asking for space.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <string>

#include "app/state/export_session_state.h"
#include "common/small_disk.h"
#include "dialog_export.h"
#include "export_driving.h"
#include "journey_steps.h"
#include "menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;

constexpr double kSeconds = 4;

class ExportSpaceJourney : public ScriptedExports {
protected:
    ExportSpaceJourney() : ScriptedExports(kSeconds, 640, 360) {}

    struct Outcome {
        fs::path written;
        std::string failure;
    };

    // The clip and its ride opened, the format picked, the export started and waited on.
    Outcome export_into(const fs::path& folder, const char* format) {
        JourneyStart start;
        start.preferences = [folder](preferences::AppPreferences& p) { remember_quick_export(p, folder); };
        JourneyDriver d(journey_editor(opener, start));
        const fs::path clip = grey_clip("export_space.mp4", int(kSeconds));
        Outcome out;
        open_clip_and_ride(d, zenity, clip, make_gpx("export_space.gpx", 60));
        if (!click_menu(d, "File", "Export Video...") || !choose(d, "export_format", format)) {
            out.failure = "the dialog did not offer " + std::string(format);
            return out;
        }
        // The size told, which the export's checks refuse by.
        if (!run_until(
                d,
                [](const AppState& s) {
                    const auto& dialog = s.export_session.dialog;
                    return dialog && (dialog->measured_size || dialog->size_unmeasured);
                },
                60s)) {
            out.failure = "the dialog measured no size";
            return out;
        }
        out.written = export_ended(d, out.failure);
        if (!out.written.empty()) d.click("Done");
        return out;
    }
};

constexpr const char* kProRes = "Overlay Only - ProRes 4444 (Alpha)";
constexpr const char* kPng = "Overlay Only - PNG Sequence (Alpha)";

TEST_F(ExportSpaceJourney, WhatFitsIsWrittenWhatCannotIsRefusedAndAReadOnlyFolderSaysSo) {
    corvanta::testing::SmallDisk probe("cv_export_space_probe", 1 << 20);
    if (!probe.ok()) GTEST_SKIP() << "cannot mount a filesystem here";

    // What each form writes for this clip, on a roomy disk.
    const fs::path roomy = test_home() / "export_space_roomy";
    fs::remove_all(roomy);
    const Outcome prores = export_into(roomy, kProRes);
    ASSERT_FALSE(prores.written.empty()) << prores.failure;
    const std::uint64_t prores_bytes = bytes_under(prores.written);
    fs::remove_all(roomy);
    const Outcome png = export_into(roomy, kPng);
    ASSERT_FALSE(png.written.empty()) << png.failure;
    const std::uint64_t png_bytes = bytes_under(png.written);
    const std::size_t png_files =
        static_cast<std::size_t>(std::distance(fs::directory_iterator(png.written), fs::directory_iterator{}));
    ASSERT_GT(png_files, 0u);
    fs::remove_all(roomy);

    {  // The ProRes file on a disk with half as much again as it takes: written.
        corvanta::testing::SmallDisk disk("cv_export_space_prores", prores_bytes * 3 / 2 + (1 << 20));
        ASSERT_TRUE(disk.ok());
        const Outcome o = export_into(disk.path(), kProRes);
        EXPECT_FALSE(o.written.empty()) << "a file of " << prores_bytes << " bytes fits " << prores_bytes * 3 / 2 << ": "
                                        << o.failure;
    }
    {  // The PNG sequence on a disk of four fifths of what it takes (each file in whole blocks):
        // refused, saying how much it needs, and nothing of it is left.
        const std::uint64_t blocks = png_bytes + png_files * 4096;
        corvanta::testing::SmallDisk disk("cv_export_space_png", blocks * 4 / 5);
        ASSERT_TRUE(disk.ok());
        const Outcome o = export_into(disk.path(), kPng);
        EXPECT_TRUE(o.written.empty());
        EXPECT_EQ(o.failure.rfind("Insufficient disk space: need ", 0), 0u) << o.failure;
        EXPECT_EQ(std::distance(fs::directory_iterator(disk.path()), fs::directory_iterator{}), 0)
            << "the refused sequence leaves nothing behind";
    }
    for (const char* form : {kProRes, kPng, "MP4 (H.264)"}) {  // A read-only disk with room.
        corvanta::testing::SmallDisk disk("cv_export_space_read_only", 64 << 20, true);
        ASSERT_TRUE(disk.ok());
        const Outcome o = export_into(disk.path(), form);
        EXPECT_TRUE(o.written.empty()) << form;
        EXPECT_NE(o.failure.find("cannot be written: Read-only file system"), std::string::npos) << form << ": " << o.failure;
        EXPECT_EQ(o.failure.find("Insufficient disk space"), std::string::npos) << form;
    }
}

// Every form onto a disk a twentieth larger than what it writes there: written, whatever the
// dialog measured; onto one of seven tenths of it: refused with the space it needs and the space
// there is, told apart, and the need within a factor of two of what it writes.
TEST_F(ExportSpaceJourney, WhatFitsByATwentiethIsWrittenAndWhatCannotIsToldApart) {
    corvanta::testing::SmallDisk probe("cv_export_space_probe", 1 << 20);
    if (!probe.ok()) GTEST_SKIP() << "cannot mount a filesystem here";
    for (const char* form : {"MP4 (H.264)", "MOV (ProRes)", kProRes, kPng}) {
        SCOPED_TRACE(form);
        const fs::path roomy = test_home() / "export_space_roomy";
        fs::remove_all(roomy);
        const Outcome wrote = export_into(roomy, form);
        ASSERT_FALSE(wrote.written.empty()) << wrote.failure;
        // On disk: each file in whole pages.
        std::uint64_t taken = 0;
        for (const auto& e : fs::recursive_directory_iterator(roomy))
            if (e.is_regular_file()) taken += (e.file_size() + 4095) / 4096 * 4096;
        fs::remove_all(roomy);
        {
            corvanta::testing::SmallDisk disk("cv_export_space_fits", taken * 21 / 20 + (64 << 10));
            ASSERT_TRUE(disk.ok());
            const Outcome o = export_into(disk.path(), form);
            EXPECT_FALSE(o.written.empty()) << taken << " bytes on a disk of " << taken * 21 / 20 << ": " << o.failure;
        }
        corvanta::testing::SmallDisk disk("cv_export_space_short", taken * 7 / 10);
        ASSERT_TRUE(disk.ok());
        const Outcome o = export_into(disk.path(), form);
        EXPECT_TRUE(o.written.empty());
        double need = 0, free = 0;
        char need_unit[4] = {}, free_unit[4] = {};
        ASSERT_EQ(std::sscanf(o.failure.c_str(), "Insufficient disk space: need %lf %3s %lf %3s free", &need, need_unit, &free,
                              free_unit),
                  4)
            << o.failure;
        EXPECT_EQ(std::string(need_unit), "MB,") << o.failure;
        EXPECT_EQ(std::string(free_unit), "MB") << o.failure;
        EXPECT_GT(need, free) << o.failure;
        EXPECT_LT(need * 1e6, 2.0 * double(taken)) << o.failure << " for " << taken << " bytes";
        EXPECT_GT(need * 1e6, 0.5 * double(taken)) << o.failure << " for " << taken << " bytes";
    }
}

}  // namespace
}  // namespace corvanta::app
