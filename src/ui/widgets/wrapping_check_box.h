#pragma once

#include <QCheckBox>
#include <QRect>
#include <QString>

namespace quorvenex {

// A check box whose text wraps onto further lines where it does not fit beside the
// indicator, as check box texts do on other desktops; the indicator stays centred on the
// height. The mnemonic, a click on the text and the focus frame work as on a QCheckBox.
class WrappingCheckBox : public QCheckBox {
  Q_OBJECT

 public:
  explicit WrappingCheckBox(const QString& text, QWidget* parent = nullptr);

  // Where the text is drawn: beside the indicator, the full height of the box.
  QRect TextRect() const;

  // Whether the wrapped text fits TextRect() at the current font.
  bool TextFits() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  // The whole box toggles, text included.
  bool hitButton(const QPoint& pos) const override;

 private:
  int TextFlags() const;
};

}  // namespace quorvenex
