// TForm4, the version list dialog: the catalogue images this build carries.
#pragma once
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

namespace Ui {
class TForm4;
}

namespace orvanel {

class AppContext;

class TForm4 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm4(AppContext& app);
  ~TForm4() override;

  Ui::TForm4& Controls() { return *ui_; }

  void FillVersionList();
  void AddVersionLine(std::int8_t lineNumber, const std::string& deviceName, std::int8_t boardByte,
                      std::uint8_t preparationByte);

 public slots:
  void FormShow();
  void Button1Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  AppContext& app_;
  std::unique_ptr<Ui::TForm4> ui_;
};

}  // namespace orvanel
