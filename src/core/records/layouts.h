#pragma once

#include "core/records/recordlayout.h"

namespace gvt {

// The packed row of each record kind, field by field.
RecordLayout makeRaceLayout();
RecordLayout makeClassLayout();
RecordLayout makeSpellLayout();
RecordLayout makeMonsterLayout();
RecordLayout makeItemLayout();
RecordLayout makeShopLayout();
RecordLayout makeRoomLayout();
RecordLayout makeMessageLayout();
RecordLayout makeTextblockLayout();
RecordLayout makeUserLayout();
RecordLayout makeActionLayout();
RecordLayout makeBankbookLayout();
RecordLayout makeBankbookKeyLayout();
// The update file's record: Sequence, Kind, Data.
RecordLayout makeUpdateLayout();

} // namespace gvt
