// A status bar of sunken text panels with fixed widths, the last one taking
// what is left. The panel widths come from the form design ("50,130,100,50").
#pragma once
#include <QFrame>
#include <QLabel>
#include <QList>
#include <QString>

#include "protocol/presenter.h"

namespace orvanel {

class PanelStatusBar : public QFrame, public StatusBar {
  Q_OBJECT
  Q_PROPERTY(QString panelWidths READ panelWidths WRITE setPanelWidths)

 public:
  explicit PanelStatusBar(QWidget* parent = nullptr);

  QString panelWidths() const { return widths_; }
  void setPanelWidths(const QString& widths);

  int PanelCount() const { return static_cast<int>(panels_.size()); }
  QString PanelText(int panel) const;

  // StatusBar: a panel index past the last panel is ignored.
  void SetPanelText(int panel, const std::string& text) override;
  void Repaint() override { repaint(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayOutPanels();

  QString widths_;
  QList<QLabel*> panels_;
  QList<int> panelWidths_;
};

}  // namespace orvanel
