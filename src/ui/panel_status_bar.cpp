/*
 * Shows a row of text labels whose widths come from a comma-separated string. Setting the string
 * rebuilds the labels, and both that and a resize place them again. panels_ and panelWidths_ run
 * in parallel, one entry per label.
 */
#include "ui/panel_status_bar.h"

#include <QResizeEvent>
#include <algorithm>

#include "ui/text.h"

namespace orvanel {

namespace {
constexpr int kPanelGap = 2;
}

PanelStatusBar::PanelStatusBar(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::NoFrame);
}

void PanelStatusBar::setPanelWidths(const QString& widths) {
  widths_ = widths;
  // The old labels are deleted, so their texts are lost and must be set again.
  qDeleteAll(panels_);
  panels_.clear();
  panelWidths_.clear();
  for (const QString& part : widths.split(',', Qt::SkipEmptyParts)) {
    auto* panel = new QLabel(this);
    panel->setObjectName(QStringLiteral("Panel%1").arg(panels_.size()));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setIndent(2);
    panel->setTextFormat(Qt::PlainText);
    // Needed when the bar is already visible, as Qt keeps children added later hidden.
    panel->show();
    panels_.append(panel);
    // A part that is not a number becomes width 0.
    panelWidths_.append(part.trimmed().toInt());
  }
  LayOutPanels();
}

QString PanelStatusBar::PanelText(int panel) const {
  if (panel < 0 || panel >= panels_.size()) return QString();
  return panels_[panel]->text();
}

void PanelStatusBar::SetPanelText(int panel, const std::string& text) {
  if (panel < 0 || panel >= panels_.size()) return;
  panels_[panel]->setText(ToQString(text));
}

void PanelStatusBar::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  LayOutPanels();
}

// With "50,130,100,50" in a bar 400 wide, the panels start at 0, 50, 180 and 280; the last takes
// 120 instead of its 50 and is drawn 118 wide after the gap.
void PanelStatusBar::LayOutPanels() {
  int left = 0;
  for (int i = 0; i < panels_.size(); ++i) {
    const bool last = i == panels_.size() - 1;
    const int width = last ? std::max(0, this->width() - left) : panelWidths_[i];
    panels_[i]->setGeometry(left, 0, std::max(0, width - kPanelGap), height());
    left += width;
  }
}

}  // namespace orvanel
