// Demo screen of the toolkit: every widget family on one window.
#include <SDL.h>
#include <cairo.h>
#include <chrono>
#include <cmath>
#include <epoxy/gl.h>
#include <sstream>
#include <string>
#include <thread>
#include <variant>

#include "ui/range_slider.h"
#include "ui/tour.h"
#include "ui/window.h"

namespace ui = corvanta::ui;
using ui::Align;
using ui::Color;
using ui::Element;
using ui::Length;

namespace {

// Shows the toolkit's widgets in one window, driven by a message loop. Widgets turn input into Msg
// values, update stores them in State and view builds the whole element tree again from that
// State, so the widgets' values come from there. The guided tour adds a second loop: after each
// message update returns a task from the tour manager, whose answer comes back as an Anchor
// message. Two environment variables can start the tour or replay scripted input, the latter from
// a separate thread that pushes SDL events.
struct NameChanged {
    std::string text;
};
struct VolumeChanged {
    double v;
};
struct Picked {
    std::string s;
};
struct Toggled {
    bool on;
};
struct Checked {
    bool on;
};
struct Clicked {
    int row;
};
struct Noop {};
// Carries both ends in one message, so update never stores a new low end beside an old high end.
struct Range {
    double lo, hi;
};
struct MenuPicked {
    std::string id;
};
struct StartTour {};
struct Tour {
    ui::TourAction a;
};
// The optional passes to the tour manager unchanged, so an empty answer reaches it too.
struct Anchor {
    std::optional<ui::Rect> r;
};
struct Resized {
    float w, h;
};
using Msg = std::variant<NameChanged, VolumeChanged, Picked, Toggled, Checked, Clicked, Noop, Range, MenuPicked, StartTour, Tour,
                         Anchor, Resized>;

// Holds everything view reads. The initial values are what the first frame shows.
struct State {
    std::string name;
    double volume = 42;
    // Must equal one of the strings offered by the pick list in view.
    std::string pick = "Metric";
    bool toggled = true;
    bool checked = true;
    // Zero-based row index; -1 matches no row, so nothing is highlighted at first.
    int clicked = -1;
    double lo = 20, hi = 70;
    std::string last_menu = "none";
    ui::TourManager tours;
    // Stands in until the first Resized message arrives; the tour overlay is given this size.
    ui::Size window{1400, 900};
};

// Paints a small chart with Cairo into the widget's premultiplied ARGB32 frame.
struct Chart : ui::CanvasProgram {
    void draw(const std::any&, ui::PixelBuffer& f, ui::Size, std::optional<ui::Point>, const ui::Theme&) const override {
        // The surface draws straight into the frame's memory without a copy, so the pixels must
        // stay valid until the surface is destroyed.
        cairo_surface_t* s = cairo_image_surface_create_for_data(f.pixels, CAIRO_FORMAT_ARGB32, f.width, f.height, f.stride);
        cairo_t* cr = cairo_create(s);
        // Fades the fill from 45 percent opacity at the top to fully clear at the bottom edge.
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, f.height);
        cairo_pattern_add_color_stop_rgba(g, 0, 0.24, 0.55, 0.99, 0.45);
        cairo_pattern_add_color_stop_rgba(g, 1, 0.24, 0.55, 0.99, 0.0);
        // Outlines the area under the curve: bottom left, along the curve, bottom right, then
        // closed. The curve stays between 0.25 and 0.85 of the height and starts at 0.55, so 160
        // rows put its first point at 88.
        cairo_move_to(cr, 0, f.height);
        for (int x = 0; x <= f.width; x += 4)
            cairo_line_to(cr, x, f.height * (0.55 - 0.3 * std::sin(x * 0.025) * std::cos(x * 0.006)));
        // Also covers a width that is no multiple of 4: at 302 the last curve point is at 300 and
        // this line runs from there to the corner.
        cairo_line_to(cr, f.width, f.height);
        cairo_close_path(cr);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        // Drops only this function's reference; the context keeps its own while the pattern is its
        // source.
        cairo_pattern_destroy(g);
        cairo_set_line_width(cr, 2.5 * f.scale);
        cairo_set_source_rgba(cr, 0.24, 0.55, 0.99, 1);
        // cairo_fill has consumed the path, so the curve is traced again, this time without the
        // bottom edge, which should get no stroke.
        for (int x = 0; x <= f.width; x += 4) {
            double y = f.height * (0.55 - 0.3 * std::sin(x * 0.025) * std::cos(x * 0.006));
            // The first point only places the pen, so no line leads to the curve from elsewhere.
            x == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
        }
        cairo_stroke(cr);
        cairo_arc(cr, f.width * 0.7, f.height * 0.35, 10 * f.scale, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 0.55, 0.1, 0.9);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(s);
    }
    ui::CursorShape cursor(const std::any&, ui::Size, std::optional<ui::Point> c) const override {
        return c ? ui::CursorShape::Grab : ui::CursorShape::Default;
    }
};

// Draws with OpenGL straight into its bounds: a scissored clear and a second, smaller one.
struct Swatch : ui::GpuPrimitive {
    // glClear ignores the viewport but obeys the scissor box. The first clear therefore depends on
    // the scissor already being set to this widget's bounds when render is called.
    void render(const ui::GpuViewport& vp) override {
        glClearColor(0.18f, 0.72f, 0.45f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Centres a box of half the size. The scissor origin is at the bottom left while vp.y
        // counts from the top, so y is flipped: with y 100, height 160 and a target height of 900,
        // the widget's lower edge is at 640 and the box starts at 680 with height 80.
        glScissor(vp.x + vp.width / 4, vp.height / 4 + (vp.target_height - vp.y - vp.height), vp.width / 2, vp.height / 2);
        glClearColor(0.95f, 0.95f, 0.95f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

const char* kIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path d="M12 2l3 7h7l-5.5 4.5 2 7.5L12 16.5 5.5 21l2-7.5L2 9h7z" fill="#000"/></svg>)";

Element card(const char* title, Element body) {
    return ui::container(
               ui::column({ui::text(title).size(13).weight(600).color({0.6f, 0.64f, 0.7f, 1}), std::move(body)}).spacing(10))
        .padding(16)
        .width(Length::fill())
        .style(ui::ContainerStyle{Color::rgb8(0x1E, 0x21, 0x26), std::nullopt,
                                  ui::Border{Color::rgb8(0x33, 0x38, 0x40), 1.5f, ui::Radius(10)},
                                  ui::Shadow{{0, 0, 0, 0.5f}, {0, 6}, 18}});
}

// The style callback ignores the live status and returns the look for the forced one, so all
// states can be seen side by side whatever the pointer does. A button that is not enabled gets no
// press handler.
Element state_button(const char* label, ui::Status forced, bool enabled) {
    Element b = ui::button(ui::text(label)).style([forced](const ui::Theme& t, ui::Status) {
        return ui::styles::button_primary(t, forced);
    });
    if (enabled) b.on_press(Noop{});
    return b;
}

ui::ImageHandle gradient() {
    // Built on the first call and then reused, since view asks for it on each rebuild.
    static ui::ImageHandle h = [] {
        std::vector<std::uint8_t> px(64 * 64 * 4);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Four bytes per pixel, row by row: pixel (1, 2) starts at byte 516.
                auto* p = &px[(y * 64 + x) * 4];
                // The largest coordinate gives 63 * 4 = 252, which still fits a byte.
                p[0] = static_cast<std::uint8_t>(x * 4), p[1] = static_cast<std::uint8_t>(y * 4), p[2] = 180, p[3] = 255;
            }
        return ui::ImageHandle::from_rgba(64, 64, std::move(px));
    }();
    return h;
}

// The first string of an item is the id that arrives in MenuPicked. The id "tour" is compared in
// update, so it has to change in both places.
std::vector<ui::Menu> menus() {
    using ui::MenuItem;
    return {{"File",
             {MenuItem::item("new", "New Project", "Ctrl+N"), MenuItem::item("open", "Open Project...", "Ctrl+O"),
              MenuItem::sep(), MenuItem::item("save", "Save", "Ctrl+S", false)}},
            {"Edit",
             {MenuItem::item("undo", "Undo", "Ctrl+Z"),
              MenuItem::sub("Arrange", {MenuItem::item("front", "Bring to Front", "Ctrl+Alt+]")})}},
            {"View", {MenuItem::item("units", "Toggle Units (Metric/Imperial)")}},
            {"Help", {MenuItem::item("tour", "Show Tour")}}};
}

// Depends only on the state, apart from the cached image. The ids "name" and "rows" given to
// widgets here are the targets named by the tour steps in main.
Element view(const State& s) {
    // Header
    Element header = ui::row({ui::svg(ui::SvgHandle::from_text(kIcon)).width(22).height(22).tint({1, 0.75f, 0.2f, 1}),
                              ui::text("Toolkit demo").size(24).weight(700), ui::horizontal_space(),
                              ui::text("ORBITRON").font({"Orbitron", 400}).size(16),
                              ui::text("Rajdhani Bold").font({"Rajdhani", 700}).size(18),
                              ui::text("Barlow Condensed").font({"Barlow Condensed", 600}).size(18),
                              ui::text("PRESS START").font({"Press Start 2P", 400}).size(10)})
                         .spacing(14)
                         .align_y(Align::Center)
                         .width(Length::fill());

    Element buttons =
        card("BUTTONS",
             ui::row({state_button("Active", ui::Status::Active, true), state_button("Hovered", ui::Status::Hovered, true),
                      state_button("Pressed", ui::Status::Pressed, true), state_button("Disabled", ui::Status::Disabled, false),
                      ui::tooltip(ui::button(ui::text("Text")).style(ui::styles::button_text).on_press(Noop{}),
                                  ui::container(ui::text("A tooltip").size(12)).padding(6).background({0, 0, 0, 0.85f}),
                                  ui::TooltipSide::Bottom)})
                 .spacing(10));

    // Each control shows a value from the state and reports changes by message, so without the
    // matching branch in update it would not keep a change. The slider and the progress bar share
    // one volume. The number beside the slider is cast to int first, because to_string on a double
    // would print 42.000000.
    Element inputs = card(
        "INPUTS",
        ui::column(
            {ui::text_input("Your name", s.name).on_input([](const std::string& t) { return NameChanged{t}; }).id("name"),
             ui::row({ui::slider(0, 100, s.volume).on_change([](double v) { return VolumeChanged{v}; }).step(1),
                      ui::text(std::to_string(static_cast<int>(s.volume))).width(32).align_x(Align::End)})
                 .spacing(10)
                 .align_y(Align::Center),
             ui::row({ui::pick_list_of(
                          std::vector<std::string>{"Metric", "Imperial"}, std::optional<std::string>(s.pick),
                          [](const std::string& x) { return x; }, [](const std::string& x) { return Picked{x}; }),
                      ui::checkbox("Snap to grid", s.checked).on_toggle([](bool b) { return Checked{b}; }),
                      ui::toggler("Live preview", s.toggled).on_toggle([](bool b) { return Toggled{b}; })})
                 .spacing(18)
                 .align_y(Align::Center),
             ui::progress_bar(0, 100, s.volume),
             ui::row({ui::range_slider(0, 100, s.lo, s.hi,
                                       [](double a, double b) {
                                           return Range{a, b};
                                       }),
                      ui::image(gradient()).width(32).height(32),
                      ui::floating(ui::container(ui::text("floating").size(11)).padding(4).background({0.9f, 0.3f, 0.3f, 0.9f}))
                          .translate(-40, -14)
                          .scale(1.2f)})
                 .spacing(12)
                 .align_y(Align::Center)})
            .spacing(12));

    Element texts = card(
        "TEXT", ui::column({ui::text("Thin 100").weight(100).size(20), ui::text("Regular 400 italic").italic().size(20),
                            ui::text("Black 900").weight(900).size(20),
                            ui::text("Symbols: ● ○ ▶ ▼ ≈ → ⚠ ✓").size(16).color({1, 0.8f, 0.4f, 1}),
                            ui::text("A longer paragraph wraps between words when the card is too narrow to hold it on one line.")
                                .size(14)
                                .line_height(1.3f)})
                    .spacing(6));

    std::vector<Element> rows;
    for (int i = 0; i < 200; ++i) {
        // Labels count from one and the state from zero: pressing "Row 5" stores 4.
        bool sel = i == s.clicked;
        // The marker appears on rows 1, 4, 7 and so on; the others get an empty text in its place.
        rows.push_back(ui::button(ui::row({ui::text("Row " + std::to_string(i + 1)).size(14), ui::horizontal_space(),
                                           ui::text(i % 3 == 0 ? "▶" : "").size(12)}))
                           .width(Length::fill())
                           .style([sel](const ui::Theme& t, ui::Status st) {
                               // Starts from the style for the live status, so an unselected row
                               // keeps its usual hover and press looks; selection replaces only
                               // the background.
                               ui::ButtonStyle b = ui::styles::button_text(t, st);
                               if (sel) b.background = t.palette.primary.with_alpha(0.35f);
                               b.border.radius = 4;
                               return b;
                           })
                           .on_press(Clicked{i}));
    }
    // The fixed height is what makes the list scroll instead of stretching the card to fit 200
    // rows.
    Element list = card("200 ROWS", ui::scrollable(ui::column(std::move(rows)).spacing(2)).height(Length::fixed(300)).id("rows"));

    Element chart = card("CANVAS AND GPU PRIMITIVE",
                         ui::row({ui::canvas(std::make_shared<Chart>()).height(Length::fixed(160)),
                                  ui::primitive(std::make_shared<Swatch>()).width(Length::fixed(60)).height(Length::fixed(160))})
                             .spacing(10));

    // The columns share the width 3 to 2, so 1000 units left after spacing become 600 and 400.
    Element body = ui::row({ui::column({buttons, inputs, texts}).spacing(16).width(Length::fill_portion(3)),
                            ui::column({chart, list}).spacing(16).width(Length::fill_portion(2))})
                       .spacing(16);

    Element page = ui::column(
        {ui::menu_bar(menus()).on_item([](const std::string& id) { return MenuPicked{id}; }),
         ui::container(ui::column({header, body}).spacing(18)).padding(24).width(Length::fill()).height(Length::fill())});
    // The outer container fills the window only to push the inner one into the bottom right
    // corner. No state controls it, so it is always shown.
    Element toast =
        ui::container(ui::container(ui::text("Saved ✓").size(14))
                          .padding(ui::Padding(8, 14))
                          .style(ui::ContainerStyle{Color::rgb8(0x2E, 0xB8, 0x72), Color{1, 1, 1, 1},
                                                    ui::Border{{}, 0, ui::Radius(8)}, ui::Shadow{{0, 0, 0, 0.4f}, {0, 4}, 12}}))
            .width(Length::fill())
            .height(Length::fill())
            .align_x(Align::End)
            .align_y(Align::End)
            .padding(24);
    // Order is depth: the tour overlay comes last so that it lies above both the page and the
    // toast.
    return ui::stack({page, toast, s.tours.view<Msg>([](ui::TourAction a) { return Tour{a}; }, s.window)});
}

}  // namespace

// UI_DEMO_SCRIPT="click:300,180;type:hello;move:x,y" replays input a second after start, so a
// screenshot can show hover, focus and open menus (window coordinates).
void replay_script(const char* script) {
    // The thread copies the text and outlives this call. SDL allows events to be pushed from any
    // thread.
    std::thread([text = std::string(script)] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        std::stringstream ss(text);
        std::string step;
        while (std::getline(ss, step, ';')) {
            auto colon = step.find(':');
            // Skips steps without a colon, including the empty one between two semicolons.
            if (colon == std::string::npos) continue;
            // Splits at the first colon only, so "type:a:b" types "a:b". A semicolon cannot be
            // typed, as it ends the step.
            std::string kind = step.substr(0, colon), arg = step.substr(colon + 1);
            SDL_Event e{};
            if (kind == "type") {
                e.type = SDL_TEXTINPUT;
                // Text longer than the event's fixed buffer is cut, and the terminator is kept.
                std::snprintf(e.text.text, sizeof e.text.text, "%s", arg.c_str());
                SDL_PushEvent(&e);
            } else {
                // atoi stops at the comma, so "300,180" gives 300 and 180. With no comma, find
                // returns npos, adding one wraps to 0, and y takes the same number as x.
                int x = std::atoi(arg.c_str()), y = std::atoi(arg.substr(arg.find(',') + 1).c_str());
                e.type = SDL_MOUSEMOTION;
                e.motion.x = x, e.motion.y = y;
                // The pointer moves before the button goes down, so the widget under it can be
                // hovered first. Kinds other than "type" and "click" end with this motion.
                SDL_PushEvent(&e);
                if (kind == "click") {
                    SDL_Event b{};
                    b.type = SDL_MOUSEBUTTONDOWN;
                    b.button.button = SDL_BUTTON_LEFT, b.button.x = x, b.button.y = y;
                    SDL_PushEvent(&b);
                    // The release reuses the press event and so has the same button and position.
                    b.type = SDL_MOUSEBUTTONUP;
                    SDL_PushEvent(&b);
                }
            }
            // Spaces the steps out, leaving the window time to handle one before the next.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
    }).detach();
}

int main() {
    // Started before the window exists; the wait at the start of the thread gives it time to open.
    if (const char* script = std::getenv("UI_DEMO_SCRIPT")) replay_script(script);
    ui::Application<State, Msg> app;
    // Being set is enough: even an empty value starts the tour.
    app.boot = [tour = std::getenv("UI_DEMO_TOUR") != nullptr] {
        State s;
        // Registration must come before StartTour is handled, since update starts the tour by this
        // name. The third field names the widget to highlight, and the welcome step has none.
        s.tours.register_tour(
            "demo", {{"Welcome", "A short tour of the toolkit demo.", std::nullopt, ui::TourPlacement::Centred},
                     {"Your name", "Type here: the field keeps its text across rebuilds.", "name", ui::TourPlacement::Below},
                     {"Rows", "Two hundred rows in a scrollable.", "rows", ui::TourPlacement::Left}});
        return std::pair{std::move(s), tour ? ui::Task<Msg>::done(StartTour{}) : ui::Task<Msg>::none()};
    };
    app.update = [](State& s, Msg m) {
        // One branch at most fits the message held. Noop, StartTour and Tour match none here; the
        // last two are handled below.
        std::visit(
            [&](auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, NameChanged>) s.name = x.text;
                if constexpr (std::is_same_v<T, VolumeChanged>) s.volume = x.v;
                if constexpr (std::is_same_v<T, Picked>) s.pick = x.s;
                if constexpr (std::is_same_v<T, Toggled>) s.toggled = x.on;
                if constexpr (std::is_same_v<T, Checked>) s.checked = x.on;
                if constexpr (std::is_same_v<T, Clicked>) s.clicked = x.row;
                if constexpr (std::is_same_v<T, Range>) s.lo = x.lo, s.hi = x.hi;
                if constexpr (std::is_same_v<T, MenuPicked>) s.last_menu = x.id;
                // The old anchor was measured in the previous layout, so it is dropped, and the
                // task returned at the end can supply a new one.
                if constexpr (std::is_same_v<T, Resized>) s.window = {x.w, x.h}, s.tours.clear_anchor();
                if constexpr (std::is_same_v<T, Anchor>) s.tours.set_anchor_bounds(x.r);
            },
            m);
        ui::Task<Msg> next;
        // The tour has two ways in, the startup message and the Help menu item, and both restart
        // it by name.
        if (std::holds_alternative<StartTour>(m) ||
            (std::holds_alternative<MenuPicked>(m) && std::get<MenuPicked>(m).id == "tour")) {
            s.tours.start("demo");
            s.tours.apply(ui::TourAction::Next);  // straight to the step with a highlighted widget
        }
        if (auto* t = std::get_if<Tour>(&m)) s.tours.apply(t->a);
        // Comes after the start and apply calls, so that it asks about the step that is current
        // now. The reply returns as an Anchor message and is stored by the branch above.
        return s.tours.anchor_task<Msg>([](std::optional<ui::Rect> r) { return Anchor{r}; });
    };
    app.view = view;
    app.title = [](const State& s) { return "Toolkit demo — last menu item: " + s.last_menu; };
    app.subscription = [](const State& s) {
        // Resizes are always watched. While the tour animates, a Noop is added every 16 ms, about
        // 60 a second; it leaves the fields of State alone and serves only to bring on the next
        // frame.
        std::vector<ui::Subscription<Msg>> subs{ui::Subscription<Msg>::resizes([](float w, float h) { return Resized{w, h}; })};
        // The tour card fades in: redraw while it does.
        if (s.tours.is_animating(ui::Clock::now()))
            subs.push_back(ui::Subscription<Msg>::every(std::chrono::milliseconds(16), Noop{}));
        return ui::Subscription<Msg>::batch(std::move(subs));
    };
    ui::AppSettings settings;
    settings.title = "Toolkit demo";
    // Returns once the application has ended or could not run; the latter prints the message and
    // exits with 1.
    auto r = ui::run(std::move(app), settings);
    if (!r) {
        std::fprintf(stderr, "Error: %s\n", r.error().message.c_str());
        return 1;
    }
    return 0;
}
