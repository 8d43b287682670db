#pragma once

#include <QObject>

#include <csignal>
#include <iterator>

#include "platform/launch/self_pipe.h"

class QSocketNotifier;

namespace quorvenex {

// Turns SIGTERM, SIGINT and SIGHUP into the Qt signal Received, delivered by the event loop
// (the handler only writes the signal's number to a self-pipe). Each handler is one-shot: a
// second signal of the same kind, while the first is still being handled, ends the process
// as if nothing were installed. One instance at a time; destroying it restores the
// dispositions found at construction.
class TerminationSignals : public QObject {
  Q_OBJECT

 public:
  explicit TerminationSignals(QObject* parent = nullptr);
  ~TerminationSignals() override;
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // Whether the handlers are installed (a pipe could be made).
  bool Installed() const { return notifier_ != nullptr; }

 Q_SIGNALS:
  void Received(int signal_number);

 private:
  void ReadPipe();

  static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
  static constexpr size_t kSignalCount = std::size(kSignals);
  SelfPipe pipe_;
  QSocketNotifier* notifier_ = nullptr;
  struct sigaction previous_[kSignalCount] = {};
};

}  // namespace quorvenex
