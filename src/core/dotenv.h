#pragma once
// Loader for `.env` files: KEY=VALUE lines into the process environment.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.h"

namespace corvanta {

struct DotenvEntry {
    std::string key;
    std::string value;
    bool operator==(const DotenvEntry&) const = default;
};

// Parses the text of a `.env` file. Blank lines and `#` comments are skipped, `export ` prefixes
// are allowed, values may be wrapped in single or double quotes (double quotes understand \n, \t, \\, \").
// A line without `=` or with an empty key makes the file malformed; the error names the line by
// number only (its text may hold a secret).
Result<std::vector<DotenvEntry>> parse_dotenv(std::string_view text);

// Only a regular file of at most this size is read.
inline constexpr std::uint64_t kMaxDotenvBytes = 16 * 1024;

// A setting the start folder's `.env` may give: the program's own settings (CONFIGURATION.md names
// each), never the loader's, the shell's or the folders' (LD_PRELOAD, PATH, XDG_STATE_HOME...),
// which every child program would take too. `address` marks a web address the program talks to.
struct DotenvSetting {
    std::string_view name;
    bool address = false;
};
[[nodiscard]] const std::vector<DotenvSetting>& dotenv_settings();

struct DotenvLoad {
    std::size_t set = 0;                 // variables set
    std::vector<std::string> ignored;    // names the file may not set, each once, in the file's order
    std::vector<DotenvEntry> addresses;  // address settings the file set, as written
};

// Loads the file's settings of dotenv_settings() into the environment; variables already set win
// and any other name is ignored. A malformed file, or one that is not a regular file of at most
// kMaxDotenvBytes, sets nothing.
Result<DotenvLoad> load_dotenv(const std::filesystem::path& path);

// The start-up note naming the ignored names ("Note: .env may set only ...; ignored: LD_PRELOAD"),
// empty when there are none. Names are shown printable and at most twenty.
[[nodiscard]] std::string dotenv_note(const DotenvLoad& loaded);

// Logs the ignored names and each address the file set (without user name, password or query).
void log_dotenv(const DotenvLoad& loaded);

}  // namespace corvanta
