// File > Export Video...'s "Estimated Size:" tells what the export then writes, for every form,
// measured from a few seconds of it: a range within a factor of two that holds the file, for a
// plain clip and a detailed, noisy one through the software H.264 and H.265 encoders (which keep a
// quality, not a rate), the ProRes MOV, and the overlay-only ProRes 4444 file and PNG sequence.
#include <algorithm>
#include <cctype>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

#include "app/state/export_session_state.h"
#include "common/tone_clip.h"
#include "dialog_export.h"
#include "export_driving.h"
#include "journey_steps.h"
#include "menu_driving.h"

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
    const auto estimate = [&] {
        std::vector<std::string> texts;
        ui::Node* card = d.find("export_dialog_card");
        if (card)
            ui::visit(*card, [&](ui::Node& n) {
                if (!n.text.content.empty()) texts.push_back(n.text.content);
                return true;
            });
        const auto at = std::find(texts.begin(), texts.end(), "Estimated Size:");
        return at != texts.end() && at + 1 != texts.end() ? *(at + 1) : std::string("(none)");
    };
    EXPECT_EQ(estimate(), "Measuring\u2026");
    // A bound against a hang only: the sample is a real encode, slow on a busy machine.
    ASSERT_TRUE(run_until(
        d, [&](const AppState&) { return d.pump(), estimate() != "Measuring\u2026"; }, 180s));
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

}  // namespace
}  // namespace corvanta::app
