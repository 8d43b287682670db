#include "window_test_support.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

namespace quorvenex::testing {

namespace {

constexpr int kPollMs = 10;
constexpr int kGiveUpPolls = 500;  // five seconds

}  // namespace

QTreeWidget* List(QWidget* window) {
  return window->findChild<QTreeWidget*>(QStringLiteral("ListView1"), Qt::FindDirectChildrenOnly);
}

QStringList Rows(QWidget* window) {
  QStringList rows;
  QTreeWidget* list = List(window);
  for (int i = 0; i < list->topLevelItemCount(); ++i) rows.append(list->topLevelItem(i)->text(0));
  return rows;
}

void Click(QWidget* window, const char* button) {
  window->findChild<QPushButton*>(QString::fromLatin1(button), Qt::FindDirectChildrenOnly)->click();
}

void SelectRow(QWidget* window, int row) {
  QTreeWidget* list = List(window);
  list->setCurrentItem(list->topLevelItem(row));
}

bool ShowActive(QWidget* window) {
  window->show();
  QApplication::setActiveWindow(window);
  return QTest::qWaitForWindowActive(window);
}

void WhenModalShows(QObject* context, std::function<QWidget*(QWidget* modal)> match,
                    std::function<void(QWidget*)> act) {
  auto* timer = new QTimer(context);
  auto polls = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, context, [=] {
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* matched = modal != nullptr && modal->isVisible() ? match(modal) : nullptr;
    if (matched != nullptr) {
      timer->deleteLater();
      act(matched);
      if (matched->isVisible()) matched->close();
    } else if (++*polls > kGiveUpPolls) {
      timer->deleteLater();
      if (modal != nullptr) modal->close();
    }
  });
  timer->start(kPollMs);
}

QStringList ClosingModals(const std::function<void()>& action) {
  QStringList opened;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      opened.append(QString::fromLatin1(modal->metaObject()->className()));
      modal->close();
    }
  });
  closer.start(kPollMs);
  action();
  return opened;
}

}  // namespace quorvenex::testing
