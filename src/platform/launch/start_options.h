#pragma once

#include <QString>
#include <QStringList>

#include <utility>

#include "platform/launch/launch_feedback.h"

namespace quorvenex {

// What to start and how, in the shape of folly::Subprocess::Options: by default argv[0] runs
// in our working folder and nobody is told; each setter returns the options, so that a start
// reads as one expression:
//   process_launcher::Start(StartOptions({viewer, help_path}).Feedback(feedback));
struct StartOptions {
  explicit StartOptions(QStringList argv_in = {}) : argv(std::move(argv_in)) {}

  // The file to run, when it is not argv[0] (a program found in PATH keeps its name there).
  StartOptions& Executable(QString file) {
    executable = std::move(file);
    return *this;
  }
  // The folder the program starts in.
  StartOptions& Chdir(QString folder) {
    working_folder = std::move(folder);
    return *this;
  }
  // Announces the start to the desktop, which may add to the program's environment.
  StartOptions& Feedback(LaunchFeedback* start_feedback) {
    feedback = start_feedback;
    return *this;
  }
  // What the feedback tells the desktop; the file that runs and its name are filled in when
  // left empty.
  StartOptions& Describe(LaunchInfo description) {
    info = std::move(description);
    return *this;
  }

  // The file that runs: `executable`, or argv[0].
  QString File() const { return executable.isEmpty() ? argv.value(0) : executable; }

  QStringList argv;  // argv[0] included
  QString executable;
  QString working_folder;  // empty: ours
  LaunchFeedback* feedback = nullptr;
  LaunchInfo info;
};

// One start a command line stands for, worked out before anything runs.
struct PlannedStart {
  QString error;  // why it cannot be started; empty when it can be tried
  StartOptions options;
};

}  // namespace quorvenex
