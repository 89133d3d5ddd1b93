// TForm2 "License Agreement": created hidden at start-up and never shown by
// the program itself; its texts still carry the build's titles.
#pragma once
#include <QWidget>
#include <memory>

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

 public slots:
  void CheckBox1Click();
  void Button1Click();
  void Button2Click();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormClose();

  AppContext& app_;
  std::unique_ptr<Ui::TForm2> ui_;
};

}  // namespace orvanel
