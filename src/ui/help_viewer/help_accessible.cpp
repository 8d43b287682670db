/*
 * Presents a help browser to assistive technology as one document with a child for each link.
 * Create is the factory entry; the interface it returns answers text and selection queries
 * straight from the browser's document and text cursor. Link children come from a cached scan that
 * Refresh rebuilds when the document's revision has changed, so lookups by child go through it
 * first. A link counts as focused when the browser's selection covers exactly its range, which is
 * how focusChild, AnnounceLink and the link's own state agree on one answer.
 */
#include "ui/help_viewer/help_accessible.h"

#include <QPointer>
#include <QStringList>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace quorvenex {

namespace {

// One link of the document: named by its text, followed by its action.
class LinkAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  // The range is half-open, in document positions: `start` is the link's first character, `end`
  // the position just after its last.
  LinkAccessible(QTextBrowser* browser, int start, int end, QString href)
      : browser_(browser), start_(start), end_(end), href_(std::move(href)) {}

  bool isValid() const override { return browser_ != nullptr; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    return browser_ != nullptr ? browser_->window()->windowHandle() : nullptr;
  }
  // Asked for through the browser instead of stored, so the link holds no pointer to the
  // document's interface.
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(browser_);
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text type) const override {
    if (browser_ == nullptr || type != QAccessible::Name) return QString();
    QTextCursor cursor(browser_->document());
    cursor.setPosition(start_);
    cursor.setPosition(end_, QTextCursor::KeepAnchor);
    return cursor.selectedText();
  }
  void setText(QAccessible::Text, const QString&) override {}
  // Joins the cursor rectangles at both ends of the link. cursorRect answers in viewport
  // coordinates, while accessibility wants screen ones, hence the mapping.
  QRect rect() const override {
    if (browser_ == nullptr) return QRect();
    QTextCursor cursor(browser_->document());
    cursor.setPosition(start_);
    const QRect first = browser_->cursorRect(cursor);
    cursor.setPosition(end_);
    const QRect last = browser_->cursorRect(cursor);
    const QRect area = first.united(last);
    return QRect(browser_->viewport()->mapToGlobal(area.topLeft()), area.size());
  }
  QAccessible::Role role() const override { return QAccessible::Link; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.focusable = true;
    state.linked = true;
    if (browser_ != nullptr && browser_->hasFocus()) {
      const QTextCursor cursor = browser_->textCursor();
      // Tab in the browser selects the whole link it reaches, so an exact match of both ends marks
      // it; a selection of part of the link, or of more than it, does not.
      state.focused = cursor.selectionStart() == start_ && cursor.selectionEnd() == end_;
    }
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    // The cast matters: the action base lies at another address than the object itself, and a void
    // pointer cannot adjust for that later.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& name) override {
    if (name == pressAction() && browser_ != nullptr) {
      // Resolved against the page being shown, so a bare "#name" stays within the current file.
      browser_->setSource(browser_->source().resolved(QUrl(href_)));
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  int Start() const { return start_; }
  int End() const { return end_; }

 private:
  // Becomes null when the browser is destroyed; the methods that use the browser's contents test
  // it first.
  QPointer<QTextBrowser> browser_;
  int start_;
  int end_;
  QString href_;
};

}  // namespace

HelpAccessible::HelpAccessible(QTextBrowser* browser)
    : QAccessibleWidget(browser, QAccessible::Document) {}

HelpAccessible::~HelpAccessible() {
  // The links have no QObject whose end would remove them from Qt's registry, so they are deleted
  // here by id.
  for (const QAccessible::Id id : link_ids_) QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* HelpAccessible::Create(const QString&, QObject* object) {
  auto* browser = qobject_cast<QTextBrowser*>(object);
  // Null tells Qt that this factory has no interface for the object, leaving it to others.
  if (browser == nullptr || browser->objectName() != QLatin1String("HelpText")) return nullptr;
  return new HelpAccessible(browser);
}

void HelpAccessible::AnnounceLink(QTextBrowser* browser) {
  auto* document = dynamic_cast<HelpAccessible*>(QAccessible::queryAccessibleInterface(browser));
  if (document == nullptr) return;
  const QTextCursor cursor = browser->textCursor();
  // This reference stays good across the child() call below: that refreshes again, but the
  // revision is unchanged, so the list is not rebuilt.
  const QList<QPair<int, int>>& links = document->Links();
  for (int i = 0; i < links.size(); ++i) {
    if (links[i].first != cursor.selectionStart() || links[i].second != cursor.selectionEnd()) {
      continue;
    }
    QAccessibleEvent focus(document->child(i), QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
    return;
  }
}

QTextBrowser* HelpAccessible::Browser() const { return static_cast<QTextBrowser*>(widget()); }

void HelpAccessible::Refresh() const {
  const QTextDocument* document = Browser()->document();
  // `revision_` starts at -1, so the first call scans the document even if it was never edited.
  if (document->revision() == revision_) return;
  revision_ = document->revision();
  // Ranges from the old text no longer apply, so the old interfaces go before new ones are
  // registered; a link pointer obtained earlier must not be kept across a change of the document.
  for (const QAccessible::Id id : link_ids_) QAccessible::deleteAccessibleInterface(id);
  link_ids_.clear();
  links_.clear();
  QStringList hrefs;
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QString href = fragment.charFormat().anchorHref();
      if (href.isEmpty()) continue;
      const int start = fragment.position();
      // Fragments at 10 to 14 and 14 to 17 with the same target become one link, 10 to 17. Links
      // in neighbouring paragraphs stay apart, because the paragraph separator takes up a position
      // between them.
      const int end = start + fragment.length();
      // A link set in more than one style is one link.
      if (!links_.isEmpty() && links_.last().second == start && hrefs.last() == href) {
        links_.last().second = end;
      } else {
        links_.append({start, end});
        hrefs.append(href);
      }
    }
  }
  for (int i = 0; i < links_.size(); ++i) {
    // Registration hands the object to Qt, which keeps it until its id is deleted. Ids are
    // appended in the order of `links_`, so one index serves both lists.
    link_ids_.append(QAccessible::registerAccessibleInterface(
        new LinkAccessible(Browser(), links_[i].first, links_[i].second, hrefs[i])));
  }
}

const QList<QPair<int, int>>& HelpAccessible::Links() const {
  Refresh();
  return links_;
}

QAccessible::State HelpAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.readOnly = true;
  state.multiLine = true;
  state.selectableText = true;
  return state;
}

int HelpAccessible::childCount() const { return static_cast<int>(Links().size()); }

QAccessibleInterface* HelpAccessible::child(int index) const {
  Refresh();
  if (index < 0 || index >= link_ids_.size()) return nullptr;
  return QAccessible::accessibleInterface(link_ids_[index]);
}

int HelpAccessible::indexOfChild(const QAccessibleInterface* child) const {
  Refresh();
  for (int i = 0; i < link_ids_.size(); ++i) {
    if (QAccessible::accessibleInterface(link_ids_[i]) == child) return i;
  }
  return -1;
}

QAccessibleInterface* HelpAccessible::focusChild() const {
  const QTextCursor cursor = Browser()->textCursor();
  const QList<QPair<int, int>>& links = Links();
  for (int i = 0; i < links.size(); ++i) {
    if (links[i].first == cursor.selectionStart() && links[i].second == cursor.selectionEnd()) {
      return child(i);
    }
  }
  return nullptr;
}

void* HelpAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

void HelpAccessible::selection(int index, int* start, int* end) const {
  const QTextCursor cursor = Browser()->textCursor();
  *start = *end = 0;
  // The browser has a single selection, so only index 0 can have one; otherwise both ends are left
  // at 0.
  if (index == 0 && cursor.hasSelection()) {
    *start = cursor.selectionStart();
    *end = cursor.selectionEnd();
  }
}

int HelpAccessible::selectionCount() const { return Browser()->textCursor().hasSelection(); }

// Replaces the current selection, as there can be only one.
void HelpAccessible::addSelection(int start, int end) { setSelection(0, start, end); }

void HelpAccessible::removeSelection(int) {
  QTextCursor cursor = Browser()->textCursor();
  // Drops the selection but leaves the cursor where it stood.
  cursor.clearSelection();
  Browser()->setTextCursor(cursor);
}

void HelpAccessible::setSelection(int, int start, int end) {
  QTextCursor cursor = Browser()->textCursor();
  // The anchor goes to `start` and the cursor to `end`, so cursorPosition answers `end`
  // afterwards.
  cursor.setPosition(start);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  Browser()->setTextCursor(cursor);
}

int HelpAccessible::cursorPosition() const { return Browser()->textCursor().position(); }

void HelpAccessible::setCursorPosition(int position) {
  QTextCursor cursor = Browser()->textCursor();
  // Moves the anchor along, which also clears a selection.
  cursor.setPosition(position);
  Browser()->setTextCursor(cursor);
}

QString HelpAccessible::text(int start, int end) const {
  QTextCursor cursor(Browser()->document());
  // Offsets out of range are clamped, since a cursor refuses a position outside the document. This
  // works on a cursor of its own, so the reader's selection is not disturbed.
  cursor.setPosition(std::clamp(start, 0, characterCount()));
  cursor.setPosition(std::clamp(end, 0, characterCount()), QTextCursor::KeepAnchor);
  // Qt marks paragraph ends in selected text with U+2029; callers get a newline, still one
  // character, so offsets keep matching.
  return cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

int HelpAccessible::characterCount() const {
  // Qt counts the final paragraph separator too: "abc" counts as 4 there and 3 here, an empty
  // document as 0.
  return std::max(0, Browser()->document()->characterCount() - 1);
}

QRect HelpAccessible::characterRect(int offset) const {
  QTextCursor cursor(Browser()->document());
  cursor.setPosition(std::clamp(offset, 0, characterCount()));
  const QRect area = Browser()->cursorRect(cursor);
  return QRect(Browser()->viewport()->mapToGlobal(area.topLeft()), area.size());
}

int HelpAccessible::offsetAtPoint(const QPoint& point) const {
  // The reverse of characterRect's mapping: from the screen to the viewport, then to the nearest
  // cursor position.
  return Browser()->cursorForPosition(Browser()->viewport()->mapFromGlobal(point)).position();
}

void HelpAccessible::scrollToSubstring(int start, int end) {
  // Scrolling follows the text cursor, so the range is selected first; the reader's earlier
  // selection is replaced.
  setSelection(0, start, end);
  Browser()->ensureCursorVisible();
}

QString HelpAccessible::attributes(int offset, int* start, int* end) const {
  *start = *end = offset;
  return QString();
}

}  // namespace quorvenex
