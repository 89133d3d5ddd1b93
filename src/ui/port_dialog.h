// TForm3 "Setup", the port setup dialog: the Qt widgets of PortDialogFlow.
#pragma once
#include <QWidget>
#include <cstdint>
#include <memory>

#include "front/form_views.h"
#include "ui/qt_views.h"

namespace Ui {
class TForm3;
}

namespace orvanel {

class AppContext;
class PortDialogFlow;

class TForm3 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm3(AppContext& app);
  ~TForm3() override;

  Ui::TForm3& Controls() { return *ui_; }
  // Stays valid only as long as this dialog, whose members it points to.
  const PortDialogViews& Views() const { return views_; }

  std::int16_t PortFromItem(std::int16_t index) const;

 private:
  // Fetched from the context each time; may be null.
  PortDialogFlow* Flow() const;

  AppContext& app_;
  // Keep this above the views, which take their widgets from it when constructed.
  std::unique_ptr<Ui::TForm3> ui_;
  QtWindowView window_;
  QtComboView comboBox1_, comboBox2_;
  PortDialogViews views_;
};

}  // namespace orvanel
