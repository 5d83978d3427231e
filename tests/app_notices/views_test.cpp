// The update dialog in each state, What's New with and without notes for its version, and the
// crash notice, laid out headless and pressed like a user would.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/state/app_shell_state.h"
#include "app/state/project_lifecycle_state.h"
#include "app/views/startup_notices.h"
#include "logging/init.h"
#include "notices_fixture.h"
#include "ui/testing/harness.h"

namespace corvanta::app {
namespace {

using namespace notices_testing;
namespace st = update_status;
using ui::testing::ViewHarness;

std::vector<Message> press(ViewHarness& h, std::string_view what) { return h.click<Message>(what); }

bool sends(ViewHarness& h, std::string_view what, UpdaterMessage expected) {
    auto sent = press(h, what);
    if (sent.size() != 1) return false;
    const auto* u = get_if<Message::Updater>(&sent[0]);
    return u && u->message.index() == expected.index();
}

ui::Element dialog_of(UpdateStatus status) {
    AppState s = fresh_state();
    s.shell.show_update_dialog = true;
    s.shell.update_status = std::move(status);
    auto layer = views::update_dialog(s);
    EXPECT_TRUE(layer);
    return layer ? *layer : ui::text("");
}

TEST(UpdateDialog, EachStateShowsItsTitleBodyAndButtons) {
    struct Case {
        UpdateStatus status;
        const char* title;
        const char* body;
        bool closable;
        std::vector<std::pair<const char*, UpdaterMessage>> buttons;
    };
    const Case cases[] = {
        {st::Checking{}, "Checking for Updates...", "Contacting update server...", false, {}},
        {st::UpToDate{}, "You're Up to Date", "Corvanta is running the latest version.", true, {}},
        {st::Available{"1.8.0", "notes"},
         "Update Available",
         "Version 1.8.0 is ready to download",
         true,
         {{"Download", UpdaterMessage::DownloadUpdate{}}, {"Later", UpdaterMessage::DismissUpdateDialog{}}}},
        {st::Downloading{0}, "Downloading Update...", "0%", false, {}},
        {st::Ready{"1.8.0"},
         "Update Ready",
         "Version 1.8.0 will be installed on restart",
         true,
         {{"Restart Now", UpdaterMessage::RestartToUpdate{}}, {"Later", UpdaterMessage::DismissUpdateDialog{}}}},
        {st::Error{"Updates not available in development mode"},
         "Update Error",
         "Updates not available in development mode",
         true,
         {{"Try Again", UpdaterMessage::CheckForUpdates{}}}},
    };
    for (const auto& c : cases) {
        ViewHarness h(dialog_of(c.status));
        EXPECT_TRUE(h.exists(c.title)) << c.title;
        EXPECT_TRUE(h.exists(c.body)) << c.title;
        EXPECT_EQ(h.exists("update_dialog.close"), c.closable) << c.title;
        if (c.closable) {
            EXPECT_TRUE(sends(h, "update_dialog.close", UpdaterMessage::DismissUpdateDialog{})) << c.title;
        }
        for (const auto& [label, message] : c.buttons) EXPECT_TRUE(sends(h, label, message)) << c.title << " " << label;
        EXPECT_FALSE(h.exists("notes")) << "release notes are never shown";
    }
}

TEST(UpdateDialog, HiddenWhileIdleOrClosed) {
    AppState s = fresh_state();
    s.shell.show_update_dialog = true;
    EXPECT_FALSE(views::update_dialog(s));
    s.shell.update_status = st::UpToDate{};
    s.shell.show_update_dialog = false;
    EXPECT_FALSE(views::update_dialog(s));
}

TEST(UpdateDialog, CardSitsInTheTopRightCornerAndWrapsLongErrors) {
    for (const ui::Size window : {ui::Size{1400, 900}, ui::Size{800, 600}, ui::Size{2560, 1440}}) {
        ViewHarness h(dialog_of(st::UpToDate{}), window);
        auto card = h.rect("update_dialog.card");
        ASSERT_TRUE(card);
        EXPECT_FLOAT_EQ(card->width, 320);
        EXPECT_FLOAT_EQ(card->x + card->width, window.width - 24);
        EXPECT_FLOAT_EQ(card->y, 24);
    }
    ViewHarness short_error(dialog_of(st::Error{"x"}));
    std::string long_message = "Update check failed:";
    for (int i = 0; i < 8; ++i) long_message += " the update server answered with a status this build does not know";
    ViewHarness long_error(dialog_of(st::Error{long_message}));
    const auto a = short_error.rect("update_dialog.card"), b = long_error.rect("update_dialog.card");
    ASSERT_TRUE(a && b);
    EXPECT_FLOAT_EQ(b->width, 320);
    EXPECT_GT(b->height, a->height + 5 * 15.6f) << "the message wraps onto more lines";
}

TEST(UpdateDialog, ProgressTextShowsTheStoredPercent) {
    for (std::uint8_t p : {std::uint8_t{0}, std::uint8_t{57}, std::uint8_t{250}}) {
        ViewHarness h(dialog_of(st::Downloading{p}));
        EXPECT_TRUE(h.exists(std::to_string(p) + "%")) << int(p);
    }
}

ui::Element whats_new_of(std::optional<std::string> version) {
    AppState s = fresh_state();
    s.shell.show_whats_new = true;
    s.shell.whats_new_version = std::move(version);
    auto layer = views::whats_new(s);
    EXPECT_TRUE(layer);
    return layer ? *layer : ui::text("");
}

TEST(WhatsNew, VersionBadgeAndNotes) {
    const auto* current = views::find_release_notes("1.7.12");
    ASSERT_TRUE(current);
    ASSERT_EQ(current->notes.size(), 3u);
    struct Case {
        std::optional<std::string> version;
        const char* badge;
        bool notes;
    };
    const Case cases[] = {{"1.7.12", "v1.7.12", true},
                          {std::nullopt, "vunknown", false},
                          {"1.7.12 ", "v1.7.12 ", false},
                          {"1.7.11", "v1.7.11", false}};
    for (const auto& c : cases) {
        ViewHarness h(whats_new_of(c.version));
        EXPECT_TRUE(h.exists(c.badge)) << c.badge;
        EXPECT_TRUE(h.exists("What's New")) << c.badge;
        for (auto note : current->notes) EXPECT_EQ(h.exists(note), c.notes) << c.badge;
        EXPECT_EQ(h.exists("Bug fixes and performance improvements."), !c.notes) << c.badge;
    }
}

TEST(WhatsNew, ButtonsAndBackdrop) {
    ViewHarness h(whats_new_of("1.7.12"));
    EXPECT_TRUE(sends(h, "Got it!", UpdaterMessage::DismissWhatsNew{}));
    EXPECT_TRUE(sends(h, "View full changelog", UpdaterMessage::OpenChangelog{}));
    // A press on the dimmed corner, away from the card.
    std::vector<Message> corner;
    for (const ui::InputEvent& e : {ui::InputEvent{ui::PointerMoved{{6, 6}}}, ui::InputEvent{ui::PointerPressed{{6, 6}}},
                                    ui::InputEvent{ui::PointerReleased{{6, 6}}}})
        for (auto& m : ui::testing::messages_of<Message>(h.input_any(e))) corner.push_back(std::move(m));
    ASSERT_EQ(corner.size(), 1u);
    const auto* u = get_if<Message::Updater>(&corner[0]);
    ASSERT_TRUE(u);
    EXPECT_TRUE(holds<UpdaterMessage::DismissWhatsNew>(u->message));
    // A press on the card itself is not a press on the backdrop.
    EXPECT_TRUE(press(h, "v1.7.12").empty());
    auto card = h.rect("whats_new.card");
    ASSERT_TRUE(card);
    EXPECT_GE(card->width, 420);  // the column, with or without the card's 1 px border
    EXPECT_LE(card->width, 422);
    AppState hidden = fresh_state();
    EXPECT_FALSE(views::whats_new(hidden));
}

TEST(CrashNotice, ShownOverTheWelcomeScreenWithTheLogFolder) {
    AppState s = fresh_state();
    s.lifecycle.show_crash_notice = true;
    ViewHarness h(views::view_root(s));
    EXPECT_TRUE(h.exists("Corvanta Quit Unexpectedly"));
    auto card = h.rect("crash_notice.card");
    ASSERT_TRUE(card);
    EXPECT_FLOAT_EQ(card->width, 480);
    auto* dir = h.find("crash_notice.log_dir");
    ASSERT_TRUE(dir);
    EXPECT_EQ(dir->text.content, logging::log_directory().string());
    EXPECT_NE(logging::log_directory().string().find("Corvanta/logs"), std::string::npos);
    EXPECT_FALSE(h.exists("Email: ")) << "no support address is set";

    auto copied = press(h, "Copy Diagnostic Info");
    ASSERT_EQ(copied.size(), 1u);
    const auto* project = get_if<Message::Project>(&copied[0]);
    ASSERT_TRUE(project);
    EXPECT_TRUE(holds<ProjectMessage::CopyDiagnosticInfo>(project->message));
    auto dismissed = press(h, "Dismiss");
    ASSERT_EQ(dismissed.size(), 1u);
    project = get_if<Message::Project>(&dismissed[0]);
    ASSERT_TRUE(project);
    EXPECT_TRUE(holds<ProjectMessage::DismissCrashNotice>(project->message));

    // The dark area around the card answers nothing.
    for (const auto& m : ui::testing::messages_of<Message>(h.input_any(ui::PointerPressed{{5, 500}, ui::MouseButton::Left})))
        EXPECT_TRUE(holds<Message::Noop>(m));

    s.shell.support_email = "help@corvanta.example";
    ViewHarness with_email(views::view_root(s));
    EXPECT_TRUE(with_email.exists("Email: help@corvanta.example"));
}

}  // namespace
}  // namespace corvanta::app
