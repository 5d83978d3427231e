// The animation library: category chips with counts, a search field, a grid of thumbnail cards
// four to a row, and Cancel / Apply.
#include <map>

#include "app/state/editor_view_state.h"
#include "app/views/drawers/drawers.h"
#include "app/views/inspector_builders.h"
#include "app/views/kit/rows.h"
#include "app/views/look/button_style.h"
#include "app/views/look/icons.h"

namespace corvanta::app::views {

namespace {

namespace bs = button_style;
namespace lib = animation_library;
using ui::Length;

constexpr ui::Color kPrimary{0.95f, 0.95f, 0.96f, 1}, kSecondary{0.65f, 0.65f, 0.68f, 1}, kMuted{0.45f, 0.45f, 0.48f, 1};
constexpr ui::Color kAccent{1.0f, 0.42f, 0.21f, 1};
constexpr ui::Color kLine{0.2f, 0.2f, 0.22f, 1};
// Used both as the step between rows and as the number of cells in a row. The two must agree, or
// entries would be repeated or skipped.
constexpr std::size_t kColumns = 4;

// One texture per thumbnail for the whole run: the pictures never change once rendered.
ui::ImageHandle thumbnail_handle(const std::string& id, const PreviewImage& image) {
    // Static, so a picture already seen is found again instead of being turned into a new texture
    // on each build. The key holds the id and the address of the pixels: the same id with pixels
    // at another address gets its own handle.
    static std::map<std::pair<std::string, const void*>, ui::ImageHandle> handles;
    const auto key = std::pair{id, static_cast<const void*>(image.pixels.data())};
    auto it = handles.find(key);
    if (it == handles.end())
        it = handles
                 .emplace(key,
                          ui::ImageHandle::from_rgba(static_cast<int>(image.width), static_cast<int>(image.height), image.pixels))
                 .first;
    return it->second;
}

// Starts from the plain style and overrides border and background. An active chip keeps the raised
// background unless disabled. An inactive one has a background only while hovered or pressed;
// otherwise it is reset, and the card shows through.
ui::ButtonStyle chip_style(bool active, const ui::Theme& theme, ui::Status status) {
    ui::ButtonStyle s = bs::plain(theme, status);
    s.border = ui::Border{active ? kLine : ui::Color{0, 0, 0, 0}, active ? 1.0f : 0.0f, ui::Radius(4)};
    if (active)
        s.background = status == ui::Status::Disabled ? bs::SURFACE : bs::SURFACE_HOVER;
    else if (status == ui::Status::Hovered)
        s.background = bs::SURFACE_HOVER;
    else if (status == ui::Status::Pressed)
        s.background = bs::SURFACE;
    else
        s.background.reset();
    return s;
}

// The number is the category itself, sent back unchanged when pressed. The style function captures
// the active flag by value because it is called later, when the status of the button is known.
ui::Element chip(std::uint8_t category, bool active) {
    auto label = ui::text(library_chip_label(category)).size(12).color(active ? kAccent : kSecondary);
    auto b = ui::button(label);
    b.padding(ui::Padding(8, 16)).on_press(Message{Message::SetAnimationLibraryCategory{category}});
    b.style(ui::ButtonStyleFn([active](const ui::Theme& t, ui::Status s) { return chip_style(active, t, s); }));
    return b;
}

// Pressing a card only selects it; the celebration changes when Apply is pressed in the footer.
// Hover goes through the state too: entering sends this id and leaving sends nullopt, and the next
// build compares both with the id to pick the style.
ui::Element card(const AppState& state, const lib::AnimationLibraryEntry& e) {
    const std::string id(e.id);
    const auto& picker = state.editor.animation_library;
    const bool hovered = picker.hovered == id, selected = picker.selected == id;
    // Stands in until a thumbnail for this id is in the state: the name "Confetti" shows "C", and
    // an empty name shows "?". The box around it is always 80 high, so the grid does not jump when
    // the picture arrives.
    ui::Element picture = ui::text(e.name.empty() ? std::string("?") : std::string(e.name.substr(0, 1))).size(32).color(kMuted);
    if (const auto it = state.editor.animation_thumbnails.find(id); it != state.editor.animation_thumbnails.end()) {
        picture = ui::image(thumbnail_handle(id, it->second));
        picture.width(64).height(64);
    }
    auto box = ui::container(picture);
    box.width(Length::fill()).height(80).center();
    box.style(animation_card_style(hovered, selected));
    auto col = ui::column({box, ui::text(std::string(e.name)).size(12).color(kSecondary)});
    col.spacing(4).align_x(ui::Align::Center).width(Length::fill());
    auto cell = ui::container(col);
    cell.width(Length::fill_portion(1)).padding(8).id("animation_card." + id);
    auto area = ui::mouse_area(cell);
    area.on_press(Message{Message::SelectAnimationInLibrary{id}})
        .on_enter(Message{Message::AnimationLibraryHover{id}})
        .on_exit(Message{Message::AnimationLibraryHover{std::nullopt}});
    return area;
}

// Cuts the flat list into rows of four. With six entries the second row starts at index 4 and
// holds two cards and two spacers.
ui::Element grid(const AppState& state, const std::vector<const lib::AnimationLibraryEntry*>& shown) {
    std::vector<ui::Element> rows;
    for (std::size_t i = 0; i < shown.size(); i += kColumns) {
        std::vector<ui::Element> cells;
        // Runs to the full row width even past the end of the list. The spacers take the same
        // portion as a card, so the cards of a short last row keep their width instead of
        // stretching.
        for (std::size_t k = i; k < i + kColumns; ++k)
            cells.push_back(k < shown.size() ? card(state, *shown[k]) : ui::space(Length::fill_portion(1), Length::shrink()));
        auto r = ui::row(std::move(cells));
        r.spacing(16).width(Length::fill());
        rows.push_back(std::move(r));
    }
    auto col = ui::column(std::move(rows));
    col.spacing(16).width(Length::fill());
    auto scroll = ui::scrollable(col);
    scroll.width(Length::fill()).height(Length::fill());
    ui::ScrollbarStyle bar;
    bar.width = 10;
    scroll.style(bar);
    return scroll;
}

// The wording depends on the search text alone. A category with no entries and an empty search
// gives the first message; any search text gives the second, even if the category is empty.
ui::Element empty_message(const AppState& state) {
    auto col = ui::column(
        {ui::text("No animations found").size(14).color(kPrimary), ui::space(Length::shrink(), Length::fixed(8)),
         ui::text(state.editor.animation_library.search.empty() ? "No animations available." : "No animations match your search.")
             .size(12)
             .color(kMuted)});
    col.align_x(ui::Align::Center);
    auto box = ui::container(col);
    box.width(Length::fill()).height(Length::fill()).center();
    return box;
}

ui::Element footer(const AppState& state) {
    auto cancel = ui::button(ui::text("Cancel").size(12).color(kSecondary));
    cancel.padding(ui::Padding(8, 24))
        .style(ui::ButtonStyleFn(bs::secondary))
        .on_press(Message{Message::CloseAnimationLibrary{}});
    // Nothing selected means no id to apply, so the button gets the muted look and no press
    // message. The test on the line that sets the message also guards the dereference there.
    const auto& selected = state.editor.animation_library.selected;
    auto apply = ui::button(ui::text("Apply").size(12).color(selected ? bs::WHITE : kMuted));
    apply.padding(ui::Padding(8, 24)).style(ui::ButtonStyleFn(selected ? bs::primary : bs::secondary));
    if (selected) apply.on_press(Message{Message::ChangeCelebration{*selected}});
    auto r = ui::row({ui::horizontal_space(), cancel, apply});
    r.spacing(16).align_y(ui::Align::Center).width(Length::fill());
    return r;
}

}  // namespace

// Both filters must pass, and the catalogue's order is kept. The pointers refer to the catalogue's
// own entries, not copies, so they must not outlive it.
std::vector<const lib::AnimationLibraryEntry*> library_entries_shown(const AppState& state) {
    const auto category = static_cast<lib::AnimationCategory>(state.editor.animation_library.category);
    std::vector<const lib::AnimationLibraryEntry*> shown;
    for (const auto& e : lib::catalogue())
        if (e.in_category(category) && e.matches_search(state.editor.animation_library.search)) shown.push_back(&e);
    return shown;
}

// Counts over the whole catalogue and ignores the search. A chip reading "(4)" keeps its 4 while
// the search leaves one card in the grid.
std::string library_chip_label(std::uint8_t category) {
    const auto c = static_cast<lib::AnimationCategory>(category);
    std::size_t count = 0;
    for (const auto& e : lib::catalogue()) count += e.in_category(c) ? 1 : 0;
    return fmt::format("{} ({})", lib::category_label(c), count);
}

ui::Element animation_library(const AppState& state) {
    auto close = ui::button(svg_icon(icons::close(), 16, kSecondary));
    close.padding(8).style(ui::ButtonStyleFn(bs::ghost)).on_press(Message{Message::CloseAnimationLibrary{}});
    auto header = ui::row({ui::text("Animation Library").size(16).color(kPrimary), ui::horizontal_space(), close});
    header.align_y(ui::Align::Center).width(Length::fill());

    std::vector<ui::Element> chips;
    // The index doubles as the category value: it is sent on a press, compared with the state here
    // and cast to the enum for counting and filtering. The labels must therefore stay in the order
    // of the enum.
    for (std::uint8_t i = 0; i < lib::kCategoryLabels.size(); ++i)
        chips.push_back(chip(i, state.editor.animation_library.category == i));
    auto chip_row = ui::row(std::move(chips));
    chip_row.spacing(4);

    // The field shows the text held in the state, and each edit goes out as a message; the
    // filtering happens when the view is next built.
    auto search = ui::text_input("Search animations...", state.editor.animation_library.search);
    search.padding(ui::Padding(8, 16)).size(12).id("animation_library.search").on_input([](const std::string& text) {
        return Message{Message::AnimationLibrarySearchChanged{text}};
    });
    auto search_box = ui::container(search);
    search_box.width(Length::fill());

    const auto shown = library_entries_shown(state);
    // The footer sits outside the grid's scroll area, so Cancel and Apply stay in place however
    // many entries are shown.
    auto body =
        ui::column({header, chip_row, search_box, shown.empty() ? empty_message(state) : grid(state, shown), footer(state)});
    body.spacing(16).width(Length::fill()).height(Length::fill());
    auto card_box = ui::container(body);
    // Fixed size, so the card does not shrink with fewer results. Inside the padding 592 is left;
    // less three gaps of 16 that makes 136 per cell, and 120 for the picture box within the cell's
    // own padding.
    card_box.width(640).height(520).padding(24).id("animation_library.card");
    card_box.style(ui::ContainerStyle{bs::SURFACE_CARD, std::nullopt, ui::Border{kLine, 1, ui::Radius(8)},
                                      ui::Shadow{{0, 0, 0, 0.5f}, {0, 8}, 24}});

    // The filling space gives the dimmed layer the size of the whole window, so a press anywhere
    // on it reaches the mouse area and closes the library.
    auto backdrop_fill = ui::container(ui::space(Length::fill(), Length::fill()));
    backdrop_fill.width(Length::fill()).height(Length::fill()).background({0, 0, 0, 0.6f});
    auto backdrop = ui::mouse_area(backdrop_fill);
    backdrop.on_press(Message{Message::CloseAnimationLibrary{}});
    auto centre = ui::container(card_box);
    centre.width(Length::fill()).height(Length::fill()).center();
    // The order matters: the backdrop comes first and the centred card is laid over it.
    auto layers = ui::stack({backdrop, centre});
    layers.width(Length::fill()).height(Length::fill());
    return layers;
}

}  // namespace corvanta::app::views
