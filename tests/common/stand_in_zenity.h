#pragma once
// A stand-in `zenity`, first on PATH while it lives: each file dialog is answered from an
// environment variable, read when the dialog runs, and every call's arguments are logged.
//   save dialog            $CV_ZENITY_SAVE
//   video dialog           $CV_ZENITY_VIDEO (several files joined by the dialog's separator)
//   telemetry dialog       $CV_ZENITY_TELEMETRY
//   project dialog         $CV_ZENITY_PROJECT
// An empty or unset answer, and every other dialog, is a cancel.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace corvanta::testing {

class StandInZenity {
public:
    explicit StandInZenity(std::filesystem::path folder) : dir_(std::move(folder)) {
        std::filesystem::create_directories(dir_);
        {
            std::ofstream script(dir_ / "zenity");
            script << "#!/bin/sh\n"
                      "printf '%s\\n' \"$*\" >> \"$CV_ZENITY_LOG\"\n"
                      "answer() { [ -n \"$1\" ] || exit 1; printf '%s\\n' \"$1\"; exit 0; }\n"
                      // Held open, as a user leaves it, until the file named by CV_ZENITY_HOLD exists.
                      "[ -z \"$CV_ZENITY_HOLD\" ] || while [ ! -e \"$CV_ZENITY_HOLD\" ]; do sleep 0.02; done\n"
                      "case \"$*\" in\n"
                      "  *--save*) answer \"$CV_ZENITY_SAVE\" ;;\n"
                      "  *'--file-filter=Video |'*) answer \"$CV_ZENITY_VIDEO\" ;;\n"
                      "  *'--file-filter=Telemetry |'*) answer \"$CV_ZENITY_TELEMETRY\" ;;\n"
                      "  *'--file-filter=Corvanta Project |'*) answer \"$CV_ZENITY_PROJECT\" ;;\n"
                      "  *) exit 1 ;;\n"
                      "esac\n";
        }
        std::filesystem::permissions(dir_ / "zenity", std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        old_path_ = path ? path : "/usr/bin:/bin";
        ::setenv("PATH", (dir_.string() + ":" + old_path_).c_str(), 1);
        ::setenv("CV_ZENITY_LOG", calls_path().c_str(), 1);
        std::filesystem::remove(calls_path());
        for (const char* v : kAnswers) ::unsetenv(v);
    }
    ~StandInZenity() {
        ::setenv("PATH", old_path_.c_str(), 1);
        for (const char* v : kAnswers) ::unsetenv(v);
    }
    StandInZenity(const StandInZenity&) = delete;
    StandInZenity& operator=(const StandInZenity&) = delete;

    void answer_save(const std::filesystem::path& p) { set("CV_ZENITY_SAVE", p.string()); }
    void answer_project(const std::filesystem::path& p) { set("CV_ZENITY_PROJECT", p.string()); }
    void answer_telemetry(const std::filesystem::path& p) { set("CV_ZENITY_TELEMETRY", p.string()); }
    void answer_video(const std::filesystem::path& p) { answer_videos({p}); }
    void answer_videos(const std::vector<std::filesystem::path>& paths) {
        std::string joined;
        for (const auto& p : paths) joined += (joined.empty() ? "" : "\x1e") + p.string();
        set("CV_ZENITY_VIDEO", joined);
    }

    // The dialogs stay open from now on until `let_go`.
    void hold_open() {
        std::filesystem::remove(dir_ / "let_go");
        set("CV_ZENITY_HOLD", (dir_ / "let_go").string());
    }
    void let_go() {
        std::ofstream(dir_ / "let_go") << "go";
        ::unsetenv("CV_ZENITY_HOLD");
    }

    // Every call's arguments so far, one line each.
    std::string calls() const {
        std::ifstream in(calls_path());
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

private:
    static constexpr const char* kAnswers[] = {"CV_ZENITY_SAVE", "CV_ZENITY_VIDEO", "CV_ZENITY_TELEMETRY", "CV_ZENITY_PROJECT",
                                               "CV_ZENITY_HOLD"};
    static void set(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }
    std::filesystem::path calls_path() const { return dir_ / "calls.log"; }

    std::filesystem::path dir_;
    std::string old_path_;
};

}  // namespace corvanta::testing
