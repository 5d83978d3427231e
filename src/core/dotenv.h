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
// which every child program would take too. `address` marks a web address the program talks to;
// `receives_tokens` one the user's sign-in or access token is sent to, which a file in whatever
// folder the editor was started from may point only at this computer (a stand-in for tests).
struct DotenvSetting {
    std::string_view name;
    bool address = false;
    bool receives_tokens = false;
};
[[nodiscard]] const std::vector<DotenvSetting>& dotenv_settings();

struct DotenvLoad {
    std::size_t set = 0;                 // variables set
    std::vector<std::string> ignored;    // names the file may not set, each once, in the file's order
    std::vector<DotenvEntry> addresses;  // address settings the file set, as written
    std::vector<std::string> refused;    // token addresses it gave that lead off this computer, each once
};

// Loads the file's settings of dotenv_settings() into the environment; variables already set win
// and any other name is ignored, as is a token address that is not a loopback one (http or https
// to 127.0.0.1, localhost or [::1]). A malformed file, or one that is not a regular file of at
// most kMaxDotenvBytes, sets nothing.
Result<DotenvLoad> load_dotenv(const std::filesystem::path& path);

// Whether the address leads to this computer: http or https, and the host (after any user part,
// before any port) exactly 127.0.0.1, localhost or [::1]. Anything unusual in it (white space,
// a backslash, a control character, a percent sign in the host) is not.
[[nodiscard]] bool is_loopback_address_text(std::string_view url);

// The start-up line and window notice naming the refused token addresses (".env in the start
// folder may point STRAVA_API_URL only at this computer: the setting was ignored"), empty when
// there are none.
[[nodiscard]] std::string dotenv_refused_text(const DotenvLoad& loaded);

// The start-up note naming the ignored names ("Note: .env may set only ...; ignored: LD_PRELOAD"),
// empty when there are none. Names are shown printable and at most twenty.
[[nodiscard]] std::string dotenv_note(const DotenvLoad& loaded);

// Logs the ignored names, the refused token addresses and each address the file set (without user
// name, password or query).
void log_dotenv(const DotenvLoad& loaded);

}  // namespace corvanta
