// File > Export Video...'s "Estimated Size:" tells what the export then writes, for every form,
// measured from a few seconds of it: a range within a factor of two that holds the file, for a
// plain clip and a detailed, noisy one through the software H.264 and H.265 encoders (which keep a
// quality, not a rate), the ProRes MOV, and the overlay-only ProRes 4444 file and PNG sequence. A
// range over clips of other rates and shapes is measured as the file writes it, at the first's.
// Where no sample can be written, the codec's bounds for the file the range writes: an In/Out
// range in a later clip is told at that clip's rate and shape.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/state/export_session_state.h"
#include "common/tone_clip.h"
#include "dialog_export.h"
#include "export_driving.h"
#include "journey_steps.h"
#include "menu_driving.h"
#include "preview_pictures.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;
using namespace std::chrono_literals;

constexpr double kSeconds = 3;

// A 720p clip as the quick export writes it: a plain moving test picture, or that under heavy noise.
fs::path test_clip(const std::string& name, bool noisy) {
    const fs::path out = test_home() / name;
    if (fs::exists(out)) return out;
    auto cmd = corvanta::testing::tone_clip_command(
        fmt::format("testsrc2=size=1280x720:rate=30{}", noisy ? ",noise=alls=40:allf=t+u" : ""), kSeconds, out);
    auto r = platform::run_process(cmd);
    return r && r->exit_code == 0 ? out : fs::path{};
}

// "12 MB" as bytes, with the half unit its rounding may hide on either side.
struct Shown {
    double low = 0, high = 0;
};
std::optional<Shown> bytes_of(const std::string& text) {
    double v = 0;
    char unit[8] = {};
    if (std::sscanf(text.c_str(), "%lf %7s", &v, unit) != 2) return std::nullopt;
    const std::string u = unit;
    const double k = u == "KB" ? 1024.0 : u == "MB" ? 1024.0 * 1024 : u == "GB" ? 1024.0 * 1024 * 1024 : 1.0;
    const double half = u == "GB" ? 0.05 : 0.5;
    return Shown{(v - half) * k, (v + half) * k};
}

// "~12 MB" or "3 MB – 40 MB": the least and the most the dialog says.
std::optional<Shown> estimate_of(const std::string& text) {
    if (text.rfind("~", 0) == 0) return bytes_of(text.substr(1));
    const auto dash = text.find(" \u2013 ");
    if (dash == std::string::npos) return std::nullopt;
    const auto a = bytes_of(text.substr(0, dash)), b = bytes_of(text.substr(dash + 5));
    if (!a || !b) return std::nullopt;
    return Shown{a->low, b->high};
}

// The text after "Estimated Size:" in the export dialog's card.
std::string estimate_shown(JourneyDriver& d) {
    std::vector<std::string> texts;
    ui::Node* card = d.find("export_dialog_card");
    if (card)
        ui::visit(*card, [&](ui::Node& n) {
            if (!n.text.content.empty()) texts.push_back(n.text.content);
            return true;
        });
    const auto at = std::find(texts.begin(), texts.end(), "Estimated Size:");
    return at != texts.end() && at + 1 != texts.end() ? *(at + 1) : std::string("(none)");
}

// One form of the export over one clip.
struct Case {
    const char* clip;
    bool noisy;
    const char* format;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.clip << ", " << c.format; }
// "MP4 (H.264)" over the noisy clip: "MP4H264_noisy".
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* p = info.param.format; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name + (info.param.noisy ? "_noisy" : "_plain");
}

class EstimatedSizeJourney : public ScriptedExports, public ::testing::WithParamInterface<Case> {
protected:
    EstimatedSizeJourney() : ScriptedExports(kSeconds, 1280, 720) {}
};

TEST_P(EstimatedSizeJourney, TheDialogsEstimateHoldsWhatTheFormWrites) {
    const Case& c = GetParam();
    SCOPED_TRACE(::testing::Message() << c.clip << ", " << c.format);
    const fs::path clip = test_clip(c.clip, c.noisy);
    ASSERT_FALSE(clip.empty());
    const fs::path folder = test_home() / "estimate_exports";
    fs::remove_all(folder);
    JourneyStart start;
    start.preferences = [folder](preferences::AppPreferences& p) { remember_quick_export(p, folder); };
    JourneyDriver d(journey_editor(opener, start));
    open_clip_and_ride(d, zenity, clip, make_gpx("estimate.gpx", 60));
    ASSERT_TRUE(click_menu(d, "File", "Export Video..."));
    ASSERT_TRUE(choose(d, "export_format", c.format));
    d.pump();
    // The text after "Estimated Size:" in the card, once its few seconds are measured.
    const auto estimate = [&] { return estimate_shown(d); };
    EXPECT_EQ(estimate(), "Measuring\u2026");
    // A bound against a hang only: the sample is a real encode, slow on a busy machine.
    ASSERT_TRUE(run_until(
        d, [&](const AppState&) { return d.pump(), estimate() != "Measuring\u2026"; }, corvanta::testing::kHangGuard));
    const std::string text = estimate();
    const auto shown = estimate_of(text);
    ASSERT_TRUE(shown) << text;
    // What the dialog measured, before its texts round it: a factor of two from end to end.
    const auto& measured = d.state().export_session.dialog->measured_size;
    ASSERT_TRUE(measured) << "the dialog tells a size it did not measure";
    EXPECT_LE(measured->second.high, 2 * measured->second.low) << "\"" << text << "\" is wider than a factor of two";

    const fs::path written = export_from_dialog(d);
    ASSERT_FALSE(written.empty());
    const auto bytes = double(bytes_under(written));
    std::printf("%s %s: estimate \"%s\", wrote %.0f bytes\n", c.clip, c.format, text.c_str(), bytes);
    EXPECT_GE(bytes, shown->low) << "\"" << text << "\" for a file of " << bytes << " bytes";
    EXPECT_LE(bytes, shown->high) << "\"" << text << "\" for a file of " << bytes << " bytes";
    d.click("Done");
}

INSTANTIATE_TEST_SUITE_P(
    EveryForm, EstimatedSizeJourney,
    ::testing::Values(Case{"estimate_plain.mp4", false, "MP4 (H.264)"}, Case{"estimate_noisy.mp4", true, "MP4 (H.264)"},
                      Case{"estimate_plain.mp4", false, "MP4 (H.265/HEVC)"}, Case{"estimate_noisy.mp4", true, "MP4 (H.265/HEVC)"},
                      Case{"estimate_plain.mp4", false, "MOV (ProRes)"}, Case{"estimate_noisy.mp4", true, "MOV (ProRes)"},
                      Case{"estimate_plain.mp4", false, "Overlay Only - ProRes 4444 (Alpha)"},
                      Case{"estimate_plain.mp4", false, "Overlay Only - PNG Sequence (Alpha)"}),
    case_name);

// A clip of the range journeys: its size and rate, as the file and its player have them.
struct RangeClip {
    std::uint32_t width, height;
    double fps;
};
constexpr double kRangeSeconds = 20;
constexpr RangeClip kFirst{1280, 720, 24}, kLater{720, 720, 60};

// TMPDIR naming a folder that is not there, for the scope: no sample can be written.
class NoTemporaryFolder {
public:
    NoTemporaryFolder() {
        if (const char* v = std::getenv("TMPDIR")) was_ = v;
        setenv("TMPDIR", (test_home() / "no_temporary_folder_here").c_str(), 1);
    }
    ~NoTemporaryFolder() {
        if (was_)
            setenv("TMPDIR", was_->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    NoTemporaryFolder(const NoTemporaryFolder&) = delete;
    NoTemporaryFolder& operator=(const NoTemporaryFolder&) = delete;

private:
    std::optional<std::string> was_;
};

class EstimatedSizeOfARange : public ScriptedExports, public ::testing::WithParamInterface<const char*> {
protected:
    EstimatedSizeOfARange() : ScriptedExports(kRangeSeconds, kFirst.width, kFirst.height) {}

    // The clips opened one after the other, an In/Out range from `in` to `out` seconds into the
    // last one, and the estimate the dialog tells in `format` with no sample to be had.
    std::string estimate_of_range(const std::vector<RangeClip>& clips, double in, double out, const char* format) {
        JourneyDriver d(journey_editor(opener, quick_start()));
        if (auto failed = open_clips(d, clips)) return *failed;
        const double at = d.state().document.timeline.clips.back().timeline_start;
        set_range(d, at + in, at + out);
        const NoTemporaryFolder no_sample;
        if (!click_menu(d, "File", "Export Video...") || !choose(d, "export_format", format)) return "(no dialog)";
        if (!run_until(
                d, [&](const AppState&) { return d.pump(), estimate_shown(d) != "Measuring\u2026"; }, 30s))
            return "(still measuring)";
        const auto& dialog = d.state().export_session.dialog;
        if (!dialog || !dialog->use_trim_points) return "(not on the In/Out range)";
        return estimate_shown(d);
    }

    // The clips opened one after the other, an In/Out range from `in` to `out` seconds of the
    // timeline, and the size the dialog measured for it in `format`, with the text it tells; with
    // `write`, the bytes of the file then exported.
    struct Measured {
        std::string text;
        std::optional<export_::SizeRange> size;
        double written = 0;
    };
    Measured measured_range(const std::vector<RangeClip>& clips, double in, double out, const char* format, bool write = false) {
        JourneyDriver d(journey_editor(opener, quick_start()));
        if (auto failed = open_clips(d, clips, true)) return {*failed, {}};
        set_range(d, in, out);
        if (!click_menu(d, "File", "Export Video...") || !choose(d, "export_format", format)) return {"(no dialog)", {}};
        // A bound against a hang only: the sample is a real encode, slow on a busy machine.
        if (!run_until(
                d, [&](const AppState&) { return d.pump(), estimate_shown(d) != "Measuring\u2026"; }, corvanta::testing::kHangGuard))
            return {"(still measuring)", {}};
        const auto& dialog = d.state().export_session.dialog;
        if (!dialog || !dialog->use_trim_points) return {"(not on the In/Out range)", {}};
        const std::string text = estimate_shown(d);
        if (!dialog->measured_size) return {text, {}};
        Measured m{text, dialog->measured_size->second};
        if (write) {
            const fs::path written = export_from_dialog(d);
            if (!written.empty()) m.written = double(bytes_under(written));
            d.click("Done");
        }
        return m;
    }

private:
    JourneyStart quick_start() {
        const fs::path folder = test_home() / "estimate_range_exports";
        fs::remove_all(folder);
        JourneyStart start;
        start.preferences = [folder](preferences::AppPreferences& p) { remember_quick_export(p, folder); };
        return start;
    }
    // Opens the clips of `clips` one after the other, grey or of the moving test picture (whose
    // encoded size follows the frame's size and rate): why not, when one is not opened.
    std::optional<std::string> open_clips(JourneyDriver& d, const std::vector<RangeClip>& clips, bool detailed = false) {
        for (std::size_t i = 0; i < clips.size(); ++i) {
            const auto& c = clips[i];
            const std::string key =
                fmt::format("estimate_range_{}{}x{}_{}.mp4", detailed ? "detailed_" : "", c.width, c.height, c.fps);
            const fs::path file =
                detailed ? detailed_clip(key, c) : grey_clip(key, int(kRangeSeconds), int(c.width), int(c.height), int(c.fps));
            if (file.empty()) return "(no clip)";
            opener->shapes.emplace_back(key, ScriptedOpener::Shape{c.width, c.height, c.fps});
            if (i == 0) {
                open_clip_and_ride(d, zenity, file, make_gpx("estimate_range.gpx", 120));
            } else {
                zenity.answer_video(file);
                if (!d.click("+ Add Clip")) return "(no + Add Clip)";
            }
            if (!run_until(d, [n = i + 1](const AppState& s) { return s.document.timeline.clips.size() == n; }))
                return "(clip not added)";
        }
        return std::nullopt;
    }
    static fs::path detailed_clip(const std::string& name, const RangeClip& c) {
        const fs::path out = test_home() / name;
        if (fs::exists(out)) return out;
        auto cmd = corvanta::testing::tone_clip_command(fmt::format("testsrc2=size={}x{}:rate={}", c.width, c.height, c.fps),
                                                        kRangeSeconds, out);
        auto r = platform::run_process(cmd);
        return r && r->exit_code == 0 ? out : fs::path{};
    }
    static void set_range(JourneyDriver& d, double in, double out) {
        set_playhead(d, in);
        press(d, 'i');
        set_playhead(d, out);
        press(d, 'o');
    }
};

// The file of the range holds the later clip's pictures at its rate in a frame of its shape: the
// dialog tells what it tells for the same stretch of that clip opened alone.
TEST_P(EstimatedSizeOfARange, InALaterClipIsToldAtThatClipsRateAndShape) {
    const char* format = GetParam();
    SCOPED_TRACE(format);
    constexpr double kIn = 2.5, kOut = 17.5;
    const std::string alone = estimate_of_range({kLater}, kIn, kOut, format);
    const std::string later = estimate_of_range({kFirst, kLater}, kIn, kOut, format);
    ASSERT_TRUE(estimate_of(alone)) << alone;
    EXPECT_EQ(later, alone) << "the range in the later clip is told as a file of the first clip's rate or shape";
}

// A range from the first clip's last seconds well into a later one of another rate and shape: the
// file writes it all at the first clip's rate in a frame of its shape, so the size measured is that
// of as long a stretch of the first clip alone, not of the later clip at its own.
TEST_P(EstimatedSizeOfARange, FromTheFirstClipIntoALaterOneIsMeasuredAtTheFirstClipsRateAndShape) {
    const char* format = GetParam();
    SCOPED_TRACE(format);
    constexpr double kFirstIn = 17, kLaterOut = 15;  // 3 s of the first clip, then 15 s of the later
    constexpr double kCovered = kRangeSeconds - kFirstIn + kLaterOut;
    constexpr RangeClip kUpright{720, 1280, 60};
    const auto alone = measured_range({kFirst}, 1, 1 + kCovered, format);
    const auto both = measured_range({kFirst, kUpright}, kFirstIn, kRangeSeconds + kLaterOut, format);
    ASSERT_TRUE(alone.size) << alone.text;
    ASSERT_TRUE(both.size) << both.text;
    std::printf("%s: first clip alone \"%s\" (%llu), into the later \"%s\" (%llu)\n", format, alone.text.c_str(),
                static_cast<unsigned long long>(alone.size->low), both.text.c_str(),
                static_cast<unsigned long long>(both.size->low));
    // The two samples are of other seconds of the same moving picture and the ride's overlay.
    const double ratio = double(both.size->low) / double(std::max<std::uint64_t>(alone.size->low, 1));
    EXPECT_NEAR(ratio, 1.0, 0.15) << "\"" << both.text << "\" against \"" << alone.text
                                  << "\": the range is measured as a file of the later clip's rate or shape";
}

// The same from the first clip's last half second: its few frames are sampled with the later
// clip's seconds after them, in its frame at its rate, as the file writes them, and the file
// written is within the size the dialog tells.
TEST_P(EstimatedSizeOfARange, FromTheFirstClipsLastFramesIsMeasuredAsTheFileIsWritten) {
    const char* format = GetParam();
    SCOPED_TRACE(format);
    constexpr RangeClip kUpright{720, 1280, 60};
    const auto both = measured_range({kFirst, kUpright}, kRangeSeconds - 0.5, kRangeSeconds + 12, format, true);
    ASSERT_TRUE(both.size) << both.text;
    const auto shown = estimate_of(both.text);
    ASSERT_TRUE(shown) << both.text;
    ASSERT_GT(both.written, 0) << "no file was written";
    std::printf("%s: estimate \"%s\", wrote %.0f bytes\n", format, both.text.c_str(), both.written);
    EXPECT_GE(both.written, shown->low) << "\"" << both.text << "\" for a file of " << both.written << " bytes";
    EXPECT_LE(both.written, shown->high) << "\"" << both.text << "\" for a file of " << both.written << " bytes";
}

INSTANTIATE_TEST_SUITE_P(VideoForms, EstimatedSizeOfARange, ::testing::Values("MP4 (H.264)", "MP4 (H.265/HEVC)", "MOV (ProRes)"),
                         [](const auto& info) {
                             std::string name;
                             for (const char* p = info.param; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

}  // namespace
}  // namespace corvanta::app
