#pragma once

#include <QByteArray>
#include <QList>

#include "platform/launch/launch_feedback.h"

namespace quorvenex {

// The start-up tokens the desktop gave this process (DESKTOP_STARTUP_ID,
// XDG_ACTIVATION_TOKEN). Each is meant for one window, so no child may inherit it:
// TakeFromEnvironment moves them out of our environment before every start. As the feedback
// of command-line mode, which opens no display and so cannot make tokens of its own, it hands
// them to the one start announced as the last of the run: the program started last is the one
// the user should see in front, and a token used twice would let every program take the focus
// in turn.
class InheritedLaunchTokens : public LaunchFeedback {
 public:
  // Moves the tokens set in our environment into keeping, each replacing a kept one of the
  // same name. Costs two environment look-ups when none is set.
  static void TakeFromEnvironment();

  // Makes the next start that can take the kept tokens get them: the first announced with
  // LaunchInfo::notify true whose process is then created. They are kept until one is.
  void HandOnAtNextStart() { hand_on_ = true; }

  // The kept tokens as "NAME=value" entries when HandOnAtNextStart came first and `info`
  // says the program takes start-up feedback; else nothing.
  QList<QByteArray> Announce(const LaunchInfo& info) override;

  // Ends the hand-on when the announced start that got the tokens was made; a failed start
  // leaves them kept, for the next.
  void Finish(bool started) override;

  // The tokens no start has taken, also those still in our environment, which are then no
  // longer kept: the desktop waits for them until they are completed or time out.
  QList<QByteArray> TakeUnused();

 private:
  bool hand_on_ = false;
  bool handed_ = false;  // the start announced last got the kept tokens
};

}  // namespace quorvenex
