/*
 * Tests of the texts shown to the user for storage statuses and runtime errors, and of the helpers
 * that report them. The lookups are compared with tables of exact texts, and a code without words
 * of its own must still give something that contains its number. The reporting tests use a
 * ScriptedPrompter, which records each box instead of showing it, so that its text, title and icon
 * can be checked afterwards.
 */
#include "core/base/prompter.h"
#include "core/base/runtimeerror.h"
#include "core/storage/status.h"
#include "support/scriptedprompter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace gvt;

namespace {

struct StatusCase {
    int code;
    const char* text;
};

// The texts are compared letter for letter, including odd spellings and the double space of status
// 15, so a correction in statusText has to be made here as well. From 86 on the words come without
// their number.
const StatusCase kStatusCases[] = {
    {1, "Invalid Operation (1)"},
    {2, "Disk I/O Error (2)"},
    {3, "File Not Open (3)"},
    {4, "Record Not Found (4)\r\n\r\nThe record you are trying to goto doesn't exist."},
    {5, "Duplicate Record (5)\r\n\r\nThat record already exists."},
    {6, "Invalid Record Number (6)"},
    {8, "Invalid Positioning (8)"},
    {9, "End-Of-File (9)\r\n\r\nYou are already at the beginning/end of the database, or the Database is "
        "empty."},
    {10, "Modifiable Index Value Error (10)"},
    {11, "Invalid Location (11)\r\n\r\nGo to File --> Settings and set your Datfile Path and Call Letters"},
    {12, "File Not Found (12)\r\n\r\nGo to File --> Settings and set your Datfile Path and Call Letters"},
    {13, "Extended File Error (13)"},
    {15, "Pre-Image I/O Error  (15)"},
    {18, "Disk Full (18)"},
    {22, "Data Buffer Length (22)"},
    {28, "Invalid Record Length (28)"},
    {29, "Invalid Record Length (29)"},
    {30, "Not A Btrieve File (30)"},
    {35, "Directory Error (35), Go to File --> Settings and set your Datfile Path"},
    {46, "Access To File Denied (46)"},
    {54, "Variable Page Error During a Step Direct operation (54)"},
    {72, "Rl Referenced File Could Not Be Opnend (72)"},
    {85, "File In Use (85)"},
    {86, "File Table Full"},
    {88, "Incompatible Mode Error"},
    {101, "No OS Memory Availabl"},
    {102, "Not Enough Stack space"},
    {1001, "Lock Option Out Of Range"},
    {1007, "Files Option Out of Range"},
    {1016, "Already Initialized"},
    {2001, "Insufficient Memory"},
    {2007, "Invalid Parameter"},
    // Codes without words show as their number.
    {0, "0"},
    {16, "16"},
    {42, "42"},
    {45, "45"},
    {89, "89"},
    {99, "99"},
    {103, "103"},
    {1006, "1006"},
    {1010, "1010"},
    {1012, "1012"},
    {2002, "2002"},
    {2004, "2004"},
    {2008, "2008"},
    {-1, "-1"},
};

TEST(StatusText, GivesTheWordsOfEachCode)
{
    for (const auto& c : kStatusCases)
        EXPECT_EQ(statusText(c.code), c.text) << "status " << c.code;
}

TEST(StatusText, EveryCodeUpTo2007HasWordsOrItsNumber)
{
    // The codes with words, and the five with a second sentence.
    const std::set<int> worded = {
        1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   12,   13,   14,   15,   17,
        18,   19,   20,   21,   22,   23,   24,   25,   26,   27,   28,   29,   30,   35,   36,   37,
        38,   39,   40,   41,   43,   44,   46,   51,   52,   54,   55,   58,   66,   67,   68,   69,
        71,   72,   73,   76,   77,   78,   79,   80,   81,   82,   83,   84,   85,   86,   87,   88,
        90,   91,   92,   93,   94,   95,   96,   97,   98,   100,  101,  102,  1001, 1002, 1003, 1004,
        1005, 1007, 1008, 1009, 1011, 1013, 1014, 1015, 1016, 2001, 2003, 2006, 2007};
    const std::set<int> twoSentences = {4, 5, 9, 11, 12};
    // Walks through the gaps as well as the known codes, so that words added for a code or lost
    // from it make the test fail until the set is updated.
    for (int code = 0; code <= 2007; ++code) {
        const std::string text = statusText(code);
        // Without words the text is the bare number, with no parentheses or other addition.
        if (!worded.count(code)) {
            EXPECT_EQ(text, std::to_string(code));
            continue;
        }
        EXPECT_NE(text, std::to_string(code)) << code;
        // Checks both directions: the five codes must have the blank line, and no other code may.
        // Status 35 also gives advice, but on the same line, so it isn't one of them.
        EXPECT_EQ(text.find("\r\n\r\n") != std::string::npos, twoSentences.count(code) == 1) << code;
        // Up to 85 the words carry their number in parentheses (35 says more after it).
        if (code <= 85) {
            EXPECT_NE(text.find("(" + std::to_string(code) + ")"), std::string::npos) << code;
        }
    }
}

TEST(OperationName, NamesTheOperationsOfMessages)
{
    // An operation without a name gives an empty string instead of its number. That holds for
    // Create and Stop too, although they have constants.
    const std::pair<int, const char*> cases[] = {
        {op::Open, "BOPEN"},
        {op::Close, "BCLOSE"},
        {op::Insert, "BINSERT"},
        {op::Update, "BUPDATE"},
        {op::Delete, "BDELETE"},
        {op::GetEqual, "BGETEQUAL"},
        {op::GetNext, "BGETNEXT"},
        {op::GetPrevious, "BGETPREVIOUS"},
        {op::GetFirst, "BGETFIRST"},
        {op::GetLast, "BGETLAST"},
        {op::Create, ""},
        {op::Stop, ""},
        {8, ""},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(operationName(code), name) << "operation " << code;
}

TEST(RuntimeErrorText, GivesTheTextOfEachNumber)
{
    // The punctuation after the number differs between the texts and is part of what is checked.
    // Numbers without a text of their own, such as 5 and 3022, take the form "Error: 5".
    const std::pair<int, const char*> cases[] = {
        {6, "Error 6, Overflow -- One of your values is too large"},
        {7, "Error 7: Out of memory"},
        {9, "Error 9: Subscript out of range"},
        {13, "Error 13, Type mismatch -- One of your values was probably not entered"},
        {70, "Error 70, File is locked by another process!"},
        {380, "Error 380: Invalid property value"},
        {3021, "Error 3021, One of the selected databases contains 0 records"},
        {3051, "Error 3051, Database is marked read-only or a user has it opened in exclusive mode."},
        {5, "Error: 5"},
        {11, "Error: 11"},
        {3022, "Error: 3022"},
    };
    for (const auto& [number, text] : cases) {
        EXPECT_EQ(runtimeErrorText(number), text);
        // The exception carries both the number and the finished text, so a handler that only
        // knows what() shows the same words.
        const RuntimeError e(number);
        EXPECT_EQ(e.number(), number);
        EXPECT_STREQ(e.what(), text);
    }
}

TEST(RuntimeErrorReport, ShowsTheTextWithAnOkBox)
{
    ScriptedPrompter p;
    // The error can be handed over as a bare number or as a caught exception; both end in the same
    // kind of box.
    reportRuntimeError(p, rterr::TypeMismatch);
    reportRuntimeError(p, RuntimeError(rterr::Overflow));
    // An ASSERT, because the lines below index into shown and would read past its end if no box
    // had been recorded.
    ASSERT_EQ(p.shown.size(), 2u);
    EXPECT_EQ(p.shown[0].kind, ScriptedPrompter::Kind::Message);
    EXPECT_EQ(p.shown[0].icon, MessageIcon::None);
    EXPECT_EQ(p.shown[0].title, "");
    EXPECT_EQ(p.messages(), (std::vector<std::string>{
                                "Error 13, Type mismatch -- One of your values was probably not entered",
                                "Error 6, Overflow -- One of your values is too large"}));
}

TEST(Guarded, ReportsTheErrorAndEndsTheRoutine)
{
    ScriptedPrompter p;
    bool after = false;
    // The exception has to stop inside guarded: it is turned into one message box, and the false
    // result tells the caller that the routine didn't finish.
    EXPECT_FALSE(guarded(p, [&] {
        throw RuntimeError(rterr::Subscript);
        after = true; // never reached
    }));
    EXPECT_FALSE(after);
    EXPECT_EQ(p.messages(), std::vector<std::string>{"Error 9: Subscript out of range"});

    // Forgets the first box, so that the empty list below speaks for the second call alone. The
    // flag is still false at this point, so it can only become true by the routine running.
    p.clear();
    EXPECT_TRUE(guarded(p, [&] { after = true; }));
    EXPECT_TRUE(after);
    EXPECT_TRUE(p.shown.empty());
}

} // namespace
