#include "gui/editors/mss/frames.h"

#include <QGroupBox>

namespace gvt {

QGroupBox* frameNamed(QWidget& owner, const char* title)
{
    for (QGroupBox* box : owner.findChildren<QGroupBox*>())
        if (box->title() == QLatin1String(title))
            return box;
    return nullptr;
}

} // namespace gvt
