// TForm3 "Setup", the port setup dialog: lists the ports the machine has now
// and makes the chosen one the selected port.
#pragma once
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Ui {
class TForm3;
}

namespace orvanel {

class AppContext;

class TForm3 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm3(AppContext& app);
  ~TForm3() override;

  Ui::TForm3& Controls() { return *ui_; }

  void FillPortLists();
  std::int16_t FindPortItem(std::int16_t port) const;
  std::int16_t PortFromItem(std::int16_t index) const;

 public slots:
  void FormShow();
  void Button1Click();
  void Button2Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::vector<std::string> PortNames() const;
  void SelectCurrentPort();

  AppContext& app_;
  std::unique_ptr<Ui::TForm3> ui_;
};

}  // namespace orvanel
