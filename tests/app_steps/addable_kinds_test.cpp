/*
 * Checks which overlay kinds can still be added for a category, a sport and the elements already
 * on the layout. The helpers run the filter over the whole enum and turn the result into plain
 * numbers, so expectations can be written as ranges of enum values. Inserting or reordering a kind
 * therefore shifts the numbers in these tests. The last test steps through a short list with
 * next_addable_kind, which carries its position from call to call.
 */
#include "app/steps/addable_kinds.h"

#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace corvanta::app::views::add_overlay {
namespace {

using compositor::layout::kOverlayTypeCount;
using compositor::layout::OverlayElement;
using compositor::layout::OverlayType;
using telemetry::SportType;
using Cat = OverlayCategory;

std::vector<OverlayType> every_kind() {
    std::vector<OverlayType> kinds(kOverlayTypeCount);
    // Relies on the enum values running from 0 to kOverlayTypeCount - 1 without holes.
    for (std::size_t i = 0; i < kinds.size(); ++i) kinds[i] = static_cast<OverlayType>(i);
    return kinds;
}

std::vector<int> offered(Cat category, std::optional<SportType> sport, const std::vector<OverlayElement>& layout = {}) {
    std::vector<int> out;
    // Keeps the order in which kinds are offered, so comparing with a range checks order as well
    // as content.
    for (OverlayType k : addable_kinds(every_kind(), category, sport, layout)) out.push_back(static_cast<int>(k));
    return out;
}

std::vector<int> range(int first, int last) {
    // Both ends are included: range(29, 35) holds seven values.
    std::vector<int> v(static_cast<std::size_t>(last - first + 1));
    std::iota(v.begin(), v.end(), first);
    return v;
}

std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

OverlayElement element(OverlayType kind, bool visible) {
    OverlayElement e;
    e.overlay_type = kind;
    e.visible = visible;
    return e;
}

bool contains(const std::vector<int>& v, int k) { return std::find(v.begin(), v.end(), k) != v.end(); }

TEST(AddableKinds, WithoutSportEveryKindOfTheCategoryIsOfferedButAnimation) {
    // Taken together the five lists cover 0 to 68 except 67, and no value is in two of them. A
    // kind without a category, such as Lottie, can be in none.
    EXPECT_EQ(offered(Cat::Comparison, std::nullopt), range(0, 4));
    EXPECT_EQ(offered(Cat::Graphs, std::nullopt), range(29, 35));
    EXPECT_EQ(offered(Cat::Motorsport, std::nullopt), range(47, 53));
    EXPECT_EQ(offered(Cat::Segments, std::nullopt), range(64, 66));
    EXPECT_EQ(offered(Cat::Metrics, std::nullopt), join({range(5, 28), range(36, 46), range(54, 63), {68}}));
    EXPECT_FALSE(category_of(OverlayType::Lottie));
}

// Avg Speed passes for Drone: the kind rule lists it.
TEST(AddableKinds, DroneOffersOnlyItsOwnKinds) {
    EXPECT_EQ(offered(Cat::Metrics, SportType::Drone), join({{5, 6}, range(15, 25), {36}, range(59, 63)}));
    EXPECT_EQ(offered(Cat::Graphs, SportType::Drone), (std::vector<int>{34, 35}));
    EXPECT_TRUE(offered(Cat::Motorsport, SportType::Drone).empty());
    EXPECT_TRUE(offered(Cat::Segments, SportType::Drone).empty());
    EXPECT_TRUE(offered(Cat::Comparison, SportType::Drone).empty());
}

TEST(AddableKinds, SportRules) {
    // Kind 31 belongs to Graphs and the rest of this list to Metrics, which is why the loop below
    // joins the categories before looking kinds up.
    const std::vector<int> power{11, 31, 37, 38, 39, 40, 54, 55, 56, 57, 58};
    const std::vector<int> pace = range(41, 46), drone = range(16, 25), motor = range(47, 53);
    struct Case {
        SportType sport;
        // Each flag says whether the sport is offered that whole group; section stands for kinds 7
        // and 8, which only Motorsport lacks here.
        bool power, pace, motor, section;
    };
    const Case cases[] = {
        {SportType::Cycling, true, false, false, true},     {SportType::Running, false, true, false, true},
        {SportType::Walking, false, true, false, true},     {SportType::Swimming, false, false, false, true},
        {SportType::Motorsport, false, false, true, false}, {SportType::Other, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.sport));
        auto all = join({offered(Cat::Metrics, c.sport), offered(Cat::Graphs, c.sport), offered(Cat::Motorsport, c.sport)});
        for (int k : power) EXPECT_EQ(contains(all, k), c.power) << k;
        for (int k : pace) EXPECT_EQ(contains(all, k), c.pace) << k;
        for (int k : motor) EXPECT_EQ(contains(all, k), c.motor) << k;
        // Drone is not among the cases, so its kinds must be absent for each sport listed.
        for (int k : drone) EXPECT_FALSE(contains(all, k)) << k;
        EXPECT_EQ(contains(all, 7), c.section);
        EXPECT_EQ(contains(all, 8), c.section);
        // Kinds for any sport, and Segments for every sport but Drone.
        for (int k : {5, 9, 15, 36, 59, 68}) EXPECT_TRUE(contains(all, k)) << k;
        EXPECT_EQ(offered(Cat::Segments, c.sport), range(64, 66));
    }
}

TEST(AddableKinds, FirstElementOfAKindDecidesWhetherItIsShown) {
    const auto gauge = OverlayType::SpeedGauge;
    EXPECT_TRUE(contains(offered(Cat::Metrics, std::nullopt, {element(gauge, false)}), 5));
    EXPECT_FALSE(contains(offered(Cat::Metrics, std::nullopt, {element(gauge, true)}), 5));
    // A hidden first gauge keeps the kind on offer although a visible one follows. In the reverse
    // order the kind is withheld, so later elements of the same kind have no say.
    EXPECT_TRUE(contains(offered(Cat::Metrics, std::nullopt, {element(gauge, false), element(gauge, true)}), 5));
    EXPECT_FALSE(contains(offered(Cat::Metrics, std::nullopt, {element(gauge, true), element(gauge, false)}), 5));
    // Another kind on the layout changes nothing.
    EXPECT_TRUE(contains(offered(Cat::Metrics, std::nullopt, {element(OverlayType::Power, true)}), 5));
}

TEST(AddableKinds, PositionMovesPastEachOfferedKind) {
    const std::vector<OverlayType> kinds{OverlayType::Power, OverlayType::Pace, OverlayType::MiniMap, OverlayType::Clock};
    std::size_t position = 0;
    auto first = next_addable_kind(kinds, position, Cat::Metrics, SportType::Running, {});
    EXPECT_EQ(first, OverlayType::Pace);
    // Power at index 0 is passed over for running and Pace at index 1 is returned, so the position
    // ends just behind it at 2. The next call passes over MiniMap, returns Clock at index 3 and
    // leaves 4, the end of the list.
    EXPECT_EQ(position, 2U);
    EXPECT_EQ(next_addable_kind(kinds, position, Cat::Metrics, SportType::Running, {}), OverlayType::Clock);
    EXPECT_EQ(position, 4U);
    // At the end the call returns nothing and leaves the position alone, so a loop can stop on the
    // empty result.
    EXPECT_FALSE(next_addable_kind(kinds, position, Cat::Metrics, SportType::Running, {}));
    EXPECT_EQ(position, 4U);
}

}  // namespace
}  // namespace corvanta::app::views::add_overlay
