#pragma once
// The Kelvo lists of a project's overlay section as the project and the editor's state hold them,
// without the Kelvo document's types: those come with kelvo_records.h, which a file that reads,
// writes, copies or compares the entries includes.
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/json/enum_table.h"
#include "core/json/value.h"

namespace corvanta::compositor::overlay_records {

enum class ProjectKelvoOverlayPresetMode : std::uint8_t { CopiedSnapshot, ExternalReference };
inline constexpr std::string_view kProjectKelvoOverlayPresetModeTexts[] = {"copied_snapshot", "external_reference"};
constexpr json::EnumTable<ProjectKelvoOverlayPresetMode> enum_table(ProjectKelvoOverlayPresetMode) {
    return {"ProjectKelvoOverlayPresetMode", kProjectKelvoOverlayPresetModeTexts};
}

enum class ProjectKelvoPresetSourceKind : std::uint8_t { Bundled, User };
inline constexpr std::string_view kProjectKelvoPresetSourceKindTexts[] = {"bundled", "user"};
constexpr json::EnumTable<ProjectKelvoPresetSourceKind> enum_table(ProjectKelvoPresetSourceKind) {
    return {"ProjectKelvoPresetSourceKind", kProjectKelvoPresetSourceKindTexts};
}

struct ProjectKelvoOverlayConfig;
struct ProjectKelvoTimelineClip;
struct KelvoPresetRecord;

// A list as read: the kept entries in file order, and the values of the entries left out.
template <typename T>
struct KelvoList {
    std::vector<T> items;
    std::vector<json::Value> set_aside;
    [[nodiscard]] bool empty() const { return items.empty() && set_aside.empty(); }
    bool operator==(const KelvoList&) const = default;
};
using KelvoOverlayList = KelvoList<ProjectKelvoOverlayConfig>;
using KelvoClipList = KelvoList<ProjectKelvoTimelineClip>;

}  // namespace corvanta::compositor::overlay_records
