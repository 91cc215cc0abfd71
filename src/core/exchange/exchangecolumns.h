#pragma once

#include "core/exchange/exchangekind.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gvt {

class WorkingRecord;

// One column of a kind's exchange database table.
struct DbColumn {
    std::string name;
    int field = -1;       // index in the kind's layout
    int size = 0;         // text columns: the width; 0 for a number
    bool lowByte = false; // only the field's low byte is the value (a shop's class)
    int dataPart = 0;     // textblocks: 1-8, the 250-character piece of the decoded text
    bool imported = true; // false: exported, never written back
};

// How a text file shows a field.
enum class TextForm {
    Signed, // the stored value (bytes 0-255, wider fields signed)
    Clean,  // the text without NULs and trailing spaces, TAB, CR and LF made spaces
    Unsigned32,
    Unsigned16,
    Date,
    Time,
    ZeroAbove1, // a flag: a value above 1 shows as 0
    ZeroAbove3, // an attack type: a value above 3 shows as 0
    LowByte,
    Empty,       // keeps its place, carries nothing
    ClassMaxHp,  // Min HP + HP Range
    ClassExp,    // EXP % + 100
    ClassCombat, // Combat - 2
    UserExperience,
};

struct TextColumn {
    std::string name;
    int field = -1;
    TextForm form = TextForm::Signed;
};

struct TextTable {
    std::vector<TextColumn> columns;
    bool headerEndsWithTab = true;
    bool rowEndsWithTab = true;
};

// The columns of the kind's table, in creation order; empty for kinds
// without one.
const std::vector<DbColumn>& dbColumns(ExchangeKind kind);
// The kind's text file columns; textblocks have a form of their own.
const TextTable& textTable(ExchangeKind kind);

// A number or a text (stored bytes) of one database cell.
struct DbCell {
    bool isText = false;
    bool isNull = false;
    std::int64_t number = 0;
    std::string bytes;
};

// The row of the kind's table for the record.
void exportRow(ExchangeKind kind, const WorkingRecord& record, std::vector<DbCell>& row);
// Sets the record's fields from a row read from the table: texts space-padded
// or cut to the field, numbers checked against the field's width
// (RuntimeError 6 when they do not fit, 13 when a text is not a number).
void importRow(ExchangeKind kind, const std::vector<DbCell>& row, WorkingRecord& record);

// The header line and a record's line of a text file, CR LF included.
std::string textHeader(ExchangeKind kind);
void appendTextLine(ExchangeKind kind, const WorkingRecord& record, std::string& out);

// The field's text for a text file: NULs removed, trailing spaces trimmed,
// each TAB, CR and LF a space.
std::string cleanText(std::string_view field);

// Characters above 223 are dropped; more than 1999 left is RuntimeError 9.
std::string encodeTextblock(std::string_view text, std::size_t width);

// A number in its shortest general decimal form.
std::string formatDouble(double value);

} // namespace gvt
