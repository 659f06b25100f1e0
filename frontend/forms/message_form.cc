/*
 * Builds the fixed-size message window by hand: the constructor places an edit box and a close
 * button at fixed pixel positions and connects the button, SetTexts fills the caption and text,
 * and ShowCentredOn places and shows it, so SetTexts before ShowCentredOn gives the new text on
 * first paint.
 */
#include "frontend/forms/message_form.h"

#include <QLineEdit>
#include <QPushButton>

namespace wgmq {

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form2"));
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  setFont(font);
  setFixedSize(234, 122);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setAccessibleName(QStringLiteral("メッセージ"));
  Edit1->setGeometry(8, 32, 217, 24);
  Button1 = new QPushButton(QStringLiteral("閉じる"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setAccessibleName(QStringLiteral("閉じる"));
  Button1->setGeometry(80, 76, 75, 25);
  connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
}

void TForm2::SetTexts(const QString& caption, const QString& text) {
  setWindowTitle(caption);
  Edit1->setText(text);
  // setText leaves the cursor at the end; moving it back makes a text longer than the 217-pixel
  // box show its beginning.
  Edit1->setCursorPosition(0);
}

void TForm2::ShowCentredOn(QWidget* owner) {
  const QPoint centre = owner->frameGeometry().center();
  // Uses the window's own fixed 234 by 122 size, so the dialog's centre meets the centre of the
  // owner's frame.
  move(centre.x() - width() / 2, centre.y() - height() / 2);
  show();
}

void TForm2::Button1Click() { close(); }

}  // namespace wgmq
