#pragma once

#include "core/game/datfile.h"

#include <cstddef>

namespace gvt {

class Game;

// What differs between the editors that list a whole file beside the fields
// of the selected record: window, file, list entry and the texts of every
// message and question. The window's name and the name field are the kind's
// own (its traits); the rest is declared by field name.
struct ListKind {
    const char* caption; // "Item Editor"
    FileId file;
    // The list entry: number, three spaces, the name field up to its first
    // NUL (at most nameWidth characters); with a key field, the name, " - "
    // and the key up to its first NUL.
    std::size_t nameWidth;
    bool numberUnsigned16; // the number is shown through the unsigned-16 read
    // Get equal passes the number's first keyLength bytes (little-endian).
    int keyLength;
    // Message prefixes, each followed by the status text.
    const char* fillFirstText;
    const char* fillNextText;
    const char* saveFetchText;
    const char* saveUpdateText;
    // Insert: the first line of the prompt, its title and the new record's name.
    const char* insertPrompt;
    const char* insertTitle;
    const char* newName;
    // The Save button saves before it reads the record again (the list click
    // then saves once more); otherwise the list click's own save is the save.
    bool saveButtonSavesFirst;
    const char* deleteQuestion;
    const char* deleteTitle;
    // Insert's default number: "0", or the highest listed number plus one.
    bool insertOffersNextNumber = false;
    // Insert asks for the new record's name after its number, with newName
    // as the default answer; without a prompt the name is newName.
    const char* namePrompt = nullptr;
    const char* nameTitle = nullptr;
    // Records found by this text field (their key) rather than by number.
    const char* keyField = nullptr;
    // The list click's and Discard's read failure.
    const char* fetchText = "Error on BGETEQUAL: ";
    // The Save button saves the shown record and shows it as stored, with
    // no list click after.
    bool saveButtonOnlySaves = false;

    const char* formName() const { return kindTraits(file).editorForm; } // "frmItem"
    const char* nameField() const { return kindTraits(file).nameField; }
};

namespace listkind {
extern const ListKind Items;
extern const ListKind Monsters;
extern const ListKind Spells;
extern const ListKind Shops;
extern const ListKind Classes;
extern const ListKind Races;
extern const ListKind Users;
} // namespace listkind

// Texts every list editor shares.
namespace listtext {
constexpr const char* InsertError = "cmdInsert, BINSERT, Error: ";
constexpr const char* DeleteError = "cmdDelete, BDELETE, Error: ";
constexpr const char* InsertHint = "\r\n\r\nEnter 0 for the next highest #";
// Followed by the name field's width and NameTooLongEnd.
constexpr const char* NameTooLong = "Name may not be more than ";
constexpr const char* NameTooLongEnd = " characters.";
} // namespace listtext

} // namespace gvt
