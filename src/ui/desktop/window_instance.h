#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace quorvenex {

class ViewerInstance;

// Keeps the main window one per user and display, as the help viewer is kept one: the first
// program to open the window listens; one started while it runs asks it to raise its window
// and ends without opening its own once the window has come up. A window that has begun to
// close answers no request, so a program started then opens its own.
class WindowInstance : public QObject {
  Q_OBJECT

 public:
  explicit WindowInstance(QObject* parent = nullptr);
  ~WindowInstance() override;

  // True when a window was open already and has come up on request; the caller then ends.
  // False when this program is the one that shows the window.
  bool HandOver();

  // From now on a program started later raises `window`: shown, not minimized, on top and
  // active; until `window` begins to close, from when no program started later is answered.
  void RaiseOnRequest(QWidget* window);

 private:
  ViewerInstance* instance_ = nullptr;
  QPointer<QWidget> window_;
};

}  // namespace quorvenex
