// dialog_host MODE DIALOG_PROGRAM READY_FILE
// Opens a file dialog through the toolkit's dialog task (DIALOG_PROGRAM in place of zenity) with
// the native crash handler installed. Once READY_FILE exists (the stand-in dialog writes it):
//   wait   stays until it is killed
//   crash  reads address 0x10
//   exit   calls std::exit with the dialog still open
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

#include "crash/native_handler.h"
#include "ui/dialogs.h"
#include "ui/testing/harness.h"

namespace {
using namespace corvanta;

struct Open {};
struct Picked {
    std::optional<std::string> path;
};
using Msg = std::variant<Open, Picked>;
struct State {};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: dialog_host wait|crash|exit DIALOG_PROGRAM READY_FILE\n");
        return 2;
    }
    const std::string_view mode = argv[1];
    const std::string program = argv[2];
    const std::filesystem::path ready = argv[3];
    crash::install_native_exception_handler();

    ui::Application<State, Msg> app;
    app.boot = [] { return std::pair{State{}, ui::Task<Msg>::none()}; };
    app.update = [program](State&, Msg m) {
        if (std::holds_alternative<Open>(m))
            return ui::file_dialog_task<Msg>(
                ui::FileDialog{}, [](std::optional<std::string> p) { return Picked{p}; }, program);
        return ui::Task<Msg>::none();
    };
    app.view = [](const State&) { return ui::text("dialog host"); };
    ui::testing::AppDriver<State, Msg> driver(std::move(app));
    driver.send(Open{});

    for (int i = 0; i < 1000 && !std::filesystem::exists(ready); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!std::filesystem::exists(ready)) return 3;
    if (mode == "crash") {
        volatile std::uintptr_t address = 0x10;
        volatile int* bad = reinterpret_cast<volatile int*>(address);
        return *bad;
    }
    if (mode == "exit") std::exit(0);
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}
