// TForm5, the operator's front window of the Upgrade variant: one large
// START button that programs every image of a multi-image set in turn.
#pragma once
#include <QMainWindow>
#include <memory>

namespace Ui {
class TForm5;
}

namespace orvanel {

class AppContext;

class TForm5 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm5(AppContext& app);
  ~TForm5() override;

  Ui::TForm5& Controls() { return *ui_; }
  bool Running() const { return running_; }

 public slots:
  void Button1Click();
  void Button2Click();
  void SerialPort1Click();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  AppContext& app_;
  std::unique_ptr<Ui::TForm5> ui_;
  bool initialised_ = false;
  bool running_ = false;
};

}  // namespace orvanel
