#include "core/records/layouts.h"

namespace gvt {

RecordLayout makeBankbookLayout()
{
    using K = FieldKind;
    RecordLayout l("BankbookRecord");
    l.add("BBS Name", K::Text, 30);
    l.add("", K::Integer, 2);
    l.add("Shop Number", K::Integer, 4);
    l.add("Amount", K::Integer, 4);
    return l;
}

// The leading 36 bytes of a bankbook row read as its key: the unnamed
// 2-byte field of the row is two single bytes here.
RecordLayout makeBankbookKeyLayout()
{
    using K = FieldKind;
    RecordLayout l("BankbookKey");
    l.add("BBS Name", K::Text, 30);
    l.add("", K::Byte, 1);
    l.add("", K::Byte, 1);
    l.add("Shop Number", K::Integer, 4);
    return l;
}

} // namespace gvt
