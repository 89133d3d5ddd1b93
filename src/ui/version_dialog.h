// TForm4, the version list dialog: the Qt widgets of VersionDialogFlow.
#pragma once
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "front/form_views.h"
#include "ui/qt_views.h"

namespace Ui {
class TForm4;
}

namespace orvanel {

class AppContext;
class VersionDialogFlow;

class TForm4 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm4(AppContext& app);
  // Defined in the .cpp because unique_ptr can delete Ui::TForm4 only where that type is complete.
  ~TForm4() override;

  Ui::TForm4& Controls() { return *ui_; }
  const VersionDialogViews& Views() const { return views_; }

  void AddVersionLine(std::int8_t lineNumber, const std::string& deviceName, std::int8_t boardByte,
                      std::uint8_t preparationByte);

 private:
  VersionDialogFlow* Flow() const;

  AppContext& app_;
  // Initialised before listBox1_, which takes a widget from it, so the declaration order matters.
  std::unique_ptr<Ui::TForm4> ui_;
  QtWindowView window_;
  QtListView listBox1_;
  // Points at window_ and listBox1_, so it must not be used after this object is gone.
  VersionDialogViews views_;
};

}  // namespace orvanel
