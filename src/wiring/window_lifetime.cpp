#include "wiring/window_lifetime.h"

#include <QGuiApplication>
#include <QSemaphore>
#include <QSessionManager>
#include <QThread>

#include <cstdio>
#include <memory>

#include "platform/launch/termination_signals.h"
#include "ui/desktop/qt_windowed_services.h"
#include "ui/quorvenex.h"

namespace quorvenex {

namespace {

WindowLifetime* g_instance = nullptr;

// How long a display loss reported from another thread waits for the window's thread to
// save: the process ends when the report returns.
constexpr int kSaveWaitMs = 5000;

// Whether Qt's `message` says that the display connection is gone.
bool SaysDisplayIsLost(const QString& message) {
  return message.startsWith(QLatin1String("The X11 connection broke")) ||
         message.startsWith(QLatin1String("The Wayland connection broke")) ||
         message.startsWith(QLatin1String("The Wayland connection experienced a fatal error"));
}

}  // namespace

WindowLifetime::WindowLifetime(Quorvenex& window, QtWindowedServices* windowed)
    : window_(window), windowed_(windowed), termination_(std::make_unique<TerminationSignals>()) {
  // Each request closes the window through the event loop, so the shutdown sequence saves
  // the list; the connections end with the window or with this object.
  QObject::connect(termination_.get(), &TerminationSignals::Received, &window,
                   &Quorvenex::CloseOnRequest);
  // The session manager asks the window to save for every checkpoint and every logout,
  // including one that is then cancelled: the window saves and stays. When the session
  // really ends, the manager tells Qt to quit, and the window closes on aboutToQuit below.
  // Qt would register "quorvenex -session ID" as the restart command, which the command line
  // does not take: the manager is told not to restart the window.
  const auto no_restart = [](QSessionManager& manager) {
    manager.setRestartHint(QSessionManager::RestartNever);
  };
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, &window,
                   [&window, no_restart](QSessionManager& manager) {
                     no_restart(manager);
                     window.SaveCheckpoint();
                   });
  QObject::connect(qApp, &QGuiApplication::saveStateRequest, &window, no_restart);
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, &window, &Quorvenex::close);
  previous_handler_ = qInstallMessageHandler(&WindowLifetime::HandleMessage);
  // Taking over from another instance, pass messages on where that one did.
  if (g_instance != nullptr) previous_handler_ = g_instance->previous_handler_;
  g_instance = this;
}

WindowLifetime::~WindowLifetime() {
  if (g_instance != this) return;
  qInstallMessageHandler(previous_handler_);
  g_instance = nullptr;
}

void WindowLifetime::HandleMessage(QtMsgType type, const QMessageLogContext& context,
                                   const QString& message) {
  WindowLifetime* self = g_instance;
  if (self != nullptr && self->previous_handler_ != nullptr) {
    self->previous_handler_(type, context, message);
  } else {
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
  }
  if (self != nullptr && type == QtWarningMsg && SaysDisplayIsLost(message)) self->DisplayLost();
}

void WindowLifetime::DisplayLost() {
  const auto save = [this] {
    if (windowed_ != nullptr) windowed_->SetDisplayLost();
    window_.UnloadWithoutDisplay();
  };
  if (QThread::currentThread() == window_.thread()) {
    save();
    return;
  }
  // Reported by the display's own thread: the window's thread saves, while this one waits.
  const auto saved = std::make_shared<QSemaphore>();
  QMetaObject::invokeMethod(
      &window_,
      [save, saved] {
        save();
        saved->release();
      },
      Qt::QueuedConnection);
  saved->tryAcquire(1, kSaveWaitMs);
}

}  // namespace quorvenex
