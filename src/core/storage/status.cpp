/*
 * Turns the numeric status codes and operation codes of the record manager into text. A status is
 * looked up by binary search in a constant table, and a few codes get a further sentence of help
 * after the table's text. A code the table lacks comes back as its bare number, while an unknown
 * operation comes back as an empty string. Nothing here keeps state between calls, so the
 * functions may be called in any order.
 */
#include "core/storage/status.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace gvt {

namespace {

// One row of the table below. The binary search in statusText compares the code alone, so a new
// row must go in at its sorted place; out of order, it or its neighbours could be missed.
struct StatusEntry {
    int code;
    // Points at a string literal, which lives as long as the program, so nothing has to free it.
    const char* text;
};

// Sorted by code. The spellings and the missing numbers in the upper range are
// the record manager's customary texts and stay exactly as users know them.
constexpr StatusEntry kStatusTexts[] = {
    {1, "Invalid Operation (1)"},
    {2, "Disk I/O Error (2)"},
    {3, "File Not Open (3)"},
    {4, "Record Not Found (4)"},
    {5, "Duplicate Record (5)"},
    {6, "Invalid Record Number (6)"},
    {7, "Different Record Number (7)"},
    {8, "Invalid Positioning (8)"},
    {9, "End-Of-File (9)"},
    {10, "Modifiable Index Value Error (10)"},
    {11, "Invalid Location (11)"},
    {12, "File Not Found (12)"},
    {13, "Extended File Error (13)"},
    {14, "Pre-Image Open Error (14)"},
    {15, "Pre-Image I/O Error  (15)"},
    {17, "Close Error (17)"},
    {18, "Disk Full (18)"},
    {19, "Unrecoverable Error (19)"},
    {20, "Record Manager Inactive (20)"},
    {21, "Index Buffer Too Short (21)"},
    {22, "Data Buffer Length (22)"},
    {23, "Position Block Length (23)"},
    {24, "Page Size Error (24)"},
    {25, "Create I/O Error (25)"},
    {26, "Number of Keys (26)"},
    {27, "Invalid Key Position (27)"},
    {28, "Invalid Record Length (28)"},
    {29, "Invalid Record Length (29)"},
    {30, "Not A Btrieve File (30)"},
    {35, "Directory Error (35), Go to File --> Settings and set your Datfile Path"},
    {36, "Transaction Error (36)"},
    {37, "Transaction Is Active (37)"},
    {38, "Transaction Control File I/O Error (38)"},
    {39, "End/Abort Transaction Error (39)"},
    {40, "Transaction Max Files (40)"},
    {41, "Operation Not Allowed (41)"},
    {43, "Invalid Record Access (43)"},
    {44, "Null Index Path (44)"},
    {46, "Access To File Denied (46)"},
    {51, "Invalid Owner (51)"},
    {52, "Error Writing Cache (52)"},
    {54, "Variable Page Error During a Step Direct operation (54)"},
    {55, "Autoincrement Error (55)"},
    {58, "Compression Buffer Too Short (58)"},
    {66, "Maximum Number of Open Databases Exceeded (66)"},
    {67, "Rl Could Not Open SQL Data Dictionaries (67)"},
    {68, "Rl Cascades Too Deeply (68)"},
    {69, "Rl Cascade Error (69)"},
    {71, "Rl Definitions Violation (71)"},
    {72, "Rl Referenced File Could Not Be Opnend (72)"},
    {73, "Rl Definition Out Of Sync (73)"},
    {76, "Rl Referenced File Conflict (76)"},
    {77, "Wait Error (77)"},
    {78, "Deadlock Detected (78)"},
    {79, "Programming Error (79)"},
    {80, "Conflict (80)"},
    {81, "Lock Error (81)"},
    {82, "Lost Position (82)"},
    {83, "Read Outside Transaction (83)"},
    {84, "Record In Use (84)"},
    {85, "File In Use (85)"},
    {86, "File Table Full"},
    {87, "Handle Table Full"},
    {88, "Incompatible Mode Error"},
    {90, "Redirected Device Table Full"},
    {91, "Server Error"},
    {92, "Transaction Table Full"},
    {93, "Incompatible Lock Type"},
    {94, "Permission Error"},
    {95, "Session No Longer Valid"},
    {96, "Communications Environment Error"},
    {97, "Data Message Too Small"},
    {98, "Internal Transaction Error"},
    {100, "No Cache Buffers Available"},
    {101, "No OS Memory Availabl"},
    {102, "Not Enough Stack space"},
    {1001, "Lock Option Out Of Range"},
    {1002, "Memory Allocation Error"},
    {1003, "Memory Option Too Small"},
    {1004, "Page Size Option Out Of Range"},
    {1005, "Invalid Pre-Image Drive Option"},
    {1007, "Files Option Out of Range"},
    {1008, "Invalid Initialization Option"},
    {1009, "Invalid Transaction File Open"},
    {1011, "Compression Buffer Out Of Range"},
    {1013, "Task Table Full"},
    {1014, "Stop Warning"},
    {1015, "Invalid Pointer"},
    {1016, "Already Initialized"},
    {2001, "Insufficient Memory"},
    {2003, "No Local Access Allowed"},
    {2006, "No Available SPX Connection"},
    {2007, "Invalid Parameter"},
};

// Gives the help that follows the table's text, or null where there is none. It is asked only
// after the code was found in the table, so a case added here shows up only if the table has a row
// for that code as well.
const char* secondSentence(int code)
{
    switch (code) {
    case 4:
        return "The record you are trying to goto doesn't exist.";
    case 5:
        return "That record already exists.";
    case 9:
        return "You are already at the beginning/end of the database, or the Database is empty.";
    // Both codes are answered by the same advice about the path settings.
    case 11:
    case 12:
        return "Go to File --> Settings and set your Datfile Path and Call Letters";
    default:
        return nullptr;
    }
}

} // namespace

std::string statusText(int status)
{
    const auto* end = std::end(kStatusTexts);
    // Finds the first row whose code is not less than the status, which may be a row for a higher
    // code or the end of the table.
    const auto* it = std::lower_bound(std::begin(kStatusTexts), end, status,
                                      [](const StatusEntry& e, int code) { return e.code < code; });
    // The end test must come first, since the end may not be dereferenced. Status 16 lands on the
    // row for 17 and returns "16"; 2008 lies past the last row and returns "2008"; 0 lands on the
    // row for 1 and returns "0".
    if (it == end || it->code != status)
        return std::to_string(status);
    std::string text = it->text;
    if (const char* more = secondSentence(status)) {
        // A blank line sets the help apart: status 5 gives "Duplicate Record (5)", two CR LF
        // pairs, then "That record already exists."
        text += "\r\n\r\n";
        text += more;
    }
    return text;
}

// Covers just the operations listed in the switch; a new one needs its own case to get a name.
std::string operationName(int operation)
{
    switch (operation) {
    case op::Open:
        return "BOPEN";
    case op::Close:
        return "BCLOSE";
    case op::Insert:
        return "BINSERT";
    case op::Update:
        return "BUPDATE";
    case op::Delete:
        return "BDELETE";
    case op::GetEqual:
        return "BGETEQUAL";
    case op::GetNext:
        return "BGETNEXT";
    case op::GetPrevious:
        return "BGETPREVIOUS";
    case op::GetFirst:
        return "BGETFIRST";
    case op::GetLast:
        return "BGETLAST";
    // Unlike statusText, no number is put in place of a missing name, so a caller can tell an
    // unknown operation by the empty result.
    default:
        return {};
    }
}

} // namespace gvt
