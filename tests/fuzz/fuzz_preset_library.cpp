// Any bytes as a folder of Kelvo presets: up to the first newline, the file's path below the
// root (folders included), then its content. The walk lists it or records a failure; it never
// crashes, loops or names a file outside the root.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "kelvo/presets/preset_store.h"
#include "quiet_log.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    corvanta::fuzz::silence_logs();
    const auto text = corvanta::fuzz::text_of(data, size);
    const auto newline = text.find('\n');
    if (newline == std::string_view::npos || newline == 0 || newline > 200) return 0;
    const std::string name(text.substr(0, newline));
    // Plain relative names only: the target writes the file itself and must stay in its folder.
    if (name.find('\0') != std::string::npos || name.front() == '/') return 0;
    for (const auto& part : fs::path(name))
        if (part == ".." || part == ".") return 0;

    const fs::path root = "/dev/shm/corvanta-fuzz-presets-" + std::to_string(::getpid());
    std::error_code ec;
    fs::remove_all(root, ec);
    const fs::path file = root / name;
    fs::create_directories(file.parent_path(), ec);
    if (!ec) {
        std::ofstream(file, std::ios::binary) << text.substr(newline + 1);
        const kelvo::presets::PresetRoot preset_root{"user", root, kelvo::presets::PresetSource::User};
        const auto catalog = kelvo::presets::list_presets({preset_root});
        for (const auto& entry : catalog.entries) {
            const auto rel = entry.path.lexically_relative(root);
            if (rel.empty() || *rel.begin() == "..") std::abort();
        }
    }
    fs::remove_all(root, ec);
    return 0;
}
