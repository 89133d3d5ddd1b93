// Colour values of the core (Windows COLORREF 0x00BBGGRR, or 0xFF0000nn for
// a system colour) turned into Qt colours.
#pragma once
#include <QColor>
#include <QPalette>

#include "protocol/presenter.h"

namespace orvanel {

// System colours come from the palette: clBtnFace is the colour the forms
// are painted in (the Window role; the Button role may differ under a theme).
QColor ToQColor(Colour colour, const QPalette& palette);

}  // namespace orvanel
