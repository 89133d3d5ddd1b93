// TForm2 "License Agreement": the Qt widgets of AgreementFlow.
#pragma once
#include <QWidget>
#include <memory>

#include "front/form_views.h"
#include "ui/qt_views.h"

namespace Ui {
class TForm2;
}

namespace orvanel {

class AppContext;

class TForm2 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm2(AppContext& app);
  ~TForm2() override;

  Ui::TForm2& Controls() { return *ui_; }
  // A copy of the result still points into this form, so it must not be used after the form is
  // gone.
  const AgreementViews& Views() const { return views_; }

 private:
  // Must stay above the views: members are initialised in declaration order.
  std::unique_ptr<Ui::TForm2> ui_;
  QtWindowView window_;
  QtLabelView label1_, label2_, groupBox1_;
  QtTextBoxView richEdit1_;
  QtButtonView checkBox1_, button1_, button2_;
  AgreementViews views_;
};

}  // namespace orvanel
