#include "platform/launch/inherited_launch_tokens.h"

#include <QtGlobal>

#include <utility>

namespace quorvenex {

namespace {

constexpr const char* kTokenVariables[] = {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"};

// Process-wide, as the environment is.
QList<QByteArray>& Kept() {
  static QList<QByteArray> kept;
  return kept;
}

}  // namespace

void InheritedLaunchTokens::TakeFromEnvironment() {
  for (const char* name : kTokenVariables) {
    if (!qEnvironmentVariableIsSet(name)) continue;
    const QByteArray value = qgetenv(name);
    qunsetenv(name);
    if (value.isEmpty()) continue;
    QList<QByteArray>& kept = Kept();
    const QByteArray prefix = QByteArray(name) + '=';
    kept.removeIf([&prefix](const QByteArray& old) { return old.startsWith(prefix); });
    kept.append(prefix + value);
  }
}

QList<QByteArray> InheritedLaunchTokens::Announce(const LaunchInfo& info) {
  // A program whose entry says it breaks with start-up feedback never completes the id.
  handed_ = hand_on_ && info.notify;
  return handed_ ? Kept() : QList<QByteArray>();
}

void InheritedLaunchTokens::Finish(bool started) {
  if (!std::exchange(handed_, false) || !started) return;
  Kept().clear();
  hand_on_ = false;
}

QList<QByteArray> InheritedLaunchTokens::TakeUnused() {
  TakeFromEnvironment();
  hand_on_ = false;
  return std::exchange(Kept(), {});
}

}  // namespace quorvenex
