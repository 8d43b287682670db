#include "platform/launch/termination_signals.h"

#include <QSocketNotifier>

#include <atomic>

namespace quorvenex {

namespace {

// The write end of the pipe of the installed instance, for the signal handler.
std::atomic<int> g_write_fd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free fd");

extern "C" void OnTerminationSignal(int signal_number) {
  SelfPipe::Notify(g_write_fd.load(), static_cast<unsigned char>(signal_number));
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
  if (!pipe_.Open()) return;
  g_write_fd.store(pipe_.write_fd());
  notifier_ = new QSocketNotifier(pipe_.read_fd(), QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::ReadPipe);

  struct sigaction action = {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND makes each handler one-shot: the second signal of a kind ends the process.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (size_t i = 0; i < kHandledCount; ++i) ::sigaction(kHandled[i], &action, &previous_[i]);
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (size_t i = 0; i < kIgnoredCount; ++i) {
    ::sigaction(kIgnored[i], &ignore, &previous_ignored_[i]);
  }
}

TerminationSignals::~TerminationSignals() {
  if (!Installed()) return;
  for (size_t i = 0; i < kHandledCount; ++i) ::sigaction(kHandled[i], &previous_[i], nullptr);
  for (size_t i = 0; i < kIgnoredCount; ++i) {
    ::sigaction(kIgnored[i], &previous_ignored_[i], nullptr);
  }
  g_write_fd.store(-1);
  delete notifier_;
}

void TerminationSignals::ReadPipe() {
  for (const char byte : pipe_.Drain()) Q_EMIT Received(static_cast<unsigned char>(byte));
}

}  // namespace quorvenex
