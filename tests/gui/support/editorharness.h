#pragma once

#include "testgame.h"

#include <QLineEdit>
#include <QString>

#include <string>
#include <vector>

namespace gvt::test {

// An editor window opened from its menu entry on a small demo game, with the
// steps a test drives it by.
class EditorHarness {
  public:
    EditorHarness(const char* menuName, const char* formName);
    virtual ~EditorHarness() = default;

    // Opens the window from the menu (closing it first when open).
    void open();
    QLineEdit* box(const char* name) const;
    QString text(const char* name) const;
    void click(const char* name);
    // Types into a box key by key, characters beyond ASCII included.
    void type(const char* name, const QString& text);
    std::vector<std::string> messages() { return t.prompter().messages(); }
    Game& game() { return t.game(); }

    TestGame t;
    QWidget* w = nullptr;

  private:
    QString m_menuName;
    QString m_formName;
};

} // namespace gvt::test
