// The fixtures that draw the GPU looks headless leave the environment as they found it: a later
// test in the same process still finds its display and its own assets folder, or none.
#include <array>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "common/source_paths.h"
#include "gpu_layer_picture.h"
#include "preview_pictures.h"

namespace corvanta::app::editor_testing {
namespace {

std::optional<std::string> read_env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

void write_env(const char* name, const std::optional<std::string>& v) {
    if (v)
        ::setenv(name, v->c_str(), 1);
    else
        ::unsetenv(name);
}

// A fixture set up and torn down as gtest runs it, `during` between the two.
template <class Fixture>
struct Lifetime final : Fixture {
    void TestBody() override {}
    static void run(const std::function<void()>& during) {
        Lifetime f;
        f.SetUp();
        during();
        f.TearDown();
    }
};

TEST(GpuFixtureEnvironment, PutsTheDisplayAndAssetsBackAsTheyWere) {
    constexpr const char* kNames[] = {"DISPLAY", "WAYLAND_DISPLAY", "KELVO_ASSETS_DIR"};
    std::optional<std::string> process[3];
    for (int i = 0; i < 3; ++i) process[i] = read_env(kNames[i]);

    using Before = std::array<std::optional<std::string>, 3>;
    const struct {
        const char* name;
        Before before;
    } cases[] = {
        {"all set", {":42", "wayland-7", "/elsewhere/assets"}},
        {"none set", {std::nullopt, std::nullopt, std::nullopt}},
        {"a display only", {":0", std::nullopt, std::nullopt}},
    };
    const struct {
        const char* name;
        std::function<void(const std::function<void()>&)> run;
    } fixtures[] = {
        {"GpuLayerJourney", &Lifetime<GpuLayerJourney>::run},
        {"GpuExportJourney", &Lifetime<GpuExportJourney<int>>::run},
    };
    for (const auto& f : fixtures)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(f.name) + ", " + c.name);
            for (int i = 0; i < 3; ++i) write_env(kNames[i], c.before[std::size_t(i)]);
            f.run([] {
                EXPECT_EQ(read_env("DISPLAY"), std::nullopt);
                EXPECT_EQ(read_env("WAYLAND_DISPLAY"), std::nullopt);
                EXPECT_EQ(read_env("KELVO_ASSETS_DIR"), std::string(corvanta::testing::kelvo_asset_root()));
            });
            for (int i = 0; i < 3; ++i) EXPECT_EQ(read_env(kNames[i]), c.before[std::size_t(i)]) << kNames[i];
        }
    for (int i = 0; i < 3; ++i) write_env(kNames[i], process[i]);
}

}  // namespace
}  // namespace corvanta::app::editor_testing
