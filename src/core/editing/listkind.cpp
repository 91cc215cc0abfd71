/*
 * Holds the constant tables that turn the one list editor logic into seven editors. A ListSession
 * keeps a reference to one of them and reads it at each step: the key length when it fetches, the
 * name width when it lists, the prompts when it inserts or deletes, and the message prefixes when
 * a file operation fails. The tables own nothing but pointers to string literals, which live as
 * long as the program. Members a table leaves out take the defaults written in ListKind, and those
 * given must stand in the order the struct declares them. The header's extern declarations give
 * these const objects external linkage, so the include has to stay.
 */
#include "core/editing/listkind.h"


namespace gvt::listkind {

namespace {
// The question and title shared by the six kinds found by number; Users words its own.
constexpr const char* kDeleteQuestion = "Delete this record from database?";
constexpr const char* kDeleteTitle = "Delete Record?";
} // namespace

// The Save button writes twice here: saveEntry runs first, and the list click after it saves again
// through saveShown. If the first save does not succeed, the click is left out and the selection
// stays put. Insert offers "0", and with no name prompt the new record is called "New Item"
// without asking.
const ListKind Items{.caption = "Item Editor",
                     .file = FileId::Item,
                     .nameWidth = 29,
                     .numberUnsigned16 = false,
                     .keyLength = 4,
                     .fillFirstText = "LoadItem, BGETFIRST, Item, Error: ",
                     .fillNextText = "LoadItem, BGETNEXT, Item, Error: ",
                     .saveFetchText = "Save Error on BGETEQUAL: ",
                     .saveUpdateText = "SaveRecord, BUPDATE: ",
                     .insertPrompt = "New Item Number:",
                     .insertTitle = "Insert",
                     .newName = "New Item",
                     .saveButtonSavesFirst = true,
                     .deleteQuestion = kDeleteQuestion,
                     .deleteTitle = kDeleteTitle};

// The Save button goes straight to the list click, so the record is written once. The two save
// texts are not tied to that button: saveEntry also reports with them when the selection moves,
// before an insert or delete, and on closing.
const ListKind Monsters{.caption = "Monster Editor",
                        .file = FileId::Monster,
                        .nameWidth = 29,
                        .numberUnsigned16 = false,
                        .keyLength = 4,
                        .fillFirstText = "LoadMonsters(), BGETFIRST, Error: ",
                        .fillNextText = "LoadMonsters(), BGETNEXT, Error: ",
                        .saveFetchText = "Error on BGETEQUAL: ",
                        .saveUpdateText = "SaveRecord, Error: ",
                        .insertPrompt = "New Monster Number:",
                        .insertTitle = "Insert",
                        .newName = "New Monster",
                        .saveButtonSavesFirst = false,
                        .deleteQuestion = kDeleteQuestion,
                        .deleteTitle = kDeleteTitle};

// The one kind whose number is listed as unsigned 16-bit: a stored -25536 is shown as 40000. Only
// the shown number changes; the entry keeps the signed value, because the fetch builds its four
// key bytes from it.
const ListKind Spells{.caption = "Spell Editor",
                      .file = FileId::Spell,
                      .nameWidth = 29,
                      .numberUnsigned16 = true,
                      .keyLength = 4,
                      .fillFirstText = "LoadSpelles, BGETFIRST, Error: ",
                      .fillNextText = "LoadSpell, BGETNEXT, , Error: ",
                      .saveFetchText = "Save Error on BGETEQUAL: ",
                      .saveUpdateText = "SaveRecord, Error: ",
                      .insertPrompt = "New Spell Number:",
                      .insertTitle = "Insert",
                      .newName = "New Spell",
                      .saveButtonSavesFirst = false,
                      .deleteQuestion = kDeleteQuestion,
                      .deleteTitle = kDeleteTitle};

// Names are listed up to 39 characters, against 29 for the other numbered kinds. This width limits
// the list entry only; the room a new name has comes from the record layout.
const ListKind Shops{.caption = "Shop Editor",
                     .file = FileId::Shop,
                     .nameWidth = 39,
                     .numberUnsigned16 = false,
                     .keyLength = 4,
                     .fillFirstText = "LoadShopes, BGETFIRST, Error: ",
                     .fillNextText = "LoadShop, BGETNEXT, , Error: ",
                     .saveFetchText = "Error on BGETEQUAL: ",
                     .saveUpdateText = "SaveRecord, Error: ",
                     .insertPrompt = "New Shop Number:",
                     .insertTitle = "Insert",
                     .newName = "New Shop",
                     .saveButtonSavesFirst = false,
                     .deleteQuestion = kDeleteQuestion,
                     .deleteTitle = kDeleteTitle};

// Insert offers the highest shown number plus one, so a list ending at 15 offers 16, and then asks
// for a name with "New Class" as the default. A non-null namePrompt is what turns the second
// question on, and nameTitle has to be set with it. Leaving either answer empty ends the insert
// before anything is written.
const ListKind Classes{.caption = "Classes Editor",
                       .file = FileId::Class,
                       .nameWidth = 29,
                       .numberUnsigned16 = false,
                       .keyLength = 4,
                       .fillFirstText = "LoadClasses, BGETFIRST, Error: ",
                       .fillNextText = "LoadClass, BGETNEXT, , Error: ",
                       .saveFetchText = "Save Error on BGETEQUAL: ",
                       .saveUpdateText = "SaveRecord, Error: ",
                       .insertPrompt = "New Class Number:",
                       .insertTitle = "Class Insert",
                       .newName = "New Class",
                       .saveButtonSavesFirst = true,
                       .deleteQuestion = kDeleteQuestion,
                       .deleteTitle = kDeleteTitle,
                       .insertOffersNextNumber = true,
                       .namePrompt = "New Class Name:",
                       .nameTitle = "Class Name"};

// Inserts as Classes does, with a proposed number and a name question, but its Save button relies
// on the list click's single save.
const ListKind Races{.caption = "Race Editor",
                     .file = FileId::Race,
                     .nameWidth = 29,
                     .numberUnsigned16 = false,
                     .keyLength = 4,
                     .fillFirstText = "LoadRacees, BGETFIRST, Error: ",
                     .fillNextText = "LoadRace, BGETNEXT, , Error: ",
                     .saveFetchText = "Error on BGETEQUAL: ",
                     .saveUpdateText = "SaveRecord, Error: ",
                     .insertPrompt = "New Race Number:",
                     .insertTitle = "Insert",
                     .newName = "New Race",
                     .saveButtonSavesFirst = false,
                     .deleteQuestion = kDeleteQuestion,
                     .deleteTitle = kDeleteTitle,
                     .insertOffersNextNumber = true,
                     .namePrompt = "New Race Name:",
                     .nameTitle = "Race Name"};

// Characters have no number and no Insert: they are made in the game.
const ListKind Users{.caption = "User Editor",
                     .file = FileId::User,
                     .nameWidth = 10,
                     .numberUnsigned16 = false,
                     .keyLength = 30,
                     .fillFirstText = "LoadUser, BGETFIRST, Error: ",
                     .fillNextText = "LoadUser, BGETNEXT, , Error: ",
                     .saveFetchText = "Error, BGETQUAL: ",
                     .saveUpdateText = "SaveRecord, BUPDATE: ",
                     .insertPrompt = nullptr,
                     .insertTitle = nullptr,
                     .newName = nullptr,
                     .saveButtonSavesFirst = false,
                     .deleteQuestion = "Are you sure you want to Delete this user?",
                     .deleteTitle = "Delete User?",
                     .keyField = "BBS Name",
                     .fetchText = "Error on BGETGE: ",
                     .saveButtonOnlySaves = true};

} // namespace gvt::listkind
