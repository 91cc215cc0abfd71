#pragma once

#include "testgame.h"

#include <QLineEdit>
#include <QString>

#include <cstdint>

class QGroupBox;
class QListWidget;

namespace gvt::test {

// Selects the box's text and types over it, as a person does; an empty text
// deletes it.
void typeOver(QLineEdit* box, const QString& text);

// A list editor window (items, monsters, spells, shops) on a small demo
// game, as a person sees it after its menu entry, with the steps a test
// drives it by.
class ListEditorHarness {
  public:
    ListEditorHarness(const char* menuName, const char* formName, const TestGameOptions& options = {});
    virtual ~ListEditorHarness() = default;

    Game& game() { return t.game(); }
    ScriptedPrompter& prompter() { return t.prompter(); }
    // Opens the window from its menu entry; null when it did not open.
    QWidget* open();
    // The window's control of that name; a test without it cannot go on.
    template <class T = QLineEdit> T* get(const QString& name)
    {
        T* w = window->findChild<T*>(name);
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
    QListWidget* list();
    QString shown(const QString& name) { return get(name)->text(); }
    // Selects the box's text and types over it; an empty text deletes it.
    void type(const QString& box, const QString& text);
    void click(const QString& button);
    // Selects the list entry of that record number.
    void select(std::int32_t number);
    // The frame with that caption.
    QGroupBox* frame(const char* title);

    TestGame t;
    QWidget* window = nullptr;

  private:
    QString m_menuName;
    QString m_formName;
};

} // namespace gvt::test
