// TForm5, the Upgrade window: the Qt widgets of UpgradeWindowFlow.
#pragma once
#include <QMainWindow>
#include <memory>

#include "front/form_views.h"
#include "ui/qt_views.h"

namespace Ui {
class TForm5;
}

namespace orvanel {

class AppContext;
class UpgradeWindowFlow;

class TForm5 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm5(AppContext& app);
  // Defined in the .cpp, where Ui::TForm5 is complete, as unique_ptr needs to delete it.
  ~TForm5() override;

  Ui::TForm5& Controls() { return *ui_; }
  const UpgradeWindowViews& Views() const { return views_; }
  bool Running() const;

 private:
  UpgradeWindowFlow* Flow() const;

  AppContext& app_;
  // Must stay declared before the adapters: members initialise in declaration order, and button1_,
  // button2_ and panel1_ are built from its widgets.
  std::unique_ptr<Ui::TForm5> ui_;
  QtWindowView window_;
  QtButtonView button1_, button2_;
  QtLabelView panel1_;
  UpgradeWindowViews views_;
};

}  // namespace orvanel
