#pragma once
// Known per-user folders, mapped onto the XDG base directories.
#include <filesystem>

namespace corvanta::platform {

std::filesystem::path home_dir();
std::filesystem::path roaming_data_dir();  // $XDG_DATA_HOME or ~/.local/share
std::filesystem::path local_data_dir();    // $XDG_STATE_HOME or ~/.local/state
std::filesystem::path config_dir();        // $XDG_CONFIG_HOME or ~/.config
std::filesystem::path documents_dir();     // `xdg-user-dir DOCUMENTS`, else ~/Documents

}  // namespace corvanta::platform
