// Every message alternative has a sender: somewhere in the program (outside the message tables)
// builds it, or it is declared below with the reason nothing in the program builds it.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <span>
#include <sstream>
#include <string>

#include "app/message/message.h"
#include "app/message/style_message.h"
#include "common/source_paths.h"

namespace corvanta::app {
namespace {

namespace fs = std::filesystem;

struct Family {
    std::string_view name;
    std::span<const std::string_view> alternatives;
};

const Family kFamilies[] = {
    {"Message", Message::variant_names},
    {"StyleMessage", StyleMessage::variant_names},
    {"ShotEdit", ShotEdit::variant_names},
    {"CameraLaneMessage", CameraLaneMessage::variant_names},
    {"PlaybackMessage", PlaybackMessage::variant_names},
    {"ExportMessage", ExportMessage::variant_names},
    {"StravaMessage", StravaMessage::variant_names},
    {"SegmentMessage", SegmentMessage::variant_names},
    {"ProjectMessage", ProjectMessage::variant_names},
    {"SidebarMessage", SidebarMessage::variant_names},
    {"AnimationTrackMessage", AnimationTrackMessage::variant_names},
    {"TrackMessage", TrackMessage::variant_names},
    {"CompareMessage", CompareMessage::variant_names},
    {"SettingsMessage", SettingsMessage::variant_names},
    {"PresetMessage", PresetMessage::variant_names},
    {"UpdaterMessage", UpdaterMessage::variant_names},
    {"LegalAction", LegalAction::variant_names},
    {"AudioMessage", AudioMessage::variant_names},
    {"CameraMessage", CameraMessage::variant_names},
    {"SyncMessage", SyncMessage::variant_names},
    {"KelvoMessage", KelvoMessage::variant_names},
    {"CanvasMessage", CanvasMessage::variant_names},
    {"TimelineMessage", TimelineMessage::variant_names},
};

// Alternatives nothing in the program builds by name, "Family::Name" -> why. A new alternative
// without a sender fails here; one that gets its sender must leave the list.
const std::map<std::string, std::string> kNoSender = {
    {"Message::Style", "built by Message's constructor from any style edit (style_message.h, in the tables' folder)"},
    {"PlaybackMessage::Noop", "the family's empty default"},
};

bool space(char c) { return c == ' ' || c == '\n'; }

// Whether the name at [from, to) ("Family::Name") is built there: followed by braces or
// parentheses, or given to a template that builds it (`make<Family::Name>`). A parameter
// (`Family::Name&&`) or a read (`holds<`, `get_if<`, `get_alt<`, `position_of<`) is not.
bool builds_here(const std::string& text, std::size_t from, std::size_t to) {
    std::size_t next = to;
    while (next < text.size() && space(text[next])) ++next;
    if (next >= text.size()) return false;
    if (text[next] == '{' || text[next] == '(') return true;
    if (text[next] != '>' && text[next] != ',') return false;
    std::size_t before = from;
    while (before > 0 && space(text[before - 1])) --before;
    if (before == 0 || text[before - 1] != '<') return false;
    std::size_t name_end = before - 1, name_start = name_end;
    while (name_start > 0 && (std::isalnum(static_cast<unsigned char>(text[name_start - 1])) || text[name_start - 1] == '_'))
        --name_start;
    static const std::set<std::string> reads = {"holds", "get_if", "position_of", "get_alt", "is_alternative_v", "IndexOf"};
    return !reads.count(text.substr(name_start, name_end - name_start));
}

// Calls `read` with the text of every program source outside the message tables.
template <class Read>
void for_each_program_source(Read read) {
    const fs::path src = fs::path(testing::source_dir()) / "src";
    const fs::path tables = src / "app" / "message";
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const fs::path& p = entry.path();
        if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
        if (p.parent_path() == tables) continue;
        std::ifstream in(p);
        std::stringstream buffer;
        buffer << in.rdbuf();
        read(buffer.str());
    }
}

bool ident(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

using Aliases = std::map<std::string, std::set<std::string>>;

// A file's own short names (`using M = TimelineMessage;`), each with the last name of what it
// stands for. One name may stand for several types in different scopes of the file.
Aliases aliases_of(const std::string& text) {
    static const std::regex line(R"(\busing\s+([A-Za-z_]\w*)\s*=\s*(?:typename\s+)?([A-Za-z_][\w:]*)\s*;)");
    Aliases out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it) {
        std::string target = (*it)[2];
        if (const auto at = target.rfind("::"); at != std::string::npos) target = target.substr(at + 2);
        out[(*it)[1]].insert(target);
    }
    return out;
}

// What a qualifier names in a file: the types its short name stands for there, or itself.
std::set<std::string> resolved(const Aliases& aliases, const std::string& qualifier) {
    if (const auto it = aliases.find(qualifier); it != aliases.end()) return it->second;
    return {qualifier};
}

using Built = std::set<std::pair<std::string, std::string>>;

// The alternatives one source text builds, as (family, name), with the file's short names read as
// what they stand for in that file.
void collect_built(const std::string& text, Built& out) {
    const Aliases aliases = aliases_of(text);
    for (std::size_t at = text.find("::"); at != std::string::npos; at = text.find("::", at + 2)) {
        std::size_t q = at;
        while (q > 0 && ident(text[q - 1])) --q;
        std::size_t e = at + 2;
        while (e < text.size() && ident(text[e])) ++e;
        if (q == at || e == at + 2) continue;
        if (!builds_here(text, q, e)) continue;
        for (const std::string& family : resolved(aliases, text.substr(q, at - q)))
            out.emplace(family, text.substr(at + 2, e - at - 2));
    }
}

// Every place in the program's sources outside the message tables that builds an alternative.
Built built_names() {
    Built out;
    for_each_program_source([&](const std::string& text) { collect_built(text, out); });
    return out;
}

bool built(const Built& names, std::string_view family, std::string_view alt) {
    return names.count({std::string(family), std::string(alt)}) > 0;
}

// The rows of the generic style edits a program file names (`StyleToggle::ToggleClockFormat`,
// `StyleChoice::ChangeClockStyle`):
// a view sends a row by naming it in the edit it builds.
std::set<std::pair<std::string, std::string>> named_rows() {
    std::set<std::pair<std::string, std::string>> out;
    for_each_program_source([&](const std::string& text) {
        for (std::string_view form : {"StyleToggle", "StyleChoice", "StyleNumber", "StyleLevel", "StyleColour", "StyleText"}) {
            const std::string prefix = std::string(form) + "::";
            for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
                if (at > 0 && ident(text[at - 1])) continue;
                std::size_t e = at + prefix.size();
                while (e < text.size() && ident(text[e])) ++e;
                out.emplace(std::string(form), text.substr(at + prefix.size(), e - at - prefix.size()));
            }
        }
    });
    return out;
}

template <class Row>
std::vector<std::string_view> row_names(std::size_t count) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(style_row_name(static_cast<Row>(i)));
    return out;
}

// A short name counts for the family its own file says it stands for, and for no other.
TEST(MessageSenders, ShortNamesStandForWhatTheirFileSays) {
    struct Case {
        const char* text;
        Built expected;
    };
    const Case cases[] = {
        {"using M = TimelineMessage;\nMessage m = M::SelectClip{1};", {{"TimelineMessage", "SelectClip"}}},
        {"using S = app::SyncMessage;\nreturn S::SelectClip{c};", {{"SyncMessage", "SelectClip"}}},
        {"M::SelectClip{1};", {{"M", "SelectClip"}}},
        {"using T = TimelineMessage;\nvoid f() { using T = std::decay_t<decltype(m)>; }\nT::ReorderClip{1, 2};",
         {{"TimelineMessage", "ReorderClip"}}},
        {"using S = SyncMessage;\nif (holds<S::SelectClip>(m)) {}\nvoid f(S::SelectClip&& s);", {}},
    };
    for (const Case& c : cases) {
        Built out;
        collect_built(c.text, out);
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

TEST(MessageSenders, EveryAlternativeIsBuiltByTheProgramOrDeclared) {
    Built names = built_names();
    const auto rows = named_rows();
    names.insert(rows.begin(), rows.end());
    const auto toggles = row_names<StyleToggle>(kStyleToggleRows);
    const auto choices = row_names<StyleChoice>(kStyleChoiceRows);
    std::vector<Family> families(std::begin(kFamilies), std::end(kFamilies));
    families.push_back({"StyleToggle", toggles});
    families.push_back({"StyleChoice", choices});
    const auto numbers = row_names<StyleNumber>(kStyleNumberRows);
    const auto levels = row_names<StyleLevel>(kStyleLevelRows);
    families.push_back({"StyleNumber", numbers});
    families.push_back({"StyleLevel", levels});
    const auto colours = row_names<StyleColour>(kStyleColourRows);
    families.push_back({"StyleColour", colours});
    const auto texts = row_names<StyleText>(kStyleTextRows);
    families.push_back({"StyleText", texts});
    ASSERT_FALSE(names.empty());
    std::set<std::string> seen;
    for (const Family& f : families) {
        for (std::string_view alt : f.alternatives) {
            const std::string key = std::string(f.name) + "::" + std::string(alt);
            seen.insert(key);
            const bool declared = kNoSender.count(key) > 0;
            const bool has_sender = built(names, f.name, alt);
            EXPECT_TRUE(has_sender || declared) << key << " is built nowhere in the program";
            EXPECT_FALSE(has_sender && declared) << key << " is declared without a sender but is built";
        }
    }
    for (const auto& [key, why] : kNoSender) EXPECT_TRUE(seen.count(key)) << "declared for no alternative: " << key;
}

}  // namespace
}  // namespace corvanta::app
