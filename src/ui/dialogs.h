#pragma once
// File dialogs and the colour chooser, shown by `zenity` as a child process (argument vector, never
// a shell) on a thread of their own. A cancelled dialog answers with nothing; so does a missing
// zenity (logged).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/task.h"

namespace corvanta::ui {

struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;  // without the dot; matched case-insensitively
};

enum class DialogMode { OpenOne, OpenMany, Save, Folder };

struct FileDialog {
    DialogMode mode = DialogMode::OpenOne;
    std::vector<FileFilter> filters;  // the first is selected when the dialog opens
    std::optional<std::string> title;
    std::optional<std::string> start_folder;
    std::optional<std::string> default_name;  // save dialogs
};

using Rgb8 = std::array<std::uint8_t, 3>;

// The zenity argument vector for a dialog (exposed for tests).
std::vector<std::string> file_dialog_args(const FileDialog& d);
std::vector<std::string> color_dialog_args(const std::string& title, const std::string& default_hex);
// "*.[mM][pP]4": a glob that matches an extension in any letter case.
std::string case_insensitive_glob(const std::string& extension);
// Parses zenity's colour answer: "rgb(r,g,b)", "rgba(r,g,b,a)" or "#RRGGBB".
std::optional<Rgb8> parse_color_answer(std::string_view text);
// "#RRGGBB", upper-case.
std::string hex_color(Rgb8 c);

// Blocking: show the dialog and wait. Paths in the order zenity gives them; nothing when cancelled.
std::optional<std::vector<std::string>> show_file_dialog(const FileDialog& d, const std::string& program = "zenity");
std::optional<Rgb8> show_color_dialog(const std::string& title, const std::string& default_hex,
                                      const std::string& program = "zenity");

// Tasks: `f` turns the outcome into the message. Each answers exactly once: a dialog that fails
// (the failure is logged) answers like a cancelled one. `program` replaces zenity (tests).
//   open one, save, folder: f(std::optional<std::string>)
//   open many:              f(std::optional<std::vector<std::string>>)
template <class M, class F>
Task<M> file_dialog_task(FileDialog d, F f, std::string program = "zenity") {
    auto answer = [f](std::optional<std::vector<std::string>> paths) -> M {
        if constexpr (std::is_invocable_v<F, std::optional<std::vector<std::string>>>) {
            return M(f(std::move(paths)));
        } else {
            std::optional<std::string> one;
            if (paths && !paths->empty()) one = (*paths)[0];
            return M(f(std::move(one)));
        }
    };
    auto task = Task<M>::perform_on_thread(
        [d = std::move(d), answer, program = std::move(program)]() -> M { return answer(show_file_dialog(d, program)); },
        [answer](const std::string&) -> M { return answer(std::nullopt); });
    return std::move(task).holding_window();  // a chooser of its own: the window waits for it
}

}  // namespace corvanta::ui
