#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace quorvenex {

class ViewerInstance;

// Keeps the main window one per user and display, as the help viewer is kept one: the first
// program to open the window listens; one started while it runs asks it to raise its window
// and ends without opening its own.
class WindowInstance : public QObject {
  Q_OBJECT

 public:
  explicit WindowInstance(QObject* parent = nullptr);
  ~WindowInstance() override;

  // True when a window was open already and has been asked to come up; the caller then ends.
  // False when this program is the one that shows the window.
  bool HandOver();

  // From now on a program started later raises `window`: shown, not minimized, on top and
  // active.
  void RaiseOnRequest(QWidget* window);

 private:
  ViewerInstance* instance_ = nullptr;
  QPointer<QWidget> window_;
};

}  // namespace quorvenex
