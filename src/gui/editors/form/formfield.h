#pragma once

#include "core/base/outcome.h"
#include "core/game/datfile.h"
#include "core/records/shownas.h"
#include "gui/editors/form/controlbinding.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace gvt {

class FormBuilder;
class Game;

// One line of an editor's form table: a control, the field it shows, how it
// converts, and where it sits. The builder makes, lays out and binds it.
struct FormField {
    enum class Control {
        Line,    // a text box
        Choice,  // a drop-down list; stored values outside it are kept
        Check,   // a check box; values other than 0 and 1 are kept
        Ref,     // a number box, the looked-up name beside it and a jump button
        Slot,    // an ability slot: number, coloured name, value
        Label,   // a caption alone
        Button,  // a push button; `pressed` runs when it is clicked
        Heading, // captions over the columns of the frame's grid, on a row of their own
    };
    // The name a reference field shows for a number; a failed look-up is
    // shown to the person by the binding.
    using Lookup = std::function<Result<std::string>(Game&, std::int32_t)>;
    using Choices = std::function<QStringList(Game&)>;
    // A text box or list bound by a rule of the editor's own rather than to
    // one field: a value computed from several fields, or stored by rules of
    // its kind. Called once every control of the table is made, so it may
    // take other boxes from the builder.
    using MakeBinding =
        std::function<std::unique_ptr<ControlBinding>(QWidget& control, const FormBuilder& form)>;

    Control control = Control::Line;
    QString caption;   // the label before the control, or the check box's text
    QString name;      // objectName: what tests and hooks find it by
    std::string field; // the field in the kind's layout; empty: not bound
    ShownAs as = ShownAs::Decimal;
    int typingLimit = 0; // typing only: stored values longer still show whole
    int chars = 7;       // width in characters
    bool stored = true;  // false: shown, never copied back
    bool enabled = true;
    bool frameless = false;
    bool stretch = false; // takes the width left in its row
    bool captionAbove = false;
    bool bold = false;
    Choices choices;
    // A list whose entries are this file's names, filled again after every
    // write to the file.
    std::optional<FileId> entriesFollow;
    int choiceChars = 0;
    // Reference fields: the kind the jump opens, the name's look-up, its
    // box's width and name, and whether the jump takes 16-bit numbers only.
    FileId target = FileId::Item;
    Lookup lookup;
    QString button; // the jump button's objectName; empty: none
    QString nameBox;
    int nameChars = 24;
    bool jump16 = false;
    QString jumpTip;
    // Ability slots: the slot's index.
    int slot = 0;
    // Choice and check fields that show a value other than the stored one
    // (`rewrite`), or a part of it, with `merge` putting a changed value back
    // into the stored one. A control left as shown writes the stored value.
    using Rewrite = std::function<std::int32_t(std::int32_t stored)>;
    using Merge = std::function<std::int32_t(std::int32_t stored, std::int32_t picked)>;
    Rewrite rewrite;
    Merge merge;
    bool typable = false; // a choice whose text can be typed too
    // Text boxes and lists: the binding made by the editor's rule (`field`,
    // when named too, only marks what the control shows). Such bindings save
    // after those the table makes itself, in table order.
    MakeBinding makeBinding;
    QString hint;      // a text box's placeholder and tool tip
    int wrapWidth = 0; // a label that wraps its words within this many pixels
    // Buttons: what a click does.
    std::function<void()> pressed;
    // Headings: each caption and the grid column it stands over (a line's
    // label is column 0, its control 1, the next line beside it 2 and 3).
    std::vector<std::pair<int, QString>> headings;

    // Where it sits: tab, frame in the tab (a group box; empty: none), row
    // and column pair in the frame's grid (label, control). A field starts a
    // new row unless it is `beside` the one before; `span` control columns.
    QString tab;
    QString frame;
    // A tab of a tab control (objectName `subtabs`) on `tab`, and a frame
    // inside `frame`: where repeated groups nest.
    QString subtab;
    QString subtabs;
    QString subframe;
    bool beside = false;
    int span = 1;
    bool frameBeside = false; // a new frame opened by this line sits right of the one before

    FormField& limit(int n)
    {
        typingLimit = n;
        return *this;
    }
    FormField& width(int n)
    {
        chars = n;
        return *this;
    }
    FormField& shownOnly()
    {
        stored = false;
        return *this;
    }
    FormField& readOnly()
    {
        stored = false;
        enabled = false;
        return *this;
    }
    FormField& conv(ShownAs a)
    {
        as = a;
        return *this;
    }
    FormField& next()
    {
        beside = true;
        return *this;
    }
    FormField& spans(int n)
    {
        span = n;
        return *this;
    }
    FormField& wide()
    {
        stretch = true;
        return *this;
    }
    FormField& above()
    {
        captionAbove = true;
        return *this;
    }
    FormField& strong()
    {
        bold = true;
        return *this;
    }
    FormField& noFrame()
    {
        frameless = true;
        return *this;
    }
    FormField& in(QString tabName, QString frameName = {})
    {
        tab = std::move(tabName);
        frame = std::move(frameName);
        return *this;
    }
    FormField& inTabOf(QString tabsName, QString tabName)
    {
        subtabs = std::move(tabsName);
        subtab = std::move(tabName);
        return *this;
    }
    FormField& inFrame(QString frameName)
    {
        subframe = std::move(frameName);
        return *this;
    }
    FormField& besideFrame()
    {
        frameBeside = true;
        return *this;
    }
    FormField& names(QString box, int width = 24)
    {
        nameBox = std::move(box);
        nameChars = width;
        return *this;
    }
    FormField& jumpsWith16Bits()
    {
        jump16 = true;
        return *this;
    }
    FormField& tip(QString text)
    {
        jumpTip = std::move(text);
        return *this;
    }
    FormField& listWidth(int n)
    {
        choiceChars = n;
        return *this;
    }
    FormField& shows(Rewrite r, Merge m = {})
    {
        rewrite = std::move(r);
        merge = std::move(m);
        return *this;
    }
    FormField& canType()
    {
        typable = true;
        return *this;
    }
    FormField& boundBy(MakeBinding make)
    {
        makeBinding = std::move(make);
        return *this;
    }
    FormField& hinted(QString text)
    {
        hint = std::move(text);
        return *this;
    }
    FormField& wrapsWithin(int pixels)
    {
        wrapWidth = pixels;
        return *this;
    }
};

// The lines of a form table, read top to bottom as the window looks.
using FormTable = std::vector<FormField>;

namespace form {

inline FormField line(QString caption, QString name, std::string field, ShownAs as = ShownAs::Decimal)
{
    FormField f;
    f.control = FormField::Control::Line;
    f.caption = std::move(caption);
    f.name = std::move(name);
    f.field = std::move(field);
    f.as = as;
    return f;
}
inline FormField text(QString caption, QString name, std::string field, int limit)
{
    FormField f = line(std::move(caption), std::move(name), std::move(field), ShownAs::Text);
    f.typingLimit = limit;
    f.chars = limit;
    return f;
}
inline FormField number(QString caption, QString name, std::string field, int limit = 5)
{
    FormField f = line(std::move(caption), std::move(name), std::move(field));
    f.typingLimit = limit;
    return f;
}
inline FormField choice(QString caption, QString name, std::string field, FormField::Choices choices)
{
    FormField f;
    f.control = FormField::Control::Choice;
    f.caption = std::move(caption);
    f.name = std::move(name);
    f.field = std::move(field);
    f.choices = std::move(choices);
    return f;
}
inline FormField choice(QString caption, QString name, std::string field, QStringList entries)
{
    return choice(std::move(caption), std::move(name), std::move(field),
                  [entries = std::move(entries)](Game&) { return entries; });
}
// The game's race or class names by number (`names` is FileId::Race or
// FileId::Class); the list follows their renames.
FormField namesChoice(QString caption, QString name, std::string field, FileId names);
inline FormField check(QString caption, QString name, std::string field)
{
    FormField f;
    f.control = FormField::Control::Check;
    f.caption = std::move(caption);
    f.name = std::move(name);
    f.field = std::move(field);
    return f;
}
// A reference field: `name` is the number box; the jump button is
// `button` (empty: none).
inline FormField ref(QString caption, QString button, QString name, std::string field, FileId target,
                     FormField::Lookup lookup)
{
    FormField f;
    f.control = FormField::Control::Ref;
    f.caption = std::move(caption);
    f.name = std::move(name);
    f.field = std::move(field);
    f.target = target;
    f.lookup = std::move(lookup);
    f.button = std::move(button);
    return f;
}
inline FormField slot(int index)
{
    FormField f;
    f.control = FormField::Control::Slot;
    f.slot = index;
    return f;
}
inline FormField label(QString caption)
{
    FormField f;
    f.control = FormField::Control::Label;
    f.caption = std::move(caption);
    return f;
}
// A push button named `name` that runs `pressed` when clicked.
inline FormField button(QString caption, QString name, std::function<void()> pressed)
{
    FormField f;
    f.control = FormField::Control::Button;
    f.caption = std::move(caption);
    f.name = std::move(name);
    f.pressed = std::move(pressed);
    return f;
}
// Captions over the frame's columns: {column, caption} pairs.
inline FormField heading(std::vector<std::pair<int, QString>> columns)
{
    FormField f;
    f.control = FormField::Control::Heading;
    f.headings = std::move(columns);
    return f;
}

// "Name(3)": the objectName of the fourth control of a repeated group.
inline QString indexed(const char* name, int i)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

} // namespace form

} // namespace gvt
