#pragma once

#include <QCheckBox>
#include <QRect>
#include <QString>

class QTextLayout;

namespace quorvenex {

// A check box whose text wraps onto further lines where it does not fit beside the
// indicator, as check box texts do on other desktops (inside a word too long for a line); the
// indicator stays centred on the height. The mnemonic, a click on the text and the focus frame work
// as on a QCheckBox.
class WrappingCheckBox : public QCheckBox {
  Q_OBJECT

 public:
  explicit WrappingCheckBox(const QString& text, QWidget* parent = nullptr);

  // Where the text is drawn: beside the indicator, the full height of the box.
  QRect TextRect() const;

  // Whether the wrapped text fits TextRect() at the current font.
  bool TextFits() const;

  // The box's height that shows the whole wrapped text at its width and current font.
  int HeightForText() const;

  // The box's width at which its longest word fits beside the indicator, so that the text
  // wraps only between words.
  int WidthForWords() const;

 protected:
  // The option's text holds the wrapped lines, one a line.
  void initStyleOption(QStyleOptionButton* option) const override;
  void paintEvent(QPaintEvent* event) override;
  // The whole box toggles, text included.
  bool hitButton(const QPoint& pos) const override;

 private:
  // The text as shown, without its mnemonic marks; `mnemonic`, when given, is set to the
  // place of the marked letter in it, or -1.
  QString ShownText(int* mnemonic) const;
  // Lays the text out in lines `width` wide, the mnemonic underlined where the style shows
  // mnemonics; returns the size it takes.
  QSize LayOutText(QTextLayout& layout, int width) const;
};

}  // namespace quorvenex
