#include "gui/shell/twips.h"

#include "core/base/runtimeerror.h"

#include <QLocale>
#include <QRegularExpression>

#include <cfloat>
#include <cmath>

namespace gvt {

namespace {
// Beyond this a widget cannot be placed or sized.
constexpr double kMaxPixels = 16777215.0;
} // namespace

float parseTwips(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        throw RuntimeError(rterr::TypeMismatch);
    bool ok = false;
    const double value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > static_cast<double>(FLT_MAX))
        throw RuntimeError(rterr::Overflow);
    return static_cast<float>(value);
}

int twipsToPixels(double twips, int dpi)
{
    const double pixels = std::round(twips * dpi / 1440.0);
    if (!(std::fabs(pixels) <= kMaxPixels))
        throw RuntimeError(rterr::Overflow);
    return static_cast<int>(pixels);
}

float pixelsToTwips(int pixels, int dpi)
{
    if (dpi <= 0)
        return 0.0f;
    return static_cast<float>(static_cast<double>(pixels) * 1440.0 / dpi);
}

QString twipsText(float twips)
{
    // Seven significant digits, the precision of the stored number; whole
    // values without a fraction.
    return QString::number(static_cast<double>(twips), 'g', 7).toUpper();
}

} // namespace gvt
