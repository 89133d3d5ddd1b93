// TForm1, the main window of the Updater variant. It exists in every variant
// but does its own start-up work only when it is the front window.
#pragma once
#include <QMainWindow>
#include <memory>

namespace Ui {
class TForm1;
}

namespace orvanel {

class AppContext;

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(AppContext& app);
  ~TForm1() override;

  Ui::TForm1& Controls() { return *ui_; }
  bool Initialised() const { return initialised_; }
  bool Running() const { return running_; }

 public slots:
  void Button1Click();
  void Button2Click();
  void S1Click();
  void Label1DblClick();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ChoosePictures();
  void FormClose();

  AppContext& app_;
  std::unique_ptr<Ui::TForm1> ui_;
  bool initialised_ = false;
  bool running_ = false;  // inside Button1Click: a second start is ignored
};

}  // namespace orvanel
