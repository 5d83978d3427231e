#pragma once
// The user's layout presets: one `cvlayout` file per preset, named after its id, in the Presets
// folder under Documents, else under the roaming application-data folder.
#include <chrono>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compositor/layout/layout_preset.h"
#include "core/result.h"

namespace corvanta::compositor::layout::preset::storage {

struct PresetError {
    enum class Kind { NotFound, Corrupted, Serialization, Io, Directory };
    Kind kind = Kind::Io;
    std::string message;

    // The kind's prefix ("Preset not found: ", "Corrupted preset: ", "Serialization error: ",
    // "I/O error: ", "Directory error: ") and the message.
    [[nodiscard]] std::string display() const;
    bool operator==(const PresetError&) const = default;
};

template <typename T>
using PresetResult = tl::expected<T, PresetError>;

// Files larger than this are refused.
inline constexpr std::uintmax_t kMaxPresetFileBytes = 16u * 1024u * 1024u;
inline constexpr std::string_view kPresetExtension = "cvlayout";

// base / "Corvanta" / "Presets" for every base folder that is available (set), in order.
[[nodiscard]] std::vector<std::filesystem::path> preset_folders(std::span<const std::optional<std::filesystem::path>> bases);
// preset_folders of the Documents folder and the roaming application-data folder.
[[nodiscard]] std::vector<std::filesystem::path> default_preset_folders();

// Only ids in the UUID text form name files; anything else ("../x") is refused.
[[nodiscard]] bool is_valid_preset_id(std::string_view id);

// Every readable preset of the folders, a Documents copy hiding an application-data copy of the
// same id, newest first. Problems are logged and skipped.
[[nodiscard]] std::vector<LayoutPreset> list_user_presets();
// Writes the preset into the first folder that works; the path written.
[[nodiscard]] PresetResult<std::filesystem::path> store_user_preset(const LayoutPreset& preset);
[[nodiscard]] PresetResult<LayoutPreset> load_user_preset(std::string_view id);
[[nodiscard]] PresetResult<void> delete_user_preset(std::string_view id);
[[nodiscard]] std::optional<std::filesystem::path> find_preset_file(std::string_view id,
                                                                    std::span<const std::filesystem::path> folders);
// The wanted name, or "<name> N" (N = 2..100) that no stored preset uses (ASCII case ignored), or
// "<name> (HH:MM)" in UTC.
[[nodiscard]] std::string unique_preset_name(std::string_view wanted);
[[nodiscard]] std::string unique_preset_name(std::string_view wanted, std::chrono::system_clock::time_point now);

// Writes the file form through a uniquely named temporary beside the path, renamed over it.
[[nodiscard]] PresetResult<void> save_user_preset(const LayoutPreset& preset, const std::filesystem::path& path);
// Reads a preset file (regular files only, at most kMaxPresetFileBytes); every element gets a
// fresh id.
[[nodiscard]] PresetResult<LayoutPreset> load_preset_file(const std::filesystem::path& path);

[[nodiscard]] bool has_preset_extension(const std::filesystem::path& path);
[[nodiscard]] std::filesystem::path with_preset_extension(std::filesystem::path path);
// A file-name stem from a preset name ("Ride/Race" -> "Ride_Race"; "preset" when nothing is left).
[[nodiscard]] std::string preset_file_stem(std::string_view name);

}  // namespace corvanta::compositor::layout::preset::storage
