#pragma once

#include "core/editing/listsession.h"

#include <string>

namespace gvt {

// The record behaviour of the User editor: a list editor's, with every
// character listed by first name and account and found by its account name
// (the key), which each entry carries, so a first name holding " - " cannot
// mislead it. Beyond the list editor's steps a character can be copied to
// another account; there is no Insert, characters are made in the game.
class UserSession : public ListSession {
  public:
    UserSession(Game& game, ListView& view);

    // The key of the shown character; empty with none shown.
    std::string shownKey() const;

    void copy();

  private:
    // The copy to another account once the shown user is saved.
    void copyTo(const std::string& answer);
};

} // namespace gvt
