#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace quorvenex {

// What the desktop is told about one program being started.
struct LaunchInfo {
  QString executable;  // the file that runs
  QString name;        // shown while it starts: a desktop entry's Name, else the file's name
  QString icon;        // a desktop entry's Icon; empty for none
  QString wm_class;    // a desktop entry's StartupWMClass; empty for none
  bool notify = true;  // false when a desktop entry says its program breaks with the feedback
};

// Start-up feedback from the desktop, so that a started program's window may take the
// focus: the window process announces each start on its display; command-line mode hands on
// the token it was started with. process_launcher::Start calls Announce, starts the process,
// then calls Finish, all on one thread.
class LaunchFeedback {
 public:
  virtual ~LaunchFeedback() = default;

  // Announces, just before the process is created, that `info` is being started. Returns the
  // environment entries ("NAME=value") the new program gets on top of ours, replacing
  // variables of the same name; empty when there is nothing to hand on.
  virtual QList<QByteArray> Announce(const LaunchInfo& info) = 0;

  // Says how the start announced last ended; `started` false withdraws the announcement.
  virtual void Finish(bool started) = 0;
};

}  // namespace quorvenex
