#pragma once

#include <QString>

namespace gvt {

// Window measures are kept in twips (1/1440 inch) in the settings file and
// turned into pixels at the screen's logical resolution.

// A stored window measure read as a single-precision number. Text that is not
// a number throws RuntimeError 13; a number beyond single precision, 6.
float parseTwips(const QString& text);
// Throws RuntimeError 6 when the result is no usable window coordinate.
int twipsToPixels(double twips, int dpi);
float pixelsToTwips(int pixels, int dpi);
// The text a measure is stored as: "1440", "1440.5", "-15".
QString twipsText(float twips);

} // namespace gvt
