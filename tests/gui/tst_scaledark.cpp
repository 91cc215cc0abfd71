// Every window under a dark palette (Fusion with dark colours, as a dark
// desktop gives) and, run again with QT_SCALE_FACTOR, at a larger scale:
// what is readable in the light palette stays readable in the dark one, and
// the colours that carry meaning (the map, the ANSI preview) do not change.
#include "support/windowtest.h"
#include "support/screenshot.h"
#include "support/testgame.h"

#include <QtTest>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QTextEdit>
#include <QTreeView>

#include <cmath>
#include <map>

using namespace gvt;
using gvt::test::TestGame;

namespace {

// Fixed colours, so the result does not depend on the desktop the tests run on. Text on the window
// colour has a contrast of about 9.8; the disabled grey, 127 on 53, reaches about 3.06, barely
// above the limit of 3.
QPalette darkPalette()
{
    QPalette p;
    const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230), disabled(127, 127, 127);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, disabled);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, QColor(42, 130, 218));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, QColor(35, 35, 35));
    p.setColor(QPalette::Light, QColor(80, 80, 80));
    p.setColor(QPalette::Midlight, QColor(66, 66, 66));
    p.setColor(QPalette::Mid, QColor(44, 44, 44));
    p.setColor(QPalette::Dark, QColor(30, 30, 30));
    p.setColor(QPalette::Shadow, QColor(20, 20, 20));
    // Has to follow the calls above: setColor without a group sets the role for all groups and
    // would overwrite the disabled grey.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

// Relative luminance from 0 for black to 1 for white. The channels are made linear before they are
// weighted, and the weights add up to 1. Channel values up to 10 of 255 take the straight branch.
double luminance(const QColor& c)
{
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// WCAG contrast ratio, 1 (none) to 21.
double contrast(const QColor& a, const QColor& b)
{
    // The larger value goes on top, so the order of the two colours does not matter. The 0.05
    // keeps black from dividing by zero: white on black gives 1.05 / 0.05 = 21.
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a widget without a background of its own is drawn on: the first of
// it and its parents that fills its background.
QColor backgroundBehind(const QWidget* w)
{
    // Starts with the widget itself. A window or an MDI sub-window ends the search even without
    // the fill flag, as what lies outside it is not behind the text.
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (p->autoFillBackground() || p->isWindow() || qobject_cast<const QMdiSubWindow*>(p))
            return p->palette().color(p->backgroundRole());
    return w->palette().color(QPalette::Window);
}

// A style sheet also applies to the children of the widget it is set on, so the parents are
// searched as well.
bool styled(const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (!p->styleSheet().isEmpty())
            return true;
    return false;
}

// Runs from the outermost parent below top down to the widget and is empty for top itself. A
// widget without a name is given by its class, so unnamed siblings of one class share a path.
QString pathOf(const QWidget* w, const QWidget* top)
{
    QString path;
    for (const QWidget* p = w; p && p != top; p = p->parentWidget())
        path.prepend(QLatin1Char('/') + (p->objectName().isEmpty()
                                             ? QString::fromLatin1(p->metaObject()->className())
                                             : p->objectName()));
    return path;
}

// The contrast of the text of every control of a window that shows text,
// by its path in the window. Controls whose colours come from a style sheet
// are the sheet's and left out.
std::map<QString, double> textContrasts(QWidget* window)
{
    std::map<QString, double> out;
    // findChildren does not include the window itself, so it is put in front.
    QList<QWidget*> all = window->findChildren<QWidget*>();
    all.prepend(window);
    for (QWidget* w : all) {
        // Controls on a tab page that is not in front are not visible, so they are left out of the
        // measurement.
        if (!w->isVisible() || styled(w))
            continue;
        const QPalette& p = w->palette();
        // Stays at -1 for a widget that is not measured; a real contrast is at least 1.
        double c = -1;
        // Text without a field of its own, as in labels and check boxes, is measured against what
        // lies behind it, entry fields against Base, buttons against Button. The editable combo
        // box has to be asked for before the plain one, which would match it too.
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty())
            c = contrast(p.color(l->foregroundRole()), backgroundBehind(l));
        else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                 qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
                 qobject_cast<QListView*>(w) || qobject_cast<QTreeView*>(w))
            c = contrast(p.color(QPalette::Text), p.color(QPalette::Base));
        else if (auto* b = qobject_cast<QComboBox*>(w); b && b->isEditable())
            c = contrast(p.color(QPalette::Text), p.color(QPalette::Base));
        else if (qobject_cast<QComboBox*>(w) || qobject_cast<QPushButton*>(w))
            c = contrast(p.color(QPalette::ButtonText), p.color(QPalette::Button));
        else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
            c = contrast(p.color(w->foregroundRole()), backgroundBehind(w));
        // Widgets that share a path keep the lowest contrast. The 99 lies above the largest
        // possible ratio, 21, so the first value found is taken as it is.
        if (c >= 0)
            out[pathOf(w, window)] =
                std::min(out.count(pathOf(w, window)) ? out[pathOf(w, window)] : 99.0, c);
    }
    return out;
}

// Windows opened by the readability test, one data row for a name. A window that is not listed
// here is not measured by it.
const char* const Forms[] = {"frmAction",         "frmBank",           "frmClass",
                             "frmItem",           "frmMessage",        "frmMonster",
                             "frmRace",           "frmRoom",           "frmShop",
                             "frmSpell",          "frmTextblock",      "frmUser",
                             "frmDatabaseImport", "frmDatabaseExport", "frmDatabaseDeleter",
                             "frmMassRoomEditor", "frmAbilityEdit",    "frmQuests",
                             "frmSettings",       "frmAbout",          "frmMap",
                             "frmMapEditor"};

// Readable: a contrast of 3 (large text) or more.
constexpr double Readable = 3.0;

} // namespace

// The palette belongs to the whole application, so the tests set the one they need and put m_light
// back at the end for those that follow. The readability test compares numbers, the one on
// meaningful colours compares pixels.
class TstScaleDark : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void darkPaletteKeepsEveryWindowReadable_data();
    void darkPaletteKeepsEveryWindowReadable();
    void meaningfulColoursDoNotFollowThePalette_data();
    void meaningfulColoursDoNotFollowThePalette();
    void screenshots();

  private:
    // Filled once in initTestCase(), which Qt Test runs before the other slots.
    QPalette m_light;
};

void TstScaleDark::initTestCase()
{
    // The style comes first, because the light palette is then asked of it; both palettes are
    // tried in the same style.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    m_light = QApplication::style()->standardPalette();
    QApplication::setPalette(m_light);
}

void TstScaleDark::darkPaletteKeepsEveryWindowReadable_data()
{
    QTest::addColumn<QString>("form");
    for (const char* f : Forms)
        QTest::newRow(f) << QString::fromLatin1(f);
}

void TstScaleDark::darkPaletteKeepsEveryWindowReadable()
{
    QFETCH(QString, form);
    // The window opened under each palette, as a desktop of either kind
    // starts the program; then the dark one switched to while it is open,
    // as a desktop switching its colour scheme does.
    std::map<QString, double> light, dark, switched;
    {
        TestGame t;
        QApplication::setPalette(m_light);
        QWidget* w = t.mainWindow().openWindow(form);
        QVERIFY2(w, qPrintable(form));
        // Lets the pending show, layout and palette events reach the controls before they are
        // measured.
        QApplication::processEvents();
        light = textContrasts(w);
        // The same window, still open, now gets the dark palette. Controls that took colours from
        // the light one when they were made are found this way.
        QApplication::setPalette(darkPalette());
        QApplication::processEvents();
        switched = textContrasts(w);
    }
    {
        // Set before the game and its main window are made, so nothing in them has seen the light
        // palette. The first game ended with the block above.
        QApplication::setPalette(darkPalette());
        TestGame t;
        QWidget* w = t.mainWindow().openWindow(form);
        QVERIFY2(w, qPrintable(form));
        QApplication::processEvents();
        dark = textContrasts(w);
    }
    // Put back before the checks below, since a failing one leaves the function at once.
    QApplication::setPalette(m_light);
    // With nothing measured the loops below would find nothing to report and the test would pass.
    QVERIFY(!light.empty());
    QStringList unreadable;
    for (const auto* seen : {&dark, &switched})
        for (const auto& [path, c] : light) {
            const auto it = seen->find(path);
            // Only a loss counts: 3.5 in the light palette and 2.9 in the dark one is reported,
            // 2.5 in both is not. A path not found under the dark palette is passed over.
            if (c >= Readable && it != seen->end() && it->second < Readable)
                unreadable << QStringLiteral("%1%2 (contrast %3 in the light palette, %4 in the dark one)")
                                  .arg(path,
                                       seen == &switched ? QStringLiteral(", switched to dark,") : QString())
                                  .arg(c, 0, 'f', 1)
                                  .arg(it->second, 0, 'f', 1);
        }
    // The findings are gathered first, so one failure names them together, one to a line.
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QLatin1Char('\n'))));
}

void TstScaleDark::meaningfulColoursDoNotFollowThePalette_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("picture");
    // The class name includes its namespace, as inherits() compares it with the name in the
    // meta-object. A row without a picture has its whole window compared.
    QTest::newRow("map") << QStringLiteral("frmMap") << QStringLiteral("gvt::MapCanvas");
    QTest::newRow("preview") << QStringLiteral("frmPreview") << QString();
}

void TstScaleDark::meaningfulColoursDoNotFollowThePalette()
{
    QFETCH(QString, form);
    QFETCH(QString, picture);
    TestGame t;
    QApplication::setPalette(m_light);
    QWidget* w = t.mainWindow().openWindow(form);
    QVERIFY2(w, qPrintable(form));
    QWidget* drawn = w;
    // There is no break, so the last child of that class is taken.
    if (!picture.isEmpty())
        for (QWidget* c : w->findChildren<QWidget*>())
            if (c->inherits(qPrintable(picture)))
                drawn = c;
    // Without this check a class that is not found would leave the whole window to be compared,
    // ordinary controls included, which do follow the palette.
    QVERIFY2(drawn != w || picture.isEmpty(), qPrintable(picture));
    QApplication::processEvents();
    const QImage light = drawn->grab().toImage();
    QApplication::setPalette(darkPalette());
    QApplication::processEvents();
    const QImage dark = drawn->grab().toImage();
    QApplication::setPalette(m_light);
    // Compares the two pictures pixel by pixel, so one changed pixel is enough to fail.
    QCOMPARE(dark, light);
}

void TstScaleDark::screenshots()
{
    TestGame t;
    QApplication::setPalette(darkPalette());
    MainWindow& main = t.mainWindow();
    // A fixed size, so the picture does not depend on what size the window would open with.
    main.resize(1280, 900);
    main.show();
    for (const char* f : {"frmItem", "frmRoom", "frmTextblock", "frmMap"})
        QVERIFY2(main.openWindow(QString::fromLatin1(f)), f);
    QApplication::processEvents();
    // The scale is part of the picture names, so runs at different scales keep separate pictures:
    // a factor of 1.5 gives dark-scale1.5-main. Without the variable it counts as 1.
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    GVT_VERIFY_SCREENSHOT(main, QStringLiteral("dark-scale%1-main").arg(scale));
    for (const char* f : {"frmItem", "frmRoom", "frmTextblock", "frmMap"})
        GVT_VERIFY_SCREENSHOT(*t.mainWindow().subWindow(QString::fromLatin1(f)),
                                       QStringLiteral("dark-scale%1-%2").arg(scale, QString::fromLatin1(f)));
    QApplication::setPalette(m_light);
}

GVT_WINDOW_TEST(TstScaleDark)
#include "tst_scaledark.moc"
