// Corvanta: the window and its event-driven frame loop.
#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <cstdio>

#include "core/c_handle.h"
#include "core/dotenv.h"
#include "core/log.h"

namespace {
constexpr const char* kTarget = "corvanta";

using WindowPtr = corvanta::CHandle<SDL_Window, SDL_DestroyWindow>;

struct GlContext {
    SDL_GLContext ctx = nullptr;
    GlContext(SDL_GLContext c) : ctx(c) {}
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;
    ~GlContext() { reset(); }
    void reset() {
        if (ctx) SDL_GL_DeleteContext(ctx);
        ctx = nullptr;
    }
};
}  // namespace

int main(int, char**) {
    if (auto loaded = corvanta::load_dotenv(".env"); !loaded) std::fprintf(stderr, "%s\n", loaded.error().message.c_str());

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    corvanta::log::info(kTarget, "video driver {}", SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none");

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    WindowPtr window(SDL_CreateWindow("Corvanta", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1400, 900,
                                      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window) {
        std::fprintf(stderr, "Cannot create the window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    GlContext gl{SDL_GL_CreateContext(window.get())};
    if (!gl.ctx) {
        std::fprintf(stderr, "Cannot create an OpenGL 4.5 context: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_GL_SetSwapInterval(1);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui_ImplSDL2_InitForOpenGL(window.get(), gl.ctx);
    ImGui_ImplOpenGL3_Init("#version 450");

    bool running = true;
    while (running) {
        // Sleep until something happens: an idle window costs no CPU.
        SDL_Event ev;
        if (!SDL_WaitEvent(&ev)) break;
        do {
            ImGui_ImplSDL2_ProcessEvent(&ev);
            if (ev.type == SDL_QUIT) running = false;
            if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_CLOSE) running = false;
        } while (SDL_PollEvent(&ev));

        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        ImGui::Render();
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window.get(), &w, &h);
        glViewport(0, 0, w, h);
        glClearColor(0.07f, 0.08f, 0.09f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        SDL_GL_SwapWindow(window.get());
    }

    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    gl.reset();
    window.reset();
    SDL_Quit();
    return 0;
}
