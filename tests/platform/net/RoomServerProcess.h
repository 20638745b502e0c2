// The real room server (server/, on Node) for integration tests: started on a free loopback port,
// its output kept for the test to read, stopped with the test. Tests skip when Node or the
// server's packages are missing.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

// Declared by hand because the standard headers need not do so; it lets the child inherit the
// environment of the test.
extern char** environ;

namespace vm::net::test {

// The macro has to be defined by the build as the root of the source tree.
inline std::filesystem::path SourceDir() { return VELMORA_SOURCE_DIR; }

/// A program on PATH, or empty.
inline std::string FindProgram(const std::string& name) {
    // An unset PATH is treated as an empty one, which still gives one pass of the loop below and
    // so a look in the current directory.
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    std::size_t start = 0;
    // Less or equal, so that an empty entry at the end counts: for "/bin:" the second pass starts
    // at 5, the length of the text.
    while (start <= dirs.size()) {
        const std::size_t end = dirs.find(':', start);
        const std::string dir =
            dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // By Unix convention an empty PATH entry stands for the current directory.
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

/// Why the real server cannot run here, or nullopt when it can.
inline std::optional<std::string> RoomServerUnavailable() {
    if (FindProgram("node").empty()) return "node is not installed: the room server cannot run";
    if (!std::filesystem::exists(SourceDir() / "server" / "node_modules" / "colyseus"))
        return "the room server's packages are not installed (scripts/setup installs them)";
    return std::nullopt;
}

/// A child process with its standard output read line by line into `output`.
class ChildProcess {
public:
    // Both lists are taken by value because posix_spawnp wants writable char pointers, which point
    // into these strings until the call returns.
    ChildProcess(std::vector<std::string> argv, std::vector<std::string> extraEnv = {}) {
        int fds[2];
        // Without a pipe pid_ stays -1, so started() is false and the destructor has nothing to
        // stop, join or close.
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // These actions run in the child in the order added: the write end must become standard
        // output before the original descriptors are closed.
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        std::vector<char*> args;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        for (std::string& e : extraEnv) env.push_back(e);
        // Pointers are collected only once env is complete, since a growing vector moves its
        // strings and would leave earlier pointers dangling.
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const int rc = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
        // The parent closes its copy of the write end next. If it stayed open, the reader would
        // never see the end of the output after the child exits.
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            ::close(fds[0]);
            // A failed spawn leaves the pid unspecified, and the other methods rely on -1 for "no
            // child".
            pid_ = -1;
            return;
        }
        fd_ = fds[0];
        // The thread keeps a pointer to this object, which therefore must stay in place; copying
        // is deleted below.
        reader_ = std::thread([this] {
            char buf[4096];
            for (;;) {
                // Reads without the lock, so output() is not held up while the child is silent.
                // The lock is taken just for the append.
                const ssize_t n = ::read(fd_, buf, sizeof buf);
                if (n <= 0) break;
                std::lock_guard lock(mutex_);
                output_.append(buf, static_cast<std::size_t>(n));
            }
        });
    }
    ~ChildProcess() {
        // The order matters: stopping the child ends its output, which lets the reader leave its
        // loop and be joined, and only then may the descriptor it reads from be closed.
        Stop();
        if (reader_.joinable()) reader_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Stays true after the child has exited.
    bool started() const { return pid_ > 0; }
    std::string output() const {
        std::lock_guard lock(mutex_);
        return output_;
    }
    /// Waits (bounded) until the output matches; the first group of the match, or nullopt.
    std::optional<std::string> WaitFor(const std::regex& pattern, double seconds) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
        while (std::chrono::steady_clock::now() < deadline) {
            std::smatch m;
            // A copy, because the match refers into the string while the reader may be appending
            // to the original. It holds all output so far, so a line printed before the call
            // matches too.
            const std::string out = output();
            if (std::regex_search(out, m, pattern)) return m.size() > 1 ? m[1].str() : m[0].str();
            if (Exited()) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }
    /// Waits (bounded) for the exit; its status, or nullopt while it still runs.
    std::optional<int> Wait(double seconds) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
        while (!Exited() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Tests the flag and not Exited(), which is also true when no child was started; in that
        // case there is no status to report.
        if (!exited_) return std::nullopt;
        // A death by signal becomes 128 plus its number, as shells report it: SIGTERM, 15, gives
        // 143.
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
    }
    void Stop() {
        // A child already reaped must not be signalled, as the system may have given its pid to
        // another process.
        if (pid_ <= 0 || Exited()) return;
        ::kill(pid_, SIGTERM);
        // Five seconds to shut down in good order, then a forced kill. The second wait collects
        // the status so that no zombie stays behind.
        if (!Wait(5)) {
            ::kill(pid_, SIGKILL);
            Wait(5);
        }
    }

private:
    bool Exited() {
        if (exited_ || pid_ <= 0) return true;
        // With WNOHANG this returns at once, with 0 while the child runs. Success reaps the child,
        // which can happen once, so exited_ remembers it and status_ keeps the result for Wait.
        if (::waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
        return exited_;
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    int status_ = 0;
    bool exited_ = false;
    std::thread reader_;
    // Guards output_, the data shared with the reader thread; mutable so that the const output()
    // can lock it.
    mutable std::mutex mutex_;
    std::string output_;
};

/// The room server on a free loopback port.
class RoomServerProcess {
public:
    RoomServerProcess()
        : child_({"node", (SourceDir() / "server" / "src" / "index.js").string(), "--port", "0", "--quiet"}) {
        if (!child_.started()) {
            why_ = "node could not be started";
            return;
        }
        // Port 0 lets the system choose, so the real port is known only from this line of output;
        // the digits are the first group. Waiting for it also ensures that the server is listening
        // before a test connects.
        auto port = child_.WaitFor(std::regex(R"(listening on http://127\.0\.0\.1:(\d+))"), 20);
        if (!port) {
            why_ = "the room server did not start: " + child_.output();
            return;
        }
        port_ = std::stoi(*port);
    }
    // Tells that the server came up, not that it is still alive.
    bool running() const { return port_ > 0; }
    int port() const { return port_; }
    const std::string& why() const { return why_; }
    std::string output() const { return child_.output(); }

private:
    ChildProcess child_;
    int port_ = 0;
    std::string why_;
};

}  // namespace vm::net::test
