#include "platform/launch/child_reaper.h"

#include <QCoreApplication>
#include <QThread>

#include <errno.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <vector>

namespace quorvenex {

namespace {

// The pipe's write end, for the handler; set before the handler is installed.
std::atomic<int> g_wake_fd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free fd");
struct sigaction g_previous {};

void OnChildSignal(int signal_number, siginfo_t* info, void* context) {
  SelfPipe::Notify(g_wake_fd.load(), 0);
  if (g_previous.sa_flags & SA_SIGINFO) {
    if (g_previous.sa_sigaction != nullptr) {
      g_previous.sa_sigaction(signal_number, info, context);
    }
  } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
    g_previous.sa_handler(signal_number);
  }
}

}  // namespace

ChildReaper& ChildReaper::Instance() {
  // Never destroyed: the signal handler outlives every static destructor.
  static ChildReaper* const reaper = new ChildReaper();
  return *reaper;
}

void ChildReaper::Prepare() {
  // The handler only wakes an event loop; without an application object there is none, and
  // each start reaps what has ended so far (command-line mode ends soon after its last).
  if (prepared_ || QCoreApplication::instance() == nullptr) return;
  prepared_ = true;

  struct sigaction current {};
  if (::sigaction(SIGCHLD, nullptr, &current) != 0) return;
  // The system reaps every child by itself: there is nothing to do, and installing a
  // handler would change that for everyone.
  const bool ignored = !(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN;
  if (ignored || (current.sa_flags & SA_NOCLDWAIT)) return;

  if (!pipe_.Open()) return;
  g_wake_fd.store(pipe_.write_fd());
  g_previous = current;

  struct sigaction action {};
  action.sa_sigaction = OnChildSignal;
  action.sa_mask = current.sa_mask;
  // Keep what the earlier handler asked of the system; interrupted calls restart.
  action.sa_flags = SA_SIGINFO | SA_RESTART | (current.sa_flags & (SA_NOCLDSTOP | SA_ONSTACK));
  if (::sigaction(SIGCHLD, &action, nullptr) != 0) {
    g_wake_fd.store(-1);
    pipe_.Close();
    return;
  }
  handler_installed_ = true;
}

void ChildReaper::LetSystemReap() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_NOCLDWAIT;
  system_reaps_ = ::sigaction(SIGCHLD, &action, nullptr) == 0;
}

void ChildReaper::Track(pid_t pid) {
  if (system_reaps_) return;
  tracked_.insert(pid);
  ReapFinished();
  if (notifier_.isNull() && handler_installed_) {
    const QCoreApplication* app = QCoreApplication::instance();
    if (app != nullptr && app->thread() == QThread::currentThread()) AttachToEventLoop();
  }
}

bool ChildReaper::ReapFinished() {
  while (!tracked_.empty()) {
    // Peek at an ended child without reaping it, so another's status stays where it is.
    siginfo_t info{};
    if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
      if (errno == EINTR) continue;
      return false;  // ECHILD: no children at all
    }
    if (info.si_pid == 0) return false;  // none has ended
    const pid_t pid = info.si_pid;
    if (tracked_.count(pid) == 0) return true;  // not ours: leave it to its owner
    while (::waitpid(pid, nullptr, WNOHANG) < 0 && errno == EINTR) {
    }
    Forget(pid);
  }
  return false;
}

void ChildReaper::ReapAllFinished() {
  if (!ReapFinished() || tracked_.empty()) return;
  std::vector<pid_t> ended;
  for (const pid_t pid : tracked_) {
    pid_t result;
    do {
      result = ::waitpid(pid, nullptr, WNOHANG);
    } while (result < 0 && errno == EINTR);
    // Ended and reaped now, or no longer a child of ours (reaped by someone else).
    if (result == pid || (result < 0 && errno == ECHILD)) ended.push_back(pid);
  }
  for (const pid_t pid : ended) Forget(pid);
}

void ChildReaper::AttachToEventLoop() {
  Prepare();
  if (!handler_installed_ || !notifier_.isNull()) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  // Owned by the application object, so it goes when the event loop's owner goes.
  notifier_ = new QSocketNotifier(pipe_.read_fd(), QSocketNotifier::Read, app);
  QObject::connect(notifier_.data(), &QSocketNotifier::activated, app, [this] { OnSignal(); });
  // Children may have ended before the pipe was watched.
  ReapAllFinished();
}

void ChildReaper::OnSignal() {
  pipe_.Drain();
  ReapAllFinished();
}

}  // namespace quorvenex
