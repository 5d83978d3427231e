// Help > Open Source Licenses... through the real menu bar: a configured web address, else the
// notices page the build writes beside the program, else nothing. And the page itself, written
// by the build's generator from the installed packages' copyright files.
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "app/export_state/export_reveal.h"
#include "common/source_paths.h"
#include "menu_driving.h"

namespace corvanta::app {
namespace {

using namespace editor_testing;

fs::path program_dir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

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
        ::unsetenv("CORVANTA_OPEN_SOURCE_URL");
        fs::remove(page);
    }

    std::shared_ptr<ScriptedOpener> opener = std::make_shared<ScriptedOpener>();
};

TEST_F(OpenSourceLicenses, TheMenuItemOpensTheAddressElseThePageBesideTheProgram) {
    const std::string local = handlers::export_::file_uri(page);
    struct Case {
        const char* name;
        const char* setting;  // null: not set
        bool page_beside_program;
        std::optional<std::string> opened;
    };
    const Case cases[] = {
        {"no address, the page", nullptr, true, local},
        {"an empty address, the page", "", true, local},
        {"a file address is no web address", "file:///etc/passwd", true, local},
        {"a web address wins", "https://corvanta.example/open-source", true, "https://corvanta.example/open-source"},
        {"no address, no page", nullptr, false, std::nullopt},
        {"a file address, no page", "file:///etc/passwd", false, std::nullopt},
    };
    Driver d(menu_application(opener, [](AppState&) {}), {1400, 900});
    press(d, 'n', true);  // New Project on the welcome screen: the first message installs the bar
    ASSERT_TRUE(menu_bar_node(d));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setting)
            ::setenv("CORVANTA_OPEN_SOURCE_URL", c.setting, 1);
        else
            ::unsetenv("CORVANTA_OPEN_SOURCE_URL");
        if (c.page_beside_program)
            std::ofstream(page) << "<!DOCTYPE html><title>notices</title>";
        else
            fs::remove(page);
        const std::size_t before = d.opened_urls().size();
        ASSERT_TRUE(click_menu(d, "Help", "Open Source Licenses..."));
        if (c.opened) {
            ASSERT_EQ(d.opened_urls().size(), before + 1);
            EXPECT_EQ(d.opened_urls().back(), *c.opened);
        } else {
            EXPECT_EQ(d.opened_urls().size(), before);
        }
    }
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

}  // namespace
}  // namespace corvanta::app
