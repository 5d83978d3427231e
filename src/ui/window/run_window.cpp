/*
 * Opens an SDL window with an OpenGL 4.5 context and runs the loop that drives a Runtime until it
 * is closed. Each turn waits for or polls events, hands them to the runtime as input, pumps it,
 * and draws only if something asked for a frame. A frame covers the whole window, or just the
 * changed areas where the back buffer survives a swap. The session objects are locals whose
 * destructors run in reverse, so their order of declaration is also the order of teardown.
 */
#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <string_view>
#include <vector>

#include "core/c_handle.h"
#include "core/log.h"
#include "gpu/present_hook.h"
#include "gpu/redraw_request.h"
#include "platform/process.h"
#include "ui/frame_times.h"
#include "ui/window.h"
#include "ui/window/covered_draws.h"
#include "ui/window/cursors.h"
#include "ui/window/font_library.h"
#include "ui/window/renderer.h"
#include "ui/window/repaint_areas.h"
#include "ui/window/texture_cache.h"

namespace corvanta::ui {
namespace {
constexpr const char* kTarget = "corvanta::ui::window";

using WindowPtr = CHandle<SDL_Window, SDL_DestroyWindow>;

// SDL_RegisterEvents hands out a new number on each call; the static keeps one for the whole
// process.
Uint32 wake_event_type() {
    static Uint32 type = SDL_RegisterEvents(1);
    return type;
}

// The KMOD masks hold the left and right key of each kind, so either one counts.
Modifiers modifiers_of(Uint16 mod) {
    return {(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0, (mod & KMOD_GUI) != 0};
}

MouseButton button_of(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return MouseButton::Left;
        case SDL_BUTTON_RIGHT: return MouseButton::Right;
        case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
        default: return MouseButton::Other;
    }
}

// Declared first in run_window, so that SDL_Quit runs after the window and the context are gone.
// It is skipped if SDL_Init failed.
struct SdlSession {
    bool ok = false;
    SdlSession() { ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) == 0; }
    ~SdlSession() {
        if (ok) SDL_Quit();
    }
};

// Must be declared after the window it belongs to, so that the context is deleted first.
// run_window also replaces `ctx` by hand when it recreates the window.
struct GlContext {
    SDL_GLContext ctx = nullptr;
    ~GlContext() {
        if (ctx) SDL_GL_DeleteContext(ctx);
    }
};

// The null file names keep ImGui from writing its settings and log files to the working directory.
struct ImGuiSession {
    ImGuiSession() {
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        ImGui::GetIO().LogFilename = nullptr;
    }
    ~ImGuiSession() { ImGui::DestroyContext(); }
};

// Needs a current GL context and a live ImGui context both when built and when destroyed, so it is
// declared after both.
struct Gl3Backend {
    bool ok = false;
    Gl3Backend() { ok = ImGui_ImplOpenGL3_Init("#version 450"); }
    ~Gl3Backend() {
        if (ok) ImGui_ImplOpenGL3_Shutdown();
    }
};

Size logical_size(SDL_Window* w) {
    int x = 0, y = 0;
    SDL_GetWindowSize(w, &x, &y);
    return {static_cast<float>(x), static_cast<float>(y)};
}

// Taken from the widths alone: 1600 drawable pixels over 800 logical ones give 2. A window of zero
// width gives 1 instead of a division by zero.
float pixel_scale(SDL_Window* w) {
    int lw = 0, lh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(w, &lw, &lh);
    SDL_GL_GetDrawableSize(w, &pw, &ph);
    return lw > 0 ? static_cast<float>(pw) / static_cast<float>(lw) : 1.0f;
}

// SDL's critical priority has no case of its own and falls to Error with the default.
log::Level level_of(SDL_LogPriority p) {
    switch (p) {
        case SDL_LOG_PRIORITY_VERBOSE: return log::Level::Trace;
        case SDL_LOG_PRIORITY_DEBUG: return log::Level::Debug;
        case SDL_LOG_PRIORITY_INFO: return log::Level::Info;
        case SDL_LOG_PRIORITY_WARN: return log::Level::Warn;
        default: return log::Level::Error;
    }
}

// A variable that is set but empty counts as not set.
bool has_text(const char* v) { return v && *v; }

// Mesa's software rasterisers copy the back buffer to the window on a swap and keep it, so a frame
// may repaint only what changed; other drivers may hand back any buffer after a swap.
bool keeps_back_buffer() {
    // Needs a current context: without one glGetString returns null, which matches no name and
    // gives false.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string_view renderer = name ? name : "";
    return renderer.find("llvmpipe") != std::string_view::npos || renderer.find("softpipe") != std::string_view::npos;
}

// Repaints one area of the window (logical pixels, at a pixel scale of 1): the frame's commands
// clipped to it over a cleared background; the rest of the back buffer keeps the last frame.
void repaint_area(ImDrawData* data, const Rect& area, int framebuffer_height, Color background,
                  const std::vector<window::OpaqueDraw>& covers) {
    // The same draw data is replayed for each area, so the clip rectangles narrowed here are saved
    // and put back at the end. Otherwise a second area would be clipped to the first as well.
    std::vector<ImVec4> kept;
    for (int i = 0; i < data->CmdListsCount; ++i)
        for (ImDrawCmd& cmd : data->CmdLists[i]->CmdBuffer) {
            kept.push_back(cmd.ClipRect);
            ImVec4& c = cmd.ClipRect;
            c = {std::max(c.x, area.x), std::max(c.y, area.y), std::min(c.z, area.right()), std::min(c.w, area.bottom())};
            // A command outside the area would get a negative size. With x 0 to 50 and an area
            // from 100 to 200, the left edge becomes 100 and the right stays 50; raising it to 100
            // makes the clip empty.
            if (c.z < c.x) c.z = c.x;
            if (c.w < c.y) c.w = c.y;
        }
    // Set before the commands run, because GPU primitives draw during the pass below, and reset
    // after it so that a whole-window frame is not limited.
    window::Renderer::set_repaint_area(area);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(background.r, background.g, background.b, 1.0f);
    // A scissored clear is a drawn quad on a software rasteriser: leave out what an opaque draw
    // paints anyway.
    for (const ImVec4& part : window::uncleared_parts(area, covers)) {
        // GL counts the scissor from the bottom: in a framebuffer 600 high, a part from y 100 to
        // 150 starts at 600 - 150 = 450 with height 50.
        glScissor(static_cast<int>(part.x), framebuffer_height - static_cast<int>(part.w), static_cast<int>(part.z - part.x),
                  static_cast<int>(part.w - part.y));
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The loop above leaves the scissor on the last cleared part, so it is widened to the whole
    // area again.
    glScissor(static_cast<int>(area.x), framebuffer_height - static_cast<int>(area.bottom()), static_cast<int>(area.width),
              static_cast<int>(area.height));
    {
        // The block ends the skip as soon as the pass is over, before the clip rectangles are
        // restored.
        const window::CoveredDrawSkip hidden(data, covers);
        ImGui_ImplOpenGL3_RenderDrawData(data);
    }
    glDisable(GL_SCISSOR_TEST);
    window::Renderer::set_repaint_area(std::nullopt);
    // One index runs through all lists in the order used for saving, so the commands must not be
    // added to or removed in between.
    std::size_t k = 0;
    for (int i = 0; i < data->CmdListsCount; ++i)
        for (ImDrawCmd& cmd : data->CmdLists[i]->CmdBuffer) cmd.ClipRect = kept[k++];
}

}  // namespace

void route_sdl_log() {
    constexpr const char* kSdl = "sdl";
    SDL_LogPriority lowest = SDL_LOG_PRIORITY_CRITICAL;
    // Goes from the most to the least severe, so the last enabled priority wins: if errors,
    // warnings and infos are enabled, SDL's threshold becomes INFO. With none enabled it stays at
    // CRITICAL.
    for (auto p :
         {SDL_LOG_PRIORITY_ERROR, SDL_LOG_PRIORITY_WARN, SDL_LOG_PRIORITY_INFO, SDL_LOG_PRIORITY_DEBUG, SDL_LOG_PRIORITY_VERBOSE})
        if (log::enabled(level_of(p), kSdl)) lowest = p;
    SDL_LogSetAllPriority(lowest);
    SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority priority,
                                const char* message) { log::write(level_of(priority), kSdl, message ? message : ""); },
                             nullptr);
}

// Returns an error only for SDL's two drivers that show nothing on a screen; any other driver
// gives no error. With both variables set the text reads like "cannot open the display
// (DISPLAY=:0, WAYLAND_DISPLAY=wayland-0)".
std::optional<std::string> invisible_driver_error(std::string_view driver, const char* display, const char* wayland) {
    if (driver != "offscreen" && driver != "dummy") return std::nullopt;
    if (!has_text(display) && !has_text(wayland))
        return "no display to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is set";
    std::string names;
    if (has_text(display)) names = fmt::format("DISPLAY={}", display);
    if (has_text(wayland)) names += fmt::format("{}WAYLAND_DISPLAY={}", names.empty() ? "" : ", ", wayland);
    return fmt::format("cannot open the display ({})", names);
}

// Gives nothing while SDL's video part is not running or the clipboard holds no text. SDL
// allocates the text, so it is copied and then released with SDL_free.
std::optional<std::string> read_clipboard() {
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText()) return std::nullopt;
    char* t = SDL_GetClipboardText();
    if (!t) return std::nullopt;
    std::string s(t);
    SDL_free(t);
    return s;
}

void write_clipboard(const std::string& text) {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(text.c_str());
}

corvanta::Status run_window(std::unique_ptr<detail::ProgramInterface> program, const AppSettings& settings) {
    // Without this SDL adds an SDL_QUIT when the last window closes, and one click on the close
    // button would reach close_requested twice.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The click that gives the window focus also arrives as a press, instead of being swallowed.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    route_sdl_log();
    SdlSession sdl;
    if (!sdl.ok) return fail(fmt::format("SDL_Init failed: {}", SDL_GetError()));
    const char* driver = SDL_GetCurrentVideoDriver();
    log::info(kTarget, "video driver {}", driver ? driver : "none");
    // Checked after SDL_Init because only then is the chosen driver known.
    if (!settings.allow_offscreen)
        if (auto error = invisible_driver_error(driver ? driver : "", std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY")))
            return fail(*error);

    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    const int w = static_cast<int>(settings.window_size.width), h = static_cast<int>(settings.window_size.height);
    WindowPtr window;
    if (settings.antialiasing) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
        window.reset(SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags));
    }
    // Also the first attempt when antialiasing is off.
    if (!window) {  // no multisampled visual: draw without
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        window.reset(SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags));
    }
    if (!window) return fail(fmt::format("cannot create the window: {}", SDL_GetError()));
    GlContext gl{SDL_GL_CreateContext(window.get())};
    if (!gl.ctx) return fail(fmt::format("cannot create an OpenGL 4.5 context: {}", SDL_GetError()));
    int multisampled = 0;
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &multisampled);
    // The renderer's name can be read only with a context, so the choice comes after creation. The
    // sample count is fixed with the window, which is why both are made anew.
    if (multisampled && keeps_back_buffer()) {
        // A software rasteriser pays for every sample of every pixel, and the toolkit's shapes and
        // text are smoothed without it: a window without multisampling is several times cheaper.
        SDL_GL_DeleteContext(gl.ctx);
        // Cleared so that an early return below does not delete the old context a second time.
        gl.ctx = nullptr;
        window.reset();
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        window.reset(SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags));
        if (!window) return fail(fmt::format("cannot create the window: {}", SDL_GetError()));
        gl.ctx = SDL_GL_CreateContext(window.get());
        if (!gl.ctx) return fail(fmt::format("cannot create an OpenGL 4.5 context: {}", SDL_GetError()));
        log::info(kTarget, "software OpenGL: the window draws without multisampling");
    }
    if (settings.min_size)
        SDL_SetWindowMinimumSize(window.get(), static_cast<int>(settings.min_size->width),
                                 static_cast<int>(settings.min_size->height));
    if (settings.max_size)
        SDL_SetWindowMaximumSize(window.get(), static_cast<int>(settings.max_size->width),
                                 static_cast<int>(settings.max_size->height));
    // The swap interval belongs to the current context, so it is set after a possible recreation.
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);

    ImGuiSession imgui;
    Gl3Backend backend;
    if (!backend.ok) return fail("cannot set up the OpenGL renderer");
    window::FontLibrary fonts(settings.fonts, settings.default_font_family, pixel_scale(window.get()));
    fonts.rebuild_if_needed();
    window::TextureCache textures;
    window::Renderer renderer(fonts, textures);
    window::Cursors cursors;

    bool running = true;
    const Uint32 wake_type = wake_event_type();  // pushed by `wake`; handled by the default case
    RuntimeHooks hooks;
    // SDL_PushEvent may be called from any thread, so background work can use this to end the
    // loop's SDL_WaitEvent.
    hooks.wake = [wake_type] {
        SDL_Event e{};
        e.type = wake_type;
        SDL_PushEvent(&e);
    };
    // A primitive's background work that finished (a flame bake) asks for a frame the same way.
    gpu::set_redraw_waker(hooks.wake);
    // The waker is global and would outlive this function; it is dropped on every way out, before
    // the SDL session ends.
    const ScopeExit forget_waker([] { gpu::set_redraw_waker({}); });
    hooks.now = [] { return Clock::now(); };
    hooks.write_clipboard = [](const std::string& s) { write_clipboard(s); };
    hooks.read_clipboard = [] { return read_clipboard(); };
    // Only lowers the flag; the loop looks at it after pumping and leaves without drawing another
    // frame.
    hooks.close_window = [&running] { running = false; };
    hooks.open_url = [](const std::string& url) {
        if (auto r = platform::open_url(url); !r) log::warn(kTarget, "cannot open {}: {}", url, r.error().message);
    };
    Runtime runtime(std::move(program), fonts, hooks, settings.default_text_size);
    runtime.start(logical_size(window.get()));
    std::string title = runtime.title();
    SDL_SetWindowTitle(window.get(), title.c_str());
    SDL_StartTextInput();
    const Uint32 window_id = SDL_GetWindowID(window.get());

    // Asked again, as the window and its context may have been replaced above.
    const bool partial_repaints = keeps_back_buffer();
    log::info(kTarget, "partial repaints {}", partial_repaints ? "on (the back buffer survives a swap)" : "off");
    // Starts true so that the first frame is drawn whole without waiting for an event.
    bool redraw = true;
    std::vector<Rect> changed_areas;  // repaint only these when nothing else changed
    std::optional<Point> pointer;
    // Files of one drop arrive one event each, between a begin and a complete.
    std::vector<std::string> dropped;
    bool drop_open = false;
    // Sends the collected files as one input and does nothing without files. The clear gives the
    // moved-from vector a known empty state for the next drop.
    const auto deliver_drop = [&] {
        if (dropped.empty()) return;
        runtime.input(FilesDropped{std::move(dropped)});
        dropped.clear();
    };
    while (running) {
        // Sleep until an event, the next timer, or (while a frame clock runs) the next frame.
        SDL_Event ev;
        bool got = false;
        // With work already waiting the loop only polls, since sleeping would hold that work back
        // until some event arrived.
        if (redraw || !changed_areas.empty() || runtime.wants_frames() || runtime.has_pending() || fonts.needs_rebuild()) {
            got = SDL_PollEvent(&ev);
        } else if (auto deadline = runtime.next_deadline()) {
            auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
            // The cast drops the fraction, so 1 ms is added: a timer 2.7 ms away gives 2, and a
            // wait of 3 ends after it is due, not just before. The cap keeps the value within an
            // int.
            got =
                ms <= 0 ? SDL_PollEvent(&ev) : SDL_WaitEventTimeout(&ev, static_cast<int>(std::min<long long>(ms + 1, 1 << 30)));
        } else {
            got = SDL_WaitEvent(&ev);
        }
        // Empties the queue before pumping, so that a burst of events, such as mouse moves, shares
        // one frame.
        while (got) {
            bool draws = true;  // input and window events may change what is shown
            switch (ev.type) {
                // Only asks the runtime; the loop ends later, if close_asked says so.
                case SDL_QUIT: runtime.close_requested(window_id); break;
                case SDL_WINDOWEVENT:
                    switch (ev.window.event) {
                        case SDL_WINDOWEVENT_CLOSE: runtime.close_requested(ev.window.windowID); break;
                        case SDL_WINDOWEVENT_SIZE_CHANGED:
                            fonts.set_pixel_scale(pixel_scale(window.get()));
                            runtime.set_window_size(logical_size(window.get()));
                            break;
                        case SDL_WINDOWEVENT_LEAVE: runtime.input(PointerLeft{}); break;
                        case SDL_WINDOWEVENT_FOCUS_LOST: runtime.input(FocusLost{}); break;
                        case SDL_WINDOWEVENT_FOCUS_GAINED: runtime.input(FocusGained{}); break;
                        default: break;
                    }
                    break;
                case SDL_MOUSEMOTION:
                    // Kept beyond this event: wheel events take their position from it, and each
                    // frame is drawn with it.
                    pointer = Point{static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)};
                    runtime.input(PointerMoved{*pointer});
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    pointer = Point{static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)};
                    runtime.input(PointerPressed{*pointer, button_of(ev.button.button)});
                    break;
                case SDL_MOUSEBUTTONUP:
                    pointer = Point{static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)};
                    runtime.input(PointerReleased{*pointer, button_of(ev.button.button)});
                    break;
                case SDL_MOUSEWHEEL: {
                    float dx = ev.wheel.preciseX, dy = ev.wheel.preciseY;
                    // SDL reports reversed values for a flipped wheel, so the sign is turned back:
                    // a preciseY of -1 becomes 1.
                    if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dx = -dx, dy = -dy;
                    runtime.input(WheelScrolled{pointer.value_or(Point{}), dx, dy, false});
                    break;
                }
                case SDL_KEYDOWN:
                    runtime.input(KeyPressed{ev.key.keysym.sym, modifiers_of(ev.key.keysym.mod), ev.key.repeat != 0});
                    break;
                case SDL_KEYUP: runtime.input(KeyReleased{ev.key.keysym.sym, modifiers_of(ev.key.keysym.mod)}); break;
                case SDL_TEXTINPUT: runtime.input(TextEntered{ev.text.text}); break;
                case SDL_DROPBEGIN: drop_open = true; break;
                case SDL_DROPFILE:
                    // The receiver owns the name SDL allocated, so it is copied and then freed.
                    if (ev.drop.file) {
                        dropped.emplace_back(ev.drop.file);
                        SDL_free(ev.drop.file);
                    }
                    break;
                case SDL_DROPTEXT:
                    SDL_free(ev.drop.file);  // text is not a file
                    draws = false;
                    break;
                case SDL_DROPCOMPLETE:
                    drop_open = false;
                    deliver_drop();
                    break;
                default:
                    // Wakes (posted work) and events we do not handle: the view comparison after
                    // pumping decides.
                    draws = false;
                    break;
            }
            // One event that draws is enough for the whole batch; a later wake does not take the
            // request back.
            redraw = redraw || draws;
            got = SDL_PollEvent(&ev);
        }
        if (!drop_open) deliver_drop();  // a desktop that sends no begin and complete
        FrameTimes frame_times;
        const auto pumps_started = FrameTimes::Clock::now();
        // At most eight rounds, so that updates which keep causing more updates cannot hold off
        // drawing forever. What is left makes has_pending poll on the next turn.
        for (int i = 0; i < 8 && runtime.pump(); ++i) {}
        frame_times.add(pumps_started, [] { return "updates and views"; });
        {
            const ViewDamage damage = runtime.take_view_damage();
            if (damage.whole)
                redraw = true;
            else
                changed_areas.insert(changed_areas.end(), damage.areas.begin(), damage.areas.end());
        }
        // Taken on every turn, even if a redraw is already due, so that the request does not cause
        // an extra frame later.
        if (gpu::take_redraw_request()) redraw = true;
        if (!running || runtime.close_asked()) break;

        // New glyphs need a new texture before anything is drawn with them, and text may measure
        // differently, so the tree is laid out again and the whole window redrawn.
        if (fonts.rebuild_if_needed()) {
            ImGui_ImplOpenGL3_DestroyFontsTexture();
            ImGui_ImplOpenGL3_CreateFontsTexture();
            runtime.relayout();
            redraw = true;
        }
        if (runtime.title() != title) {
            title = runtime.title();
            SDL_SetWindowTitle(window.get(), title.c_str());
        }
        // A wake that changed nothing visible ends here, and the loop can go back to sleep.
        if (!redraw && changed_areas.empty() && !runtime.wants_frames()) continue;
        std::vector<Rect> areas;
        // Areas are used only if nothing asked for a full frame and no frame clock runs. The scale
        // must be exactly 1 because repaint_area uses logical pixels as framebuffer pixels.
        if (partial_repaints && !redraw && !runtime.wants_frames() && pixel_scale(window.get()) == 1.0f)
            areas = repaint_areas(changed_areas, logical_size(window.get()));
        // No areas means a whole repaint, also when every changed box was dropped as empty.
        const bool whole = areas.empty();
        // Reset before drawing, so that a request made after the swap below counts for the next
        // turn.
        redraw = false;
        changed_areas.clear();

        const auto draw_started = FrameTimes::Clock::now();
        cursors.set(runtime.cursor());
        Size size = logical_size(window.get());
        int fw = 0, fh = 0;
        SDL_GL_GetDrawableSize(window.get(), &fw, &fh);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(size.width, size.height);
        // For 800 logical and 1600 framebuffer pixels this is 2; a zero size gives 1.
        io.DisplayFramebufferScale = ImVec2(size.width > 0 ? fw / size.width : 1, size.height > 0 ? fh / size.height : 1);
        io.DeltaTime = 1.0f / 60.0f;
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        window::FrameInfo frame{{0, 0, size.width, size.height}, pixel_scale(window.get()), pointer, settings.default_text_size};
        // Records the full tree even for a partial repaint, once per frame, between NewFrame and
        // Render; the areas are cut out when the commands are replayed.
        renderer.draw(runtime.tree(), runtime.widgets(), runtime.theme(), frame, ImGui::GetBackgroundDrawList());
        ImGui::Render();
        glViewport(0, 0, fw, fh);
        const Color bg = runtime.theme().palette.background;
        if (whole) {
            glClearColor(bg.r, bg.g, bg.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            const window::CoveredDrawSkip hidden(ImGui::GetDrawData(), renderer.opaque_draws());
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        } else {
            // Each call restores the clip rectangles, so the next area starts from the same
            // commands.
            for (const Rect& area : areas) repaint_area(ImGui::GetDrawData(), area, fh, bg, renderer.opaque_draws());
        }
        // Runs once the back buffer is complete and before the swap hands it over.
        gpu::run_before_present(fw, fh);
        SDL_GL_SwapWindow(window.get());
        textures.end_frame();
        frame_times.add(draw_started, [] { return "draw"; });
        frame_times.log_if_slow();
        // The atlas is rebuilt on the next turn, and this flag makes that turn poll instead of
        // sleeping.
        if (fonts.needs_rebuild()) redraw = true;  // new sizes were asked for: draw again once baked
        if (runtime.wants_frames()) runtime.frame_presented(Clock::now());
    }
    SDL_StopTextInput();
    return ok();
}

}  // namespace corvanta::ui
