/*
 * Declares the enumerations and records that the JSON tests read and write. Each enum_table and
 * record_spec overload is found by argument type, so it has to sit in the same namespace as its
 * type.
 */
#pragma once
// Small records used by the JSON layer tests.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/json/json.h"

namespace corvanta::json::test {

enum class Look : std::uint8_t { Modern, Led, Minimal };
inline constexpr std::string_view kLookTexts[] = {"modern", "led", "minimal"};
// The number is an index into kLookTexts, so segmented_led reads as Led; reordering the texts
// would redirect it.
inline constexpr EnumAlias kLookAliases[] = {{"segmented_led", 1}};
constexpr EnumTable<Look> enum_table(Look) { return {"Look", kLookTexts, kLookAliases}; }

// Enumerator values index the text table, so both lists must keep the same order.
enum class Gauge : std::uint8_t { Modern, Ring };
inline constexpr std::string_view kGaugeTexts[] = {"modern", "ring"};
inline constexpr EnumAlias kGaugeAliases[] = {{"liquid", 0}};
constexpr EnumTable<Gauge> enum_table(Gauge) { return {"Gauge", kGaugeTexts, kGaugeAliases, EnumForm::StringOnly, false}; }

enum class Side : std::uint8_t { Left, Right };
inline constexpr std::string_view kSideTexts[] = {"left", "right"};
constexpr EnumTable<Side> enum_table(Side) { return {"Side", kSideTexts}; }

struct View {
    double yaw = 0.0;
    double pitch = 0.0;
    double roll = 0.0;
    double hfov = 0.0;
    double lens = 0.0;
    bool operator==(const View&) const = default;
};
const RecordSpec<View>& record_spec(const View*);

struct Sample {
    std::uint32_t id = 0;
    std::string name;
    std::optional<std::uint16_t> ftp;
    // The initializer doubles as the value of an absent width, since its spec entry is defaulted.
    float width = 280.0f;
    Look look = Look::Modern;
    std::optional<Side> side;
    std::vector<View> views;
    bool flag = false;
    std::map<std::string, bool> visible;
    std::optional<DateTime> when;
    bool operator==(const Sample&) const = default;
};
const RecordSpec<Sample>& record_spec(const Sample*);

}  // namespace corvanta::json::test
