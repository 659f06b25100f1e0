// TForm2: the small window of the hidden message, created hidden with the
// main window: an edit box and a button "閉じる", its caption and text set
// from outside.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace wgmq {

class TForm2 : public QDialog {
  Q_OBJECT

 public:
  explicit TForm2(QWidget* parent = nullptr);

  void SetTexts(const QString& caption, const QString& text);
  // Shows the window without making it modal, centred on `owner`.
  void ShowCentredOn(QWidget* owner);
  void Button1Click();

  QLineEdit* Edit1 = nullptr;
  QPushButton* Button1 = nullptr;
};

}  // namespace wgmq
