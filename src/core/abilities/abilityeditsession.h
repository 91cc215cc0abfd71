#pragma once

#include "core/abilities/abilitydatabase.h"

#include <optional>
#include <string>
#include <vector>

namespace gvt {

class Prompter;

// What the Ability editor's Edit tab holds when it is written back. A text
// left as it was shown is none, so the stored value stays byte for byte.
struct AbilityEdit {
    std::optional<std::string> number; // typed text; its leading decimal value is stored
    std::optional<std::string> name;
    std::string red, green, blue; // typed texts; their leading decimal values are stored
    std::optional<std::string> description;
};

// The record behaviour of the Ability editor on the shared ability table.
//
// The Edit tab shows one ability, remembered by its row, so that values are
// written into that ability even when a slot of another editor has moved the
// shared current row meanwhile. Navigation writes the Edit tab first and then
// moves from the ability shown.
class AbilityEditSession {
  public:
    AbilityEditSession(AbilityDatabase* abilities, Prompter& prompter);

    bool databaseOpen() const { return m_abilities && m_abilities->isOpen(); }
    // The ability the Edit tab shows, or null.
    const AbilityRow* shown() const;

    // The View tab: the scroll range and the ten rows listed from a scroll
    // value (the row numbered so, else the row at that position).
    int scrollMaximum() const;
    std::vector<const AbilityRow*> page(int scroll) const;

    // Moves to the first row and shows it; nothing is written.
    void showFirst();
    // Writes the Edit tab into the ability shown. A typed number that does
    // not fit throws RuntimeError; nothing is written then.
    bool write(const AbilityEdit& edit);

    void first(const AbilityEdit& edit);
    void previous(const AbilityEdit& edit);
    void next(const AbilityEdit& edit);
    void last(const AbilityEdit& edit);
    // Adds "New Ability" numbered one above the highest number and shows it.
    void addNew();
    // Asks, then deletes the last row and shows the new last row.
    void removeLast();

  private:
    std::optional<std::size_t> shownIndex() const;
    void showAt(std::optional<std::size_t> index);
    template <class Move> void navigate(const AbilityEdit& edit, Move move);

    AbilityDatabase* m_abilities;
    Prompter& m_prompter;
    std::optional<std::int64_t> m_shownRowId;
};

} // namespace gvt
