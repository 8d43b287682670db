#include "wiring/window_lifetime.h"

#include <QGuiApplication>

#include "platform/launch/termination_signals.h"
#include "ui/quorvenex.h"

namespace quorvenex {

WindowLifetime::WindowLifetime(Quorvenex& window)
    : termination_(std::make_unique<TerminationSignals>()) {
  // Each request closes the window through the event loop, so the shutdown sequence saves
  // the list; the connections end with the window or with this object.
  QObject::connect(termination_.get(), &TerminationSignals::Received, &window,
                   &Quorvenex::CloseOnRequest);
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, &window, &Quorvenex::CloseOnRequest);
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, &window, &Quorvenex::close);
}

WindowLifetime::~WindowLifetime() = default;

}  // namespace quorvenex
