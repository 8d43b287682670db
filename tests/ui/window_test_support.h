#pragma once

#include <QApplication>
#include <QStringList>

#include <functional>

class QObject;
class QTreeWidget;
class QWidget;

// What the window tests do with the main window and the Edit Batch dialog: find their
// controls by name, read and select rows, and answer modal windows without hanging.
namespace quorvenex::testing {

// The list, ListView1, of `window` itself (not of a dialog it owns).
QTreeWidget* List(QWidget* window);

// The text of every row of that list, top row first.
QStringList Rows(QWidget* window);

// Clicks `window`'s push button named `button`.
void Click(QWidget* window, const char* button);

// Makes `row` the current row of `window`'s list, which also selects it.
void SelectRow(QWidget* window, int row);

// Shows and activates `window`, so that focus, shortcuts and in-place editing work as on
// screen. False when it did not become active.
bool ShowActive(QWidget* window);

// Calls `act` with the modal window that `match` picks (nullptr for none yet) once one is up,
// polling every 10 ms while the event loop runs, as when a handler is inside exec(). A window
// that `act` leaves up is closed, and so is any modal window when none matched within five
// seconds, so that the test fails instead of hanging. The poll ends with `context`.
void WhenModalShows(QObject* context, std::function<QWidget*(QWidget* modal)> match,
                    std::function<void(QWidget*)> act);

// WhenModalShows for the first modal window of type T.
template <typename T>
void WhenModalShows(QObject* context, std::function<void(T*)> act) {
  WhenModalShows(
      context, [](QWidget* modal) -> QWidget* { return qobject_cast<T*>(modal); },
      [act](QWidget* modal) { act(static_cast<T*>(modal)); });
}

// Runs `action` while every modal window that opens is recorded by class name and closed, so
// that one opened by mistake cannot hang the test.
QStringList ClosingModals(const std::function<void()>& action);

}  // namespace quorvenex::testing
