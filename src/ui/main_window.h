// TForm1, the main window: the Qt widgets of MainWindowFlow.
#pragma once
#include <QMainWindow>
#include <memory>

#include "front/form_views.h"
#include "ui/qt_views.h"

namespace Ui {
class TForm1;
}

namespace orvanel {

class AppContext;
class MainWindowFlow;

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(AppContext& app);
  ~TForm1() override;

  Ui::TForm1& Controls() { return *ui_; }
  // The pointers inside lead to this form's members, so neither the reference nor a copy may
  // outlive the form.
  const MainWindowViews& Views() const { return views_; }
  bool Initialised() const;
  bool Running() const;

 private:
  MainWindowFlow* Flow() const;

  AppContext& app_;
  // Has to precede the view members, which are constructed from its widgets in declaration order.
  std::unique_ptr<Ui::TForm1> ui_;
  QtWindowView window_;
  QtButtonView button1_, button2_;
  QtActionView s1_;
  QtLabelView label1_, label2_, label3_, label4_;
  QtControlView image1_, image2_;
  // Filled in the constructor body, once the views it points at exist.
  MainWindowViews views_;
};

}  // namespace orvanel
