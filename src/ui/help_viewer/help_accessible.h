#pragma once

#include <QAccessibleWidget>
#include <QList>
#include <QPair>

class QTextBrowser;

namespace quorvenex {

// How assistive technology sees the help's document: a read-only document whose text is
// read through the text interface and whose links are its children, each a link named by its
// text that can be followed. The link that Tab reaches takes the focus.
class HelpAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit HelpAccessible(QTextBrowser* browser);
  ~HelpAccessible() override;

  // For QAccessible::installFactory: the interface of a help browser (object name
  // "HelpText"), none for any other object.
  static QAccessibleInterface* Create(const QString& class_name, QObject* object);

  // Tells assistive technology that the link Tab selected has the focus.
  static void AnnounceLink(QTextBrowser* browser);

  QAccessible::State state() const override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* focusChild() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  void selection(int index, int* start, int* end) const override;
  int selectionCount() const override;
  void addSelection(int start, int end) override;
  void removeSelection(int index) override;
  void setSelection(int index, int start, int end) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int start, int end) const override;
  using QAccessibleWidget::text;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int start, int end) override;
  QString attributes(int offset, int* start, int* end) const override;

  QTextBrowser* Browser() const;
  // Each link's range in the document, in order.
  const QList<QPair<int, int>>& Links() const;

 private:
  void Refresh() const;

  mutable QList<QPair<int, int>> links_;
  mutable QList<QAccessible::Id> link_ids_;
  mutable int revision_ = -1;
};

}  // namespace quorvenex
