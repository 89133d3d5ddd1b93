// TForm6, the Loader window: the Qt widgets of LoaderWindowFlow.
#pragma once
#include <QMainWindow>
#include <memory>

#include "front/form_views.h"
#include "front/loader_window_flow.h"
#include "ui/qt_views.h"

namespace Ui {
class TForm6;
}

namespace orvanel {

class AppContext;

class TForm6 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm6(AppContext& app);
  ~TForm6() override;

  Ui::TForm6& Controls() { return *ui_; }
  const LoaderWindowViews& Views() const { return views_; }
  // False as long as the flow has no Form6.
  bool Running() const;

 private:
  LoaderWindowFlow* Flow() const;

  // The context owns this form and so outlives it.
  AppContext& app_;
  // Declared before the views, whose constructors read widget pointers out of it.
  std::unique_ptr<Ui::TForm6> ui_;
  QtWindowView window_;
  QtButtonView button1_, button2_;
  QtLabelView label1_, label5_, label6_, label7_;
  QtControlView image1_;
  // Points at the view members above, so it is valid only while this form lives.
  LoaderWindowViews views_;
};

}  // namespace orvanel
