// TForm6, the compact front window of the Loader variant.
#pragma once
#include <QMainWindow>
#include <memory>

namespace Ui {
class TForm6;
}

namespace orvanel {

class AppContext;

inline constexpr const char* kLoaderPrompt = "Push 'Update FW' button and connect a device";
inline constexpr const char* kPortNotValid = "Port not valid. Select a new port.";
inline constexpr const char* kDeviceNotFound = "The device is not find.";

// The large fonts are taller than their lines: keep the descenders, lose only
// the empty top of the line.
inline constexpr Qt::Alignment kLoaderLineBottom = Qt::AlignBottom;

class TForm6 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm6(AppContext& app);
  ~TForm6() override;

  Ui::TForm6& Controls() { return *ui_; }
  bool Running() const { return running_; }

 public slots:
  void clearLabel();
  void Button1Click();
  void Button2Click();
  void ChangePort1Click();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  AppContext& app_;
  std::unique_ptr<Ui::TForm6> ui_;
  bool running_ = false;
};

}  // namespace orvanel
