#pragma once

#include <QPointer>
#include <QSocketNotifier>

#include <sys/types.h>

#include <unordered_set>

#include "platform/launch/self_pipe.h"

namespace quorvenex {

// Reaps the processes this program started, while it runs, so that none stays a zombie,
// without taking the exit status of any child someone else started (a QProcess, say).
// One per process, since SIGCHLD is process-wide; all calls on the thread that starts
// programs.
class ChildReaper {
 public:
  static ChildReaper& Instance();

  ChildReaper(const ChildReaper&) = delete;
  ChildReaper& operator=(const ChildReaper&) = delete;

  // Installs, once, a SIGCHLD handler (chaining any earlier one) that wakes the reaper
  // through a self-pipe. Call before starting a child, so that its end cannot go unnoticed.
  // Does nothing while there is no QCoreApplication (no event loop could watch the pipe; a
  // later call installs it) or when the system reaps children itself (SIGCHLD ignored or
  // SA_NOCLDWAIT).
  void Prepare();

  // For a process that never asks for its children's exit status (command-line mode): the
  // system reaps each child as it ends, in the child's own exit, so this process spends
  // nothing on it and tracks nothing. Children still start with default signal handling.
  void LetSystemReap();

  // Records `pid` as ours, reaps whichever of ours have already ended, and, when a Qt event
  // loop can run on this thread, makes sure the pipe is watched so that later ends are
  // reaped as they happen.
  void Track(pid_t pid);

  // Reaps those of our children that have ended, cheaply: it looks at ended children in the
  // system's order and stops at the first that is not ours, leaving its status alone.
  // Returns true when it stopped at such a foreign child.
  bool ReapFinished();

  // Reaps every one of our children that has ended, also when another's ended child hides
  // them from ReapFinished; only then does it cost one call per tracked child.
  void ReapAllFinished();

  // Watches the self-pipe with a QSocketNotifier on the running thread's event loop, which
  // calls ReapAllFinished as children end. Needs a QCoreApplication; harmless to repeat.
  void AttachToEventLoop();

 private:
  ChildReaper() = default;
  // Drains the self-pipe and reaps; called when SIGCHLD arrived.
  void OnSignal();
  void Forget(pid_t pid) { tracked_.erase(pid); }

  std::unordered_set<pid_t> tracked_;
  bool prepared_ = false;
  bool system_reaps_ = false;
  bool handler_installed_ = false;
  SelfPipe pipe_;
  QPointer<QSocketNotifier> notifier_;
};

}  // namespace quorvenex
