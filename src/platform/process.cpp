#include "platform/process.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fmt/format.h>
#include <fstream>
#include <mutex>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "core/thread_setup.h"

extern char** environ;

namespace corvanta::platform {
namespace {

struct Pipe {
    int fd[2] = {-1, -1};
    ~Pipe() { close_both(); }
    bool open() { return ::pipe2(fd, O_CLOEXEC) == 0; }
    void close_end(int i) {
        if (fd[i] >= 0) ::close(fd[i]);
        fd[i] = -1;
    }
    void close_both() {
        close_end(0);
        close_end(1);
    }
};

std::vector<char*> c_argv(const std::vector<std::string>& argv) {
    std::vector<char*> out;
    out.reserve(argv.size() + 1);
    for (const auto& a : argv) out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

int wait_child(pid_t pid, int& sig) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) sig = WTERMSIG(status);
    return -1;
}

thread_local ChildGroup* t_group = nullptr;

// The run_process children still running, for the crash handler: a fixed table of atomics, read
// without locks or allocation. A pid leaves it before it is reaped, so no recycled pid is ended.
constexpr std::size_t kTrackedChildren = 64;
std::atomic<int> g_children[kTrackedChildren];
// Set when the exit or crash path ends them.
std::atomic<bool> g_children_ended{false};

void track_child(int pid) {
    for (auto& slot : g_children) {
        int empty = 0;
        if (slot.compare_exchange_strong(empty, pid)) return;
    }
    // Full: the child still ends with us through its parent-death signal.
}

void untrack_child(int pid) {
    for (auto& slot : g_children) {
        int mine = pid;
        if (slot.compare_exchange_strong(mine, 0)) return;
    }
}

void register_exit_cleanup() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::atexit([] { end_all_children(); });
        std::at_quick_exit([] { end_all_children(); });
    });
}

// Where execve finds argv[0]: as given when it names a path, else the first executable regular
// file of that name on PATH. Resolved before fork, since the child may only make system calls.
std::optional<std::string> resolve_program(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* env = std::getenv("PATH");
    std::string_view path = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const auto colon = path.find(':');
        std::string dir(path.substr(0, colon));
        if (dir.empty()) dir = ".";
        std::string candidate = dir + "/" + name;
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string_view::npos) return std::nullopt;
        path.remove_prefix(colon + 1);
    }
}

// In the forked child: only async-signal-safe calls from here to exec.
[[noreturn]] void exec_child(const char* program, char* const* args, pid_t parent, const int (&std_fds)[3], int report_fd) {
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);  // the program ended before the signal was set
    for (int target = 0; target < 3; ++target) {
        const int fd = std_fds[target];
        if (fd == target)
            ::fcntl(fd, F_SETFD, 0);  // dup2 onto itself would keep close-on-exec
        else
            ::dup2(fd, target);
    }
    ::execve(program, args, environ);
    const int err = errno;
    (void)!::write(report_fd, &err, sizeof err);
    ::_exit(127);
}

}  // namespace

void end_all_children() noexcept {
    g_children_ended.store(true);
    for (auto& slot : g_children) {
        const int pid = slot.load();
        if (pid > 0) ::kill(-pid, SIGKILL);
    }
}

bool children_ended() noexcept { return g_children_ended.load(); }

ScopedChildGroup::ScopedChildGroup(ChildGroup* group) : previous_(t_group) { t_group = group; }
ScopedChildGroup::~ScopedChildGroup() { t_group = previous_; }

bool ChildGroup::add(int pid) {
    std::lock_guard lock(mutex_);
    if (terminated_) return false;
    pids_.push_back(pid);
    return true;
}

void ChildGroup::remove(int pid) {
    std::lock_guard lock(mutex_);
    std::erase(pids_, pid);
    if (pids_.empty()) emptied_.notify_all();
}

std::size_t ChildGroup::running() const {
    std::lock_guard lock(mutex_);
    return pids_.size();
}

void ChildGroup::terminate_all(std::chrono::milliseconds grace) {
    std::unique_lock lock(mutex_);
    terminated_ = true;
    for (int pid : pids_) ::kill(-pid, SIGTERM);
    if (emptied_.wait_for(lock, grace, [&] { return pids_.empty(); })) return;
    for (int pid : pids_) ::kill(-pid, SIGKILL);
}

Result<ProcessOutput> run_process(const std::vector<std::string>& argv, const std::string& stdin_text) {
    if (argv.empty()) return fail("No program to run");
    Pipe in, out, err;
    if (!in.open() || !out.open() || !err.open()) return fail(fmt::format("Cannot create pipes: {}", std::strerror(errno)));

    const auto program = resolve_program(argv[0]);
    if (!program) return fail(fmt::format("Cannot start {}: {}", argv[0], std::strerror(ENOENT)));
    Pipe report;  // carries the errno of a failed exec; closed by a successful one
    if (!report.open()) return fail(fmt::format("Cannot create pipes: {}", std::strerror(errno)));
    auto args = c_argv(argv);
    const int std_fds[3] = {in.fd[0], out.fd[1], err.fd[1]};
    register_exit_cleanup();

    ChildGroup* group = t_group;
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) return fail(fmt::format("Cannot start {}: {}", argv[0], std::strerror(errno)));
    if (pid == 0) exec_child(program->c_str(), args.data(), parent, std_fds, report.fd[1]);
    ::setpgid(pid, pid);  // also here, so the group exists before anyone signals it
    track_child(pid);
    report.close_end(1);
    int exec_error = 0;
    ssize_t got = 0;
    while ((got = ::read(report.fd[0], &exec_error, sizeof exec_error)) < 0 && errno == EINTR) {}
    if (got == static_cast<ssize_t>(sizeof exec_error)) {
        untrack_child(pid);
        int sig = 0;
        wait_child(pid, sig);
        return fail(fmt::format("Cannot start {}: {}", argv[0], std::strerror(exec_error)));
    }
    if (group && !group->add(pid)) {
        ::kill(-pid, SIGTERM);  // the owner closed while this child was starting
        group = nullptr;
    }

    in.close_end(0);
    out.close_end(1);
    err.close_end(1);

    // A child that stops reading must not kill us with SIGPIPE.
    std::size_t written = 0;
    ProcessOutput result;
    std::array<pollfd, 3> fds{};
    if (stdin_text.empty())
        in.close_end(1);
    else
        ::fcntl(in.fd[1], F_SETFL, O_NONBLOCK);

    std::array<char, 65536> buf{};
    for (;;) {
        int n = 0;
        int out_i = -1, err_i = -1, in_i = -1;
        if (out.fd[0] >= 0) {
            fds[n] = {out.fd[0], POLLIN, 0};
            out_i = n++;
        }
        if (err.fd[0] >= 0) {
            fds[n] = {err.fd[0], POLLIN, 0};
            err_i = n++;
        }
        if (in.fd[1] >= 0) {
            fds[n] = {in.fd[1], POLLOUT, 0};
            in_i = n++;
        }
        if (n == 0) break;
        if (::poll(fds.data(), n, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        auto drain = [&](int idx, Pipe& p, std::string& dst) {
            if (idx < 0 || !(fds[idx].revents & (POLLIN | POLLHUP | POLLERR))) return;
            ssize_t r = ::read(p.fd[0], buf.data(), buf.size());
            if (r > 0)
                dst.append(buf.data(), static_cast<std::size_t>(r));
            else if (r == 0 || errno != EINTR)
                p.close_end(0);
        };
        drain(out_i, out, result.stdout_text);
        drain(err_i, err, result.stderr_text);
        if (in_i >= 0 && (fds[in_i].revents & (POLLOUT | POLLERR | POLLHUP))) {
            sigset_t block, old;
            sigemptyset(&block);
            sigaddset(&block, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &block, &old);
            ssize_t w = ::write(in.fd[1], stdin_text.data() + written, stdin_text.size() - written);
            if (w < 0 && errno == EPIPE) {
                timespec zero{};
                sigtimedwait(&block, nullptr, &zero);  // swallow the pending SIGPIPE
            }
            pthread_sigmask(SIG_SETMASK, &old, nullptr);
            if (w > 0) written += static_cast<std::size_t>(w);
            if (w < 0 && errno != EAGAIN && errno != EINTR) in.close_end(1);
            if (written >= stdin_text.size()) in.close_end(1);
        }
    }
    // Wait for the end without reaping: until it is untracked, the pid cannot be recycled under
    // the group or the crash handler's table.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {}
    untrack_child(pid);
    if (group) group->remove(pid);
    result.exit_code = wait_child(pid, result.term_signal);
    return result;
}

Status spawn_detached(const std::vector<std::string>& argv) {
    if (argv.empty()) return fail("No program to run");
    auto args = c_argv(argv);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = ::posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return fail(fmt::format("Cannot start {}: {}", argv[0], std::strerror(rc)));
    std::thread([pid] {
        prepare_current_thread("child-reaper");
        int sig = 0;
        wait_child(pid, sig);
    }).detach();
    return ok();
}

Status open_url(const std::string& url) {
    if (url.empty()) return fail("Empty address");
    // "--" is not understood by xdg-open; refuse option-like arguments instead.
    if (url.front() == '-') return fail(fmt::format("Refusing to open {}", url));
    return spawn_detached({"xdg-open", url});
}

std::optional<std::chrono::system_clock::time_point> this_process_start() {
    // Field 22 of the process's stat line, in clock ticks since boot; the name before it may hold
    // spaces and brackets, so fields are counted after its last ')'.
    std::ifstream stat_line("/proc/self/stat");
    std::string line;
    if (!std::getline(stat_line, line)) return std::nullopt;
    const auto close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {}
    unsigned long long ticks = 0;
    if (std::from_chars(field.data(), field.data() + field.size(), ticks).ec != std::errc()) return std::nullopt;
    std::ifstream system_stat("/proc/stat");
    long long boot = -1;
    for (std::string l; std::getline(system_stat, l);)
        if (l.starts_with("btime ")) std::from_chars(l.data() + 6, l.data() + l.size(), boot);
    const long per_second = ::sysconf(_SC_CLK_TCK);
    if (boot < 0 || per_second <= 0) return std::nullopt;
    const auto since_boot = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(static_cast<double>(ticks) / static_cast<double>(per_second)));
    return std::chrono::system_clock::from_time_t(static_cast<std::time_t>(boot)) + since_boot;
}

}  // namespace corvanta::platform
