// What the .ui files carry beyond Qt Designer's own properties, applied in
// one place: dynamic properties on the forms and controls.
//   fontHeight (int)     the designed font height in pixels: negative, the
//                        character height; positive, the character cell
//   designPosition (QPoint)  where a top-level form is first placed
//   borderStyle (string) "single" (fixed size, minimise box), "singleMax"
//                        (fixed size: its maximise box is left out, as it
//                        could not maximise), "dialog",
//                        "sizeable" (default)
#pragma once
#include <QFont>
#include <QWidget>

namespace orvanel {

// Maps the designed font families onto fonts every machine here has.
void InstallFontSubstitutes();

// Applies the dynamic design properties to a form and all its children.
void ApplyDesign(QWidget* form);

// Gives `font` a designed height (see fontHeight above); style and weight
// first, as they change the metrics.
void SetFontHeight(QFont& font, int height);

// The font of `widget` with the given designed height, style and weight.
void SetLabelFont(QWidget* widget, int height, bool bold, bool italic);

}  // namespace orvanel
