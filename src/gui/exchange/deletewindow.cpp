/*
 * Lays out one row per record kind and turns the ticked rows into DeleteOptions for runDelete. The
 * constructor fills m_rows with the controls and go() reads them back when the Go button of the
 * base class is pressed. The base class also supplies the progress display and the prompter the
 * run talks to.
 */
#include "gui/exchange/deletewindow.h"

#include "core/exchange/deleter.h"
#include "gui/shell/windowhost.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gvt {

namespace {

using K = ExchangeKind;

// Sets the order of the rows on screen. go() walks only the rows made from this list, so a kind
// left out could not be chosen.
const K RowOrder[] = {K::Items,    K::Monsters,   K::Spells, K::Shops,   K::Races, K::Classes,
                      K::Messages, K::Textblocks, K::Rooms,  K::Actions, K::Users, K::Bankbooks};

} // namespace

DeleteWindow::DeleteWindow(WindowHost& main)
    : ExchangeWindow(main, "frmDatabaseDeleter", tr("Database Deleter"))
{
    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox(tr("Delete records from the following databases"), this);
    auto* grid = new QGridLayout(frame);
    int col = 0;
    for (const char* heading : {"Delete", "All", "From", "To"})
        grid->addWidget(new QLabel(tr(heading), frame), 0, col++);
    int r = 1;
    for (K k : RowOrder) {
        const ExchangeKindInfo& info = exchangeInfo(k);
        const QString word = QString::fromLatin1(info.word);
        Row row{k};
        row.check = new QCheckBox(word, frame);
        row.check->setObjectName("chk" + word);
        row.all = new QCheckBox(frame);
        row.all->setObjectName("chk" + word + "All");
        row.all->setChecked(true);
        grid->addWidget(row.check, r, 0);
        grid->addWidget(row.all, r, 1, Qt::AlignHCenter);
        // Kinds without number boxes keep from and to null, and go() takes that as "all". Rooms
        // are among them and get a button to a separate window for ranges.
        if (info.hasRange && k != K::Rooms) {
            row.from = new QLineEdit("0", frame);
            row.from->setObjectName("txt" + word + "From");
            row.to = new QLineEdit("9999", frame);
            row.to->setObjectName("txt" + word + "To");
            // The boxes start disabled because All starts ticked; clearing All enables them.
            for (QLineEdit* e : {row.from, row.to}) {
                e->setMaximumWidth(80);
                e->setEnabled(false);
            }
            grid->addWidget(row.from, r, 2);
            grid->addWidget(row.to, r, 3);
            connect(row.all, &QCheckBox::clicked, this, [from = row.from, to = row.to](bool all) {
                from->setEnabled(!all);
                to->setEnabled(!all);
            });
        } else {
            // With no range to enter, All stays ticked and cannot be changed.
            row.all->setEnabled(false);
        }
        if (k == K::Rooms) {
            auto* range = new QPushButton(tr("Range Room Delete"), frame);
            range->setObjectName("Command1");
            grid->addWidget(range, r, 2, 1, 2);
            connect(range, &QPushButton::clicked, this,
                    [this] { this->main().openWindow(QStringLiteral("frmMassRoomEditor")); });
        }
        m_rows.push_back(row);
        ++r;
    }
    layout->addWidget(frame, 1);
    layout->addWidget(makeButtons());
    addRunWidgets(layout);
}

// Collects every row before anything runs, so a number that cannot be read ends the attempt with
// no record deleted.
void DeleteWindow::go()
{
    DeleteOptions o;
    for (const Row& row : m_rows) {
        put(o.kinds, row.kind, row.check->isChecked());
        KindRange& r = rangeOf(o.ranges, row.kind);
        r.all = row.all->isChecked() || !row.from;
        // Numbers are read only for a ticked kind with All cleared, so a bad value in an unused
        // row does not block the run.
        if (!r.all && row.check->isChecked()) {
            // boxNumber() throws when a value is too large; guarded() turns that into a false
            // result.
            const bool ok = guarded(prompter(), [&] {
                r.from = boxNumber(row.from);
                r.to = boxNumber(row.to);
            });
            if (!ok)
                return;
        }
    }
    runGuarded([&] { runDelete(main().game(), prompter(), hooks(), o); });
}

} // namespace gvt
