/*
 * Reads KEY=VALUE text into the process environment, limited to the names in a fixed table. The
 * whole text is parsed first; then each entry is held against the table, the existing environment
 * and, for settings that receive tokens, a loopback check. The result carries the ignored names,
 * the refused names and the addresses that took effect, which the functions at the end turn into
 * messages for the terminal and the log.
 */
#include "core/dotenv.h"

#include <algorithm>
#include <cstdlib>
#include <fmt/format.h>

#include "core/log.h"
#include "core/regular_file.h"

namespace corvanta {
namespace {

// Carriage return is in the set, so lines ending in CRLF parse like those ending in LF. The result
// is a view into the caller's text.
std::string_view trim(std::string_view s) {
    const char* ws = " \t\r\f\v";
    auto b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

std::string unquote(std::string_view v) {
    // Single quotes keep their content literally, backslashes included. The size check stops a
    // lone quote from counting as both the opening and the closing one.
    if (v.size() >= 2 && v.front() == '\'' && v.back() == '\'') return std::string(v.substr(1, v.size() - 2));
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
        std::string out;
        auto inner = v.substr(1, v.size() - 2);
        for (std::size_t i = 0; i < inner.size(); ++i) {
            char c = inner[i];
            // A backslash that is the last inner character has nothing to escape and is kept as it
            // is.
            if (c == '\\' && i + 1 < inner.size()) {
                char n = inner[++i];
                switch (n) {
                    case 'n': out += '\n'; break;
                    case 't': out += '\t'; break;
                    case 'r': out += '\r'; break;
                    case '\\': out += '\\'; break;
                    case '"': out += '"'; break;
                    // An unknown escape keeps its backslash, so \q stays \q.
                    default:
                        out += '\\';
                        out += n;
                        break;
                }
            } else {
                out += c;
            }
        }
        return out;
    }
    // Unquoted: a ` #` starts a trailing comment.
    auto hash = v.find(" #");
    // The space is required, so a#b keeps its hash while "a #b" becomes a.
    if (hash != std::string_view::npos) v = trim(v.substr(0, hash));
    return std::string(v);
}

}  // namespace

// One malformed line fails the whole text, and the error gives its number, counted from 1 with
// blank and comment lines included.
Result<std::vector<DotenvEntry>> parse_dotenv(std::string_view text) {
    std::vector<DotenvEntry> out;
    std::size_t pos = 0;
    int line_number = 0;
    while (pos <= text.size()) {
        ++line_number;
        auto nl = text.find('\n', pos);
        auto line = trim(text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos));
        // Going one past the end stops the loop after a last line without a newline. Text that
        // ends in a newline gets one more pass over an empty line, which is skipped.
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        if (line.empty() || line.front() == '#') continue;
        if (line.starts_with("export ")) line = trim(line.substr(7));
        // The first '=' splits the line, so a value may hold more of them: A=b=c gives the value
        // b=c.
        auto eq = line.find('=');
        if (eq == std::string_view::npos) return fail(fmt::format("line {} is not KEY=VALUE", line_number));
        auto key = trim(line.substr(0, eq));
        if (key.empty()) return fail(fmt::format("line {} has no name before '='", line_number));
        // The value is trimmed before its quotes come off, so spaces inside quotes survive. KEY=
        // gives an empty value.
        out.push_back({std::string(key), unquote(trim(line.substr(eq + 1)))});
    }
    return out;
}

// The allowlist for the loader: a name that is missing here is ignored, so a new setting needs an
// entry before .env can supply it.
const std::vector<DotenvSetting>& dotenv_settings() {
    static const std::vector<DotenvSetting> settings{
        {"STRAVA_CLIENT_ID"},
        {"STRAVA_TOKEN_BROKER_URL", true, true},
        {"STRAVA_API_URL", true, true},
        {"STRAVA_AUTHORIZE_URL", true, true},
        {"MAPBOX_API_KEY"},
        {"MAPBOX_API_HOST", true, true},
        {"CORVANTA_WEBSITE_URL", true},
        {"ANALYTICS_PROJECT_KEY"},
        {"ANALYTICS_CAPTURE_URL", true},
        {"CORVANTA_DEMO_DIR"},
    };
    return settings;
}

// True only for http or https with a host that is exactly one of three loopback spellings;
// whatever does not parse plainly counts as remote.
bool is_loopback_address_text(std::string_view url) {
    // URL readers differ on how they treat blanks, control bytes and backslashes, so text holding
    // one is rejected rather than interpreted.
    for (const char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f || c == '\\') return false;
    std::string lower(url);
    for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    std::string_view rest = lower;
    if (rest.starts_with("http://"))
        rest.remove_prefix(7);
    else if (rest.starts_with("https://"))
        rest.remove_prefix(8);
    else
        return false;
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // The host follows the last '@': in localhost@example the part before it is only a user name,
    // and example is compared.
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host = authority;
    if (host.starts_with('[')) {
        const auto close = host.find(']');
        if (close == std::string_view::npos) return false;
        const std::string_view after = host.substr(close + 1);
        // Only a port may follow the bracket: [::1]:8080 passes, [::1]x does not.
        if (!after.empty() && !after.starts_with(':')) return false;
        host = host.substr(0, close + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    // The whole host is compared, so localhost.example does not match.
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

// Parsing finishes before the first setenv, so a malformed file changes nothing. The environment
// is process-wide and setenv may not run beside getenv in other threads, so call this while no
// other thread uses it.
Result<DotenvLoad> load_dotenv(const std::filesystem::path& path) {
    // A FIFO or a device named .env in the start folder must not hang or flood the start.
    auto text = read_regular_file(path, kMaxDotenvBytes);
    if (!text) return fail(fmt::format("Cannot read {}: {}", path.string(), text.error().message));
    auto entries = parse_dotenv(*text);
    if (!entries) return fail(fmt::format("{}: {}", path.string(), entries.error().message));
    DotenvLoad out;
    const auto& settings = dotenv_settings();
    for (const auto& e : *entries) {
        const auto known =
            std::find_if(settings.begin(), settings.end(), [&](const DotenvSetting& s) { return s.name == e.key; });
        if (known == settings.end()) {
            if (std::find(out.ignored.begin(), out.ignored.end(), e.key) == out.ignored.end()) out.ignored.push_back(e.key);
            continue;
        }
        // A variable that already exists wins over the file. For the same reason the first of two
        // lines with one name wins, as the second finds it set.
        if (std::getenv(e.key.c_str())) continue;
        if (known->receives_tokens && !is_loopback_address_text(e.value)) {
            if (std::find(out.refused.begin(), out.refused.end(), e.key) == out.refused.end()) out.refused.push_back(e.key);
            continue;
        }
        // Only settings that really took effect are counted and listed as addresses.
        if (::setenv(e.key.c_str(), e.value.c_str(), 0) != 0) continue;
        ++out.set;
        if (known->address) out.addresses.push_back(e);
    }
    return out;
}

namespace {

// A name as the terminal and the log may show it: control bytes and non-ASCII become '?'.
std::string printable(std::string_view s) {
    // The cut to 64 bytes keeps an overlong name from filling the output.
    std::string out(s.substr(0, 64));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
    return out;
}

// Lists at most 20 names: 23 of them end in " and 3 more".
std::string names_text(const std::vector<std::string>& names) {
    constexpr std::size_t kShown = 20;
    std::string out;
    for (std::size_t i = 0; i < names.size() && i < kShown; ++i) out += (i ? ", " : "") + printable(names[i]);
    if (names.size() > kShown) out += fmt::format(" and {} more", names.size() - kShown);
    return out;
}

// Scheme, host and path: a user name, a password, a query or a fragment may hold a secret.
std::string address_text(std::string_view url) {
    std::string_view rest = url;
    std::string scheme;
    if (const auto at = rest.find("://"); at != std::string_view::npos) {
        scheme = std::string(rest.substr(0, at + 3));
        rest.remove_prefix(at + 3);
    }
    rest = rest.substr(0, rest.find_first_of("?#"));
    const auto path = rest.find('/');
    const std::string_view authority = rest.substr(0, path);
    const auto user = authority.rfind('@');
    const std::string_view host = user == std::string_view::npos ? authority : authority.substr(user + 1);
    return printable(scheme) + printable(host) +
           (path == std::string_view::npos ? std::string() : std::string(rest.substr(path)).substr(0, 200));
}

}  // namespace

// Empty when nothing was refused. Three names read "A, B and C", and the verb follows the count.
std::string dotenv_refused_text(const DotenvLoad& loaded) {
    if (loaded.refused.empty()) return {};
    std::string names;
    for (std::size_t i = 0; i < loaded.refused.size(); ++i)
        names += (i == 0 ? "" : i + 1 == loaded.refused.size() ? " and " : ", ") + printable(loaded.refused[i]);
    return fmt::format(".env in the start folder may point {} only at this computer: the {} ignored", names,
                       loaded.refused.size() == 1 ? "setting was" : "settings were");
}

std::string dotenv_note(const DotenvLoad& loaded) {
    if (loaded.ignored.empty()) return {};
    return "Note: .env may set only the settings CONFIGURATION.md names; ignored: " + names_text(loaded.ignored);
}

void log_dotenv(const DotenvLoad& loaded) {
    constexpr std::string_view kTarget = "corvanta::dotenv";
    if (!loaded.ignored.empty())
        log::event(log::Level::Warn, kTarget, ".env names settings it may not set; they are ignored",
                   {{"ignored", names_text(loaded.ignored)}});
    if (!loaded.refused.empty())
        log::event(log::Level::Warn, kTarget, ".env points an address that receives tokens off this computer; it is ignored",
                   {{"refused", names_text(loaded.refused)}});
    // Logged at Info because these settings were accepted; the record shows which hosts the run
    // was pointed at.
    for (const auto& a : loaded.addresses)
        log::event(log::Level::Info, kTarget, ".env sets an address the program talks to",
                   {{"setting", a.key}, {"address", address_text(a.value)}});
}

}  // namespace corvanta
