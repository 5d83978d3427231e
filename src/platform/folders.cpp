/*
 * Works out per-user directories from the environment on each call; nothing is cached, created or
 * checked for existence. Every lookup falls back to a path under home_dir(), which itself ends at
 * /tmp.
 */
#include "platform/folders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include "platform/process.h"

namespace corvanta::platform {
namespace {
// With XDG_CONFIG_HOME=/srv/cfg, config_dir() gives /srv/cfg; unset, empty or "cfg" gives
// ~/.config. The fallback must stay relative, since joining an absolute path would discard the
// home part.
std::filesystem::path from_env(const char* var, const char* fallback_under_home) {
    const char* v = std::getenv(var);
    // XDG says relative values are invalid and must be ignored.
    if (v && *v && v[0] == '/') return v;
    return home_dir() / fallback_under_home;
}
}  // namespace

std::filesystem::path home_dir() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

std::filesystem::path roaming_data_dir() { return from_env("XDG_DATA_HOME", ".local/share"); }
std::filesystem::path local_data_dir() { return from_env("XDG_STATE_HOME", ".local/state"); }
std::filesystem::path config_dir() { return from_env("XDG_CONFIG_HOME", ".config"); }

// Blocks until the helper exits; a failed start or non-zero exit falls through to the default.
std::filesystem::path documents_dir() {
    if (auto r = run_process({"xdg-user-dir", "DOCUMENTS"}); r && r->exit_code == 0) {
        std::string out = r->stdout_text;
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        // xdg-user-dir answers $HOME when the folder is not configured.
        if (!out.empty() && out.front() == '/' && std::filesystem::path(out) != home_dir()) return out;
    }
    return home_dir() / "Documents";
}

}  // namespace corvanta::platform
