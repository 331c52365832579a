#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace velunar::platform {
namespace {

using Clock = std::chrono::steady_clock;

// The spawn attributes and file actions of one start, freed on every path.
class SpawnSetup {
 public:
  explicit SpawnSetup(bool newSession) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attr_);
    // The child starts with default signal handling and nothing blocked, whatever the
    // GUI toolkit set up for itself.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr_, &none);
    posix_spawnattr_setsigdefault(&attr_, &all);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    // A program that outlives the request (a file manager, a browser) should not go
    // down with the terminal that started us.
    if (newSession) flags |= POSIX_SPAWN_SETSID;
    posix_spawnattr_setflags(&attr_, flags);
  }
  ~SpawnSetup() {
    posix_spawnattr_destroy(&attr_);
    posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  void RedirectStdout(int fd) { posix_spawn_file_actions_adddup2(&actions_, fd, STDOUT_FILENO); }

  // Returns the child's id, or -1 when it could not be started.
  pid_t Spawn(const std::vector<std::string>& argv) {
    if (argv.empty() || argv.front().empty()) return -1;
    // Descriptors the toolkit or a library opened without close-on-exec stay with us.
    posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], &actions_, &attr_, args.data(), environ) != 0) return -1;
    return pid;
  }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attr_;
};

void ReapInBackground(pid_t pid) {
  std::thread([pid] {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

// Waits for the child until `deadline`; its status when it ended by then.
std::optional<int> WaitUntil(pid_t pid, Clock::time_point deadline) {
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    // Someone else reaped it: its outcome is unknown, which counts as a failure.
    if (done < 0 && errno != EINTR) return -1;
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool Succeeded(int status) {
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int RemainingMs(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

bool StartProgram(const std::vector<std::string>& argv) {
  SpawnSetup setup(true);
  const pid_t pid = setup.Spawn(argv);
  if (pid < 0) return false;
  ReapInBackground(pid);
  return true;
}

bool StartProgramWatched(const std::vector<std::string>& argv, std::chrono::milliseconds grace) {
  SpawnSetup setup(true);
  const pid_t pid = setup.Spawn(argv);
  if (pid < 0) return false;
  const std::optional<int> status = WaitUntil(pid, Clock::now() + grace);
  if (status) return Succeeded(*status);
  ReapInBackground(pid);
  return true;
}

std::optional<std::string> RunForOutput(const std::vector<std::string>& argv,
                                        std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::nullopt;
  pid_t pid = -1;
  {
    SpawnSetup setup(false);
    setup.RedirectStdout(fds[1]);
    pid = setup.Spawn(argv);
  }
  ::close(fds[1]);
  std::string output;
  if (pid >= 0) {
    for (;;) {
      pollfd p{fds[0], POLLIN, 0};
      const int ready = ::poll(&p, 1, RemainingMs(deadline));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) break;
      char buffer[4096];
      const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      output.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(fds[0]);
  if (pid < 0) return std::nullopt;
  std::optional<int> status = WaitUntil(pid, deadline);
  if (!status) {
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return std::nullopt;
  }
  if (!Succeeded(*status)) return std::nullopt;
  return output;
}

}  // namespace velunar::platform
