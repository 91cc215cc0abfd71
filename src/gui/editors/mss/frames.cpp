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

void keepRoomForFrames(std::initializer_list<QWidget*> frames)
{
    QSize room;
    for (QWidget* f : frames)
        if (f)
            room = room.expandedTo(f->sizeHint());
    for (QWidget* f : frames)
        if (f)
            f->setMinimumSize(room);
}

} // namespace gvt
