// Help > Open Source Licenses... and the terms dialog's pages through the real window: the notices
// page the build writes beside the program, else the page of the makers' web site. And the page
// itself, written by the build's generator from the installed packages' copyright files.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

#include "app/export_state/export_reveal.h"
#include "app/handlers/legal.h"
#include "app/state/app_shell_state.h"
#include "common/source_paths.h"
#include "menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

fs::path program_dir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// What a command prints on its standard output.
std::string command_output(const std::string& cmd) {
    std::string out;
    if (FILE* f = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
        ::pclose(f);
    }
    return out;
}

std::string file_text(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class OpenSourceLicenses : public ::testing::Test {
protected:
    // Beside this test program, where the editor looks beside itself.
    const fs::path page = program_dir() / "open-source-licenses.html";
    void SetUp() override {
        menu::reset_menu_slots_for_test();
        fs::remove(page);
    }
    void TearDown() override {
        menu::reset_menu_slots_for_test();
        fs::remove(page);
    }

    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
};

TEST_F(OpenSourceLicenses, TheMenuItemOpensThePageBesideTheProgramElseTheWebSitesPage) {
    const std::string local = handlers::export_::file_uri(page);
    struct Case {
        const char* name;
        const char* website;
        bool page_beside_program;
        std::optional<std::string> opened;
    };
    const Case cases[] = {
        {"the page beside the program", "https://corvanta.example", true, local},
        {"the page, whatever the site", "file:///etc/passwd", true, local},
        {"no page: the site's page", "https://corvanta.example/", false, "https://corvanta.example/open-source"},
        {"no page, a site that is no web address", "file:///etc", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::setenv("CORVANTA_WEBSITE_URL", c.website, 1);
        if (c.page_beside_program)
            std::ofstream(page) << "<!DOCTYPE html><title>notices</title>";
        else
            fs::remove(page);
        JourneyDriver d(menu_application(opener, [](AppState&) {}));
        ASSERT_TRUE(menu_bar_node(d));
        ASSERT_TRUE(click_menu(d, "Help", "Open Source Licenses..."));
        if (c.opened) {
            ASSERT_EQ(d.opened_urls().size(), 1u);
            EXPECT_EQ(d.opened_urls().back(), *c.opened);
        } else {
            EXPECT_TRUE(d.opened_urls().empty());
        }
    }
    ::unsetenv("CORVANTA_WEBSITE_URL");
}

// A first start shows the terms; each document button opens its page of the makers' site, the
// built-in one or the one the setting names, and the dialog stays.
TEST(TermsDialog, EachDocumentButtonOpensItsPageOfTheWebSite) {
    struct Case {
        const char* setting;  // null: not set
        std::string site;
    };
    const Case cases[] = {{nullptr, std::string(handlers::legal::kDefaultWebsite)},
                          {"https://mirror.example.test/", "https://mirror.example.test"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site);
        if (c.setting)
            ::setenv("CORVANTA_WEBSITE_URL", c.setting, 1);
        else
            ::unsetenv("CORVANTA_WEBSITE_URL");
        JourneyStart start;
        start.preferences = [](preferences::AppPreferences& p) { p.legal = {}; };
        JourneyDriver d(journey_editor(std::make_shared<ScriptedOpener>(), start));
        ASSERT_TRUE(d.state().shell.show_legal_dialog);
        for (const char* button : {"End User License Agreement (EULA)", "Privacy Policy", "Terms of Service"})
            ASSERT_TRUE(d.click(button)) << button;
        EXPECT_EQ(d.opened_urls(), (std::vector<std::string>{c.site + "/eula", c.site + "/privacy", c.site + "/terms"}));
        EXPECT_TRUE(d.state().shell.show_legal_dialog);
        EXPECT_FALSE(d.state().preferences.legal.accepted);
    }
    ::unsetenv("CORVANTA_WEBSITE_URL");
}

// The generator the build runs on the program, run here on this test program (which links the
// editor's libraries): one notice per package, escaped, and the packages compiled in.
TEST(LicencePage, HoldsTheEscapedNoticesOfTheLinkedPackages) {
    const fs::path out = test_home() / "licences.html";
    const std::string cmd = std::string("bash '") + corvanta::testing::source_dir() + "/cmake/licence_page.sh' '" +
                            fs::read_symlink("/proc/self/exe").string() + "' '" + out.string() + "' libimgui-dev";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string html = file_text(out);
    ASSERT_FALSE(html.empty());
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(html.find("</html>"), std::string::npos);
    // Linked libraries, also those a merged /usr hides from the package database's spelling.
    for (const char* pkg : {"libmpv2", "libavcodec59", "libcairo2", "libsdl2-2.0-0", "libstdc++6", "libc6", "libimgui-dev"}) {
        const std::string notice = file_text(fs::path("/usr/share/doc") / pkg / "copyright");
        ASSERT_FALSE(notice.empty()) << pkg;
        EXPECT_NE(html.find(std::string("<h2 id=\"") + pkg + "\""), std::string::npos) << pkg;
    }
    // A notice's "<address>" is text, never markup.
    EXPECT_NE(html.find("&lt;"), std::string::npos);
    const auto body = html.substr(html.find("<body>"));
    for (std::size_t at = body.find('<'); at != std::string::npos; at = body.find('<', at + 1)) {
        const std::string tag = body.substr(at, 6);
        const bool known = tag.rfind("<h", 0) == 0 || tag.rfind("</h", 0) == 0 || tag.rfind("<pre", 0) == 0 ||
                           tag.rfind("</pre", 0) == 0 || tag.rfind("<p>", 0) == 0 || tag.rfind("</p>", 0) == 0 ||
                           tag.rfind("<ul", 0) == 0 || tag.rfind("</ul", 0) == 0 || tag.rfind("<li>", 0) == 0 ||
                           tag.rfind("</li", 0) == 0 || tag.rfind("<a ", 0) == 0 || tag.rfind("</a>", 0) == 0 ||
                           tag.rfind("<small", 0) == 0 || tag.rfind("</sma", 0) == 0 || tag.rfind("<body", 0) == 0 ||
                           tag.rfind("</bod", 0) == 0 || tag.rfind("</htm", 0) == 0;
        ASSERT_TRUE(known) << body.substr(at, 40);
    }
    // The program itself is nobody's package: only packages that ship a notice are listed.
    EXPECT_EQ(html.find("id=\"\""), std::string::npos);
}

// Every library the editor loads, directly or through another one, has its package's notice on
// the page the build wrote beside it (libx264 is loaded through libavcodec, never named by the
// editor itself).
TEST(LicencePage, ListsEveryLibraryTheEditorLoads) {
    const fs::path editor = corvanta::testing::editor_program();
    const std::string html = file_text(editor.parent_path() / "open-source-licenses.html");
    ASSERT_FALSE(html.empty()) << "the build writes the page beside " << editor;
    std::istringstream ldd(command_output("ldd '" + editor.string() + "'"));
    std::size_t libraries = 0;
    bool x264 = false;
    for (std::string line; std::getline(ldd, line);) {
        std::istringstream words(line);
        std::string first, second, third;
        words >> first >> second >> third;
        const std::string path = second == "=>" ? third : first;
        if (path.empty() || path[0] != '/') continue;  // the kernel's vDSO is no file
        ++libraries;
        x264 = x264 || path.find("libx264") != std::string::npos;
        // The package that installed the file, under whichever spelling of a merged /usr it used.
        std::set<std::string> spellings;
        for (const fs::path& p : {fs::path(path), fs::canonical(path)}) {
            spellings.insert(p.string());
            if (p.string().rfind("/usr/", 0) == 0) spellings.insert(p.string().substr(4));
        }
        std::string query = "dpkg-query -S";
        for (const auto& s : spellings) query += " '" + s + "'";
        std::istringstream owners(command_output(query + " 2>/dev/null"));
        bool listed = false;
        std::string owned_by;
        for (std::string owner; std::getline(owners, owner);) {
            owner = owner.substr(0, owner.find(": /"));
            std::istringstream names(owner);
            for (std::string name; std::getline(names, name, ',');) {
                name.erase(0, name.find_first_not_of(' '));
                name = name.substr(0, name.find(':'));
                owned_by += name + " ";
                listed = listed || html.find("<h2 id=\"" + name + "\"") != std::string::npos;
            }
        }
        EXPECT_FALSE(owned_by.empty()) << path << " belongs to no package";
        EXPECT_TRUE(listed) << path << " (" << owned_by << ") is not on the page";
    }
    EXPECT_GT(libraries, 100u);
    EXPECT_TRUE(x264);
}

}  // namespace
}  // namespace corvanta::app
