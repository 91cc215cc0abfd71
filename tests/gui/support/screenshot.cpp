#include "support/screenshot.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace gvt::test {

QString saveScreenshot(QWidget& widget, const QString& name)
{
    const QString folder = QDir::temp().filePath(QStringLiteral("gvt-screens"));
    if (!QDir().mkpath(folder))
        return {};
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    return widget.grab().save(path) ? path : QString();
}

} // namespace gvt::test
