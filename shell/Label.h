// SPDX-License-Identifier: MIT
#pragma once
// One line of plain text that sizes itself to its caption.

#include <QFont>
#include <QLabel>
#include <QString>
#include <QTextLayout>
#include <memory>
#include <string>

// A label sizes itself to its caption however the caption is set (SetCaption,
// QLabel::setText or setNum through any pointer, the "text" property), and
// again when its font or its style changes, so that a style sheet's font
// never clips it. It lays the caption out once: the same layout gives the
// size and, where that paints exactly what QLabel paints, the text.
class TLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TLabel(QWidget* Parent = nullptr);

  std::string Caption() const;
  // A different caption is shown and the label sizes itself to it at once;
  // the same caption again changes nothing.
  void SetCaption(const std::string& Value);
  // Sizes the label to its caption on one line, plus one pixel each way.
  void AdjustSize();

 protected:
  void changeEvent(QEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void paintEvent(QPaintEvent* Event) override;

 private:
  friend class TLabelSizing;
  // The size last given was for another caption or font.
  bool SizeIsStale() const;
  // The caption laid out on one line in the label's font, if it is text
  // that QLabel would lay out the same way (else QLabel does it all).
  const QTextLayout* CaptionLayout();
  // Whether QLabel would paint a plain line as nothing but its laid-out
  // line in the palette's pen: no style sheet styles the label.
  bool PaintsPlainLine() const;

  QString SizedText_;  // the caption and font the size was made for
  QFont SizedFont_;
  bool Sized_ = false;
  std::unique_ptr<QTextLayout> Layout_;  // null until needed; for LaidOutText_ and LaidOutFont_
  QString LaidOutText_;
  QFont LaidOutFont_;
};

// Keeps the labels of Parent sized to their captions at once, whichever way
// their text changes (a widget's text change reaches its parent's layout
// synchronously, and nothing else does). Parent must not have a layout of
// its own; this one places nothing.
void SizeLabelsToTheirCaptions(QWidget* Parent);
