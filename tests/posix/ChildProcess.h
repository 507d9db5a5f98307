#pragma once
#include <cerrno>
#include <functional>
#include <string>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// Runs `body` in a forked child, which gets `seconds` of wall time (a call that blocks
// for ever ends it through SIGALRM instead of hanging the test run). Returns the child's
// exit code (body's result), or 128 + the signal that ended it. What the child writes to
// standard error goes to `errorText` when given.
inline int runInChild(const std::function<int()>& body, unsigned seconds = 10,
                      std::string* errorText = nullptr) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return -1;
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        ::close(pipeFds[0]);
        ::dup2(pipeFds[1], STDERR_FILENO);
        ::alarm(seconds);
        ::_exit(body());
    }
    ::close(pipeFds[1]);
    std::string text;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, size_t(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (errorText) *errorText = text;
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

// For tests of files another user owns: as root, the child takes the identity of the
// unprivileged user `nobody` (whom a mode 0600 file of root's does not admit).
constexpr uid_t NobodyId = 65534;
inline bool becomeNobodyIfRoot() {
    if (::geteuid() != 0) return true;
    return ::setgid(NobodyId) == 0 && ::setuid(NobodyId) == 0;
}

// Why a test of another user's files cannot run here, or empty when it can: as root
// without the right to change the user, a child stays root, whom permissions do not bind.
inline std::string whyNoOtherUser() {
    if (::geteuid() != 0) return {};
    if (runInChild([] { return becomeNobodyIfRoot() ? 0 : 1; }) == 0) return {};
    return "running as root, and a child cannot become the user nobody (no CAP_SETUID)";
}
