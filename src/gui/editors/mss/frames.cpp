/*
 * Gives the non-null frames one minimum size: hints of 300x100 and 200x150 make both 300x150.
 */
#include "gui/editors/mss/frames.h"

#include <QGroupBox>

namespace gvt {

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
