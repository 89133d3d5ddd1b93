// What the .ui files carry beyond Qt Designer's own properties, applied in
// one place: dynamic properties on the forms and controls.
//   fontHeight (int)     the designed font height in pixels (sign ignored)
//   designPosition (QPoint)  where a top-level form is first placed
//   borderStyle (string) "single" (fixed size, minimise box), "singleMax"
//                        (fixed size, minimise and maximise), "dialog",
//                        "sizeable" (default)
#pragma once
#include <QFont>
#include <QWidget>

namespace orvanel {

// Maps the designed font families onto fonts every machine here has.
void InstallFontSubstitutes();

// Applies the dynamic design properties to a form and all its children.
void ApplyDesign(QWidget* form);

// The font of `widget` with the given pixel height, style and weight.
void SetLabelFont(QWidget* widget, int pixelHeight, bool bold, bool italic);

}  // namespace orvanel
