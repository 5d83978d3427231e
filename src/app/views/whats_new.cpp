// The notes of the version just installed, shown once after an update.
#include "app/state/app_shell_state.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"
#include "app/views/look/look.h"
#include "app/views/look/notice_icons.h"
#include "app/views/look/spacing.h"
#include "app/views/startup_notices.h"

namespace corvanta::app::views {

namespace {

namespace bs = button_style;

constexpr ui::Color kSuccess{0.30f, 0.78f, 0.55f, 1};

// Sets the line height to 1.3 times the size, so text of 14 gets lines of 18.2. The inner call
// must stay qualified as ui::text, since the plain name means this function.
ui::Element text(std::string content, float size, ui::Color colour) {
    auto t = ui::text(std::move(content));
    t.size(size).line_height(1.3f).color(colour);
    return t;
}

// Widgets send a whole Message, so an updater message is wrapped in its alternative here once for
// all the buttons below.
Message updater(UpdaterMessage m) { return Message{Message::Updater{std::move(m)}}; }

// Gives one row with a tick per note. A version without an entry is a normal case and gets a
// single general sentence, so the panel's body is not left empty.
ui::Element notes_column(std::string_view version) {
    const ReleaseNotes* entry = find_release_notes(version);
    if (!entry) return text("Bug fixes and performance improvements.", 14, look::kSecondary).wrap(true);
    std::vector<ui::Element> rows;
    for (auto note : entry->notes) {
        // The table holds the note's text; the widget is given a string of its own. Wrapping lets
        // a long note run over several lines beside its tick.
        auto row = ui::row({svg_icon(notice_icons::check_circle(), 16, kSuccess), hgap(8),
                            text(std::string(note), 14, look::kSecondary).wrap(true)});
        row.align_y(ui::Align::Center).width(ui::Length::fill());
        rows.push_back(std::move(row));
    }
    auto col = ui::column(std::move(rows));
    col.spacing(8).width(ui::Length::fill());
    return col;
}

}  // namespace

// The table is built on the first call and lives until the program ends, which is why
// find_release_notes may return a pointer into it.
const std::vector<ReleaseNotes>& whats_new_notes() {
    // Only the running build's own version is ever looked up.
    static const std::vector<ReleaseNotes> notes{
        {"1.7.12",
         {"The timeline no longer shows a colored rider tab on each clip when you only have one ride",
          "Fixed the Save Preset button doing nothing on some computers. Presets now save to the app's own folder "
          "when Documents is blocked",
          "Fixed Sync to Map placing your other clips hours late when your camera's clock was set to the wrong time "
          "zone"}},
    };
    return notes;
}

// The comparison is exact and takes the first match: "1.7.12" is found, "v1.7.12" is not. Null
// means there are no notes for that version, and notes_column handles it.
const ReleaseNotes* find_release_notes(std::string_view version) {
    for (const auto& entry : whats_new_notes())
        if (entry.version == version) return &entry;
    return nullptr;
}

// Builds the panel as a full-window layer, or returns nothing while the flag is off, so the caller
// has no layer to place. The flag is only read here; closing goes through the DismissWhatsNew
// message.
std::optional<ui::Element> whats_new(const AppState& state) {
    if (!state.shell.show_whats_new) return std::nullopt;
    // Without a stored version the word "unknown" goes to both the badge and the lookup. It
    // matches no entry, so the general sentence appears in place of notes.
    const std::string version = state.shell.whats_new_version.value_or("unknown");

    auto title =
        ui::row({svg_icon(notice_icons::sparkle(), 22, bs::ACCENT), hgap(8), text("What's New", 20, look::kBright).weight(700)});
    title.align_y(ui::Align::Center);

    // The id sits on the text inside the badge, not on the badge's container.
    auto badge = ui::container(text("v" + version, 12, bs::ACCENT).id("whats_new.badge"));
    // The border has width 0 and is there for its radius of 12, which rounds the tinted
    // background.
    badge.padding(ui::Padding(4, 8)).background(bs::accent(0.12f)).border({ui::Color::transparent(), 0, 12});

    // The label fills the button's width and centres its own text, so the words stay in the middle
    // of the full-width button.
    auto got_it_label = ui::container(text("Got it!", 14, bs::WHITE));
    got_it_label.width(ui::Length::fill()).align_x(ui::Align::Center);
    auto got_it = ui::button(got_it_label);
    got_it.width(ui::Length::fill()).padding(ui::Padding(8, 24)).style(ui::ButtonStyleFn(bs::primary));
    got_it.on_press(updater(UpdaterMessage::DismissWhatsNew{})).id("whats_new.got_it");

    // Sends OpenChangelog alone; no dismissal is sent from this link.
    auto link = ui::button(text("View full changelog", 12, look::kMuted));
    link.padding(0).style(ui::ButtonStyleFn(bs::invisible)).on_press(updater(UpdaterMessage::OpenChangelog{}));
    link.id("whats_new.changelog");
    auto link_row = ui::container(link);
    link_row.width(ui::Length::fill()).align_x(ui::Align::Center);

    auto column = ui::column({title, vgap(4), badge, vgap(24), notes_column(version), vgap(24), got_it, vgap(8), link_row});
    column.width(420).padding(32);
    auto card = ui::container(column);
    card.id("whats_new.card");
    card.style(ui::ContainerStyle{bs::SURFACE_CARD, std::nullopt, ui::Border{bs::ACCENT, 1, ui::Radius(8)},
                                  ui::Shadow{{0, 0, 0, 0.4f}, {0, 8}, 32}});

    // A press anywhere on the dimmed window dismisses it like "Got it!".
    auto backdrop_button = ui::button(ui::space(ui::Length::fill(), ui::Length::fill()));
    backdrop_button.width(ui::Length::fill()).height(ui::Length::fill()).padding(0);
    backdrop_button.style(ui::ButtonStyleFn(bs::invisible)).on_press(updater(UpdaterMessage::DismissWhatsNew{}));
    backdrop_button.id("whats_new.backdrop");
    auto backdrop = ui::container(backdrop_button);
    // The container paints the half-black dimming, while the button inside it covers the same area
    // and takes the press.
    backdrop.width(ui::Length::fill()).height(ui::Length::fill()).background({0, 0, 0, 0.5f});

    auto centre = ui::container(card);
    centre.width(ui::Length::fill()).height(ui::Length::fill()).center();
    // The order matters: the card's layer comes after the backdrop so that it lies above the
    // dimming.
    auto layer = ui::stack({backdrop, centre});
    layer.width(ui::Length::fill()).height(ui::Length::fill());
    return layer;
}

}  // namespace corvanta::app::views
