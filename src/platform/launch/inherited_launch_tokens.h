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

  // Makes the next Announce hand on the kept tokens, which are then no longer kept.
  void HandOnAtNextStart() { hand_on_ = true; }

  // The kept tokens as "NAME=value" entries when HandOnAtNextStart came first; else nothing.
  QList<QByteArray> Announce(const LaunchInfo& info) override;

  // Ends the hand-on: a token goes to the announced start or to none.
  void Finish(bool started) override;

 private:
  bool hand_on_ = false;
};

}  // namespace quorvenex
