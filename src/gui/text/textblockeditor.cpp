/*
 * Edits textblock records one at a time, with an optional preview beside them. The buttons call
 * the session, which is given this object so that it can show a record, read fields and collect
 * edits. showRecord() notes what the link and text widgets hold once filled, and copyToRecord()
 * passes on only what differs from that. The preview is reached solely through the functions in
 * m_preview, each tested before it is called. load() must run once after construction to bring up
 * the first record.
 */
#include "gui/text/textblockeditor.h"

#include "core/base/prompter.h"
#include "core/editing/textblockrecord.h"
#include "core/game/game.h"
#include "core/game/recordchange.h"
#include "core/game/recordidentity.h"
#include "core/game/writepath.h"
#include "core/records/textblockcodec.h"
#include "gui/editors/editorframe.h"
#include "gui/editors/form/storedtext.h"
#include "gui/editors/form/typinglimit.h"
#include "gui/text/ansitextbox.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace gvt {

namespace {

struct ColourButton {
    const char* name;
    const char* caption;
    const char* normal;     // inserted after ESC
    const char* background; // when "Set Background Color" is ticked; null: the same
    QColor swatch;
};

// The codes leave out the ESC, which insertColour adds. The first eight colours have a background
// form (Red is 31, or 41 as a background), while the bright ones have none. The order here is also
// the order of the buttons.
const ColourButton kColours[] = {
    {"AnsiBlack", "Black", "[0;30m", "[0;40m", QColor(0, 0, 0)},
    {"AnsiRed", "Red", "[0;31m", "[0;41m", QColor(128, 0, 0)},
    {"AnsiGreen", "Green", "[0;32m", "[0;42m", QColor(0, 128, 0)},
    {"AnsiBrown", "Brown", "[0;33m", "[0;43m", QColor(128, 128, 0)},
    {"AnsiBlue", "Blue", "[0;34m", "[0;44m", QColor(0, 0, 128)},
    {"AnsiPurple", "Purple", "[0;35m", "[0;45m", QColor(128, 0, 128)},
    {"AnsiCyan", "Cyan", "[0;36m", "[0;46m", QColor(0, 128, 128)},
    {"AnsiGrey", "Gray", "[0;37m", "[0;47m", QColor(192, 192, 192)},
    {"AnsiDGray", "Dark Gray", "[1;30m", nullptr, QColor(128, 128, 128)},
    {"AnsiBRed", "Bright Red", "[1;31m", nullptr, QColor(255, 0, 0)},
    {"AnsiBGreen", "Bright Green", "[1;32m", nullptr, QColor(0, 255, 0)},
    {"AnsiYellow", "Yellow", "[1;33m", nullptr, QColor(255, 255, 0)},
    {"AnsiBBlue", "Bright Blue", "[1;34m", nullptr, QColor(0, 0, 255)},
    {"AnsiMagenta", "Magenta", "[1;35m", nullptr, QColor(255, 0, 255)},
    {"AnsiBCyan", "Bright Cyan", "[1;36m", nullptr, QColor(0, 255, 255)},
    {"AnsiWhite", "White", "[1;37m", nullptr, QColor(255, 255, 255)},
};

QPixmap swatch(const QColor& c)
{
    QPixmap pm(12, 12);
    pm.fill(c);
    return pm;
}

} // namespace

// The session receives `*this` before any widget has been made. Loading is therefore left to
// load(), so that showRecord() finds its fields in place.
TextblockEditor::TextblockEditor(Game& game, PreviewLink preview, QWidget* parent)
    : RecordEditorWindow(game, FileId::Textblock, parent), m_preview(std::move(preview)),
      m_session(game, textblockEditorKind(game), *this)
{
    setObjectName(QStringLiteral("frmTextblock"));
    setWindowTitle(QStringLiteral("Textblock Editor"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildButtons());
    layout->addWidget(buildFields());
    layout->addWidget(buildColours());

    m_text = new AnsiTextBox(this);
    m_text->setObjectName(QStringLiteral("txtAnsi"));
    m_text->setByteLimit(static_cast<int>(TextblockTextLimit));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setFamily(QStringLiteral("DejaVu Sans Mono"));
    m_text->setFont(mono);
    const QFontMetrics fm(mono);
    m_text->setMinimumWidth(fm.horizontalAdvance(QLatin1Char('M')) * 82 + 30);
    // Eighteen lines when there is room; a small screen takes lines away
    // rather than cover the preview.
    m_text->setPreferredHeight(fm.height() * 18 + 12);
    m_text->setMinimumHeight(fm.height() * 6 + 12);
    // Loading a record does not emit edited(), so only typing, pasting and the insert buttons mark
    // the record as modified.
    connect(m_text, &AnsiTextBox::edited, this, [this] { setRecordModified(true); });
    connect(m_text, &AnsiTextBox::overLimit, this, [this](int length, bool pasted) {
        // `this->` is needed because plain `game` would name the constructor's parameter.
        this->game().prompter().message("A textblock holds at most " + std::to_string(TextblockTextLimit) +
                                      " characters (a line break counts as two); this text would hold " +
                                      std::to_string(length) + ". Nothing was " +
                                      (pasted ? "pasted." : "inserted."),
                                  MessageIcon::Warning);
    });
    // The stretch factor hands spare height to the text box; the rows above it have none.
    layout->addWidget(m_text, 1);
}

TextblockEditor::~TextblockEditor() = default;

QWidget* TextblockEditor::buildButtons()
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    using Step = void (SequentialSession::*)();
    // Widgets start as children of the window, and adding them to the row moves them under `box`,
    // which owns the layout.
    auto button = [this, row](const char* name, const QString& caption, std::function<void()> action) {
        auto* pb = new QPushButton(caption, this);
        pb->setObjectName(QString::fromLatin1(name));
        pb->setAutoDefault(false);
        connect(pb, &QPushButton::clicked, this, std::move(action));
        row->addWidget(pb);
        return pb;
    };
    // Wraps a session method as a click handler. The method pointer is captured by value because
    // the handler outlives this function.
    auto step = [this](Step s) { return [this, s] { (m_session.*s)(); }; };
    auto gotoBox = [this, row](const char* name, const QString& caption) {
        row->addWidget(new QLabel(caption, this));
        auto* b = new QLineEdit(this);
        b->setObjectName(QString::fromLatin1(name));
        setTypingLimit(b, 5);
        // Room for six digits where the typing limit is 5, so a full number is not cramped.
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
        b->setText(QStringLiteral("0"));
        // Enter in either box acts like the Goto button, and both boxes count: fieldText()
        // supplies the block and the part.
        connect(b, &QLineEdit::returnPressed, this, [this] { m_session.gotoRecord(); });
        row->addWidget(b);
        return b;
    };
    // gotoRecord can also be called with a function that works out the target; the Step type picks
    // the form without arguments.
    button("cmdGoto", QStringLiteral("&Goto"), step(&SequentialSession::gotoRecord));
    m_gotoBlock = gotoBox("txtGotoBlock", QStringLiteral("Block#"));
    m_gotoPart = gotoBox("txtGotoPart", QStringLiteral("Part#"));
    row->addSpacing(12);
    button("cmdPrevious", QStringLiteral("&Previous"), step(&SequentialSession::previous));
    button("cmdNext", QStringLiteral("&Next"), step(&SequentialSession::next));
    button("cmdFirst", QStringLiteral("Fi&rst"), step(&SequentialSession::first));
    button("cmdLast", QStringLiteral("&Last"), step(&SequentialSession::last));
    row->addStretch(1);
    button("cmdInsert", QStringLiteral("&Insert"), step(&SequentialSession::insert));
    button("cmdDelete", QStringLiteral("&Delete"), step(&SequentialSession::remove));
    button("cmdSave", QStringLiteral("&Save"), step(&SequentialSession::save));
    button("cmdDiscard", QStringLiteral("Dis&card"), step(&SequentialSession::discard));
    return box;
}

QWidget* TextblockEditor::buildFields()
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto field = [this, row](const char* name, const QString& caption, bool readOnly) {
        row->addWidget(new QLabel(caption, this));
        auto* b = new QLineEdit(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setReadOnly(readOnly);
        // The block and part numbers are disabled as well as read-only, so they cannot take the
        // focus; of the three fields only the link can be edited.
        b->setEnabled(!readOnly);
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("00000000000")) + 12);
        row->addWidget(b);
        return b;
    };
    m_number = field("txtNumber", QStringLiteral("Block #:"), true);
    m_part = field("txtPart", QStringLiteral("Part #:"), true);
    m_link = field("txtLinkTo", QStringLiteral("Link to:"), false);
    setTypingLimit(m_link, 5);
    // textEdited fires for typing but not for setText, so filling the field from a record does not
    // mark it as modified.
    connect(m_link, &QLineEdit::textEdited, this, [this] { setRecordModified(true); });
    auto* go2 = new QPushButton(QStringLiteral("Go2"), this);
    go2->setObjectName(QStringLiteral("cmdGotoLinko"));
    go2->setAutoDefault(false);
    connect(go2, &QPushButton::clicked, this, [this] {
        // The target is worked out from the session's view by textblockLinkKey instead of being
        // taken from the Goto boxes.
        m_session.gotoRecord([this](const SequentialView& view) { return textblockLinkKey(game(), view); });
    });
    row->addWidget(go2);
    row->addStretch(1);
    auto* preview = new QPushButton(QStringLiteral("Sh&ow Preview"), this);
    preview->setObjectName(QStringLiteral("ShowPreview"));
    preview->setAutoDefault(false);
    connect(preview, &QPushButton::clicked, this, [this] { showPreview(); });
    row->addWidget(preview);
    return box;
}

QWidget* TextblockEditor::buildColours()
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);

    auto* colours = new QGroupBox(QStringLiteral("Insert ANSI Color Code:"), this);
    auto* grid = new QGridLayout(colours);
    int i = 0;
    for (const ColourButton& c : kColours) {
        auto* pb = new QPushButton(QIcon(swatch(c.swatch)), QString::fromLatin1(c.caption), colours);
        pb->setObjectName(QString::fromLatin1(c.name));
        pb->setAutoDefault(false);
        // Without focus of its own, the button leaves the keyboard with the text box while colours
        // are clicked.
        pb->setFocusPolicy(Qt::NoFocus);
        // `c` refers to an element of the static table, not to a loop copy, so the handler may
        // keep the reference after the loop ends.
        connect(pb, &QPushButton::clicked, this, [this, &c] { insertColour(c.normal, c.background); });
        // Eight buttons to a row: number 10, Bright Green, lands in row 1, column 2. Sixteen
        // buttons fill rows 0 and 1, which leaves row 2 for the check box.
        grid->addWidget(pb, i / 8, i % 8);
        ++i;
    }
    m_background = new QCheckBox(QStringLiteral("Set Background Color"), colours);
    m_background->setObjectName(QStringLiteral("chkBGColor"));
    grid->addWidget(m_background, 2, 0, 1, 3);
    row->addWidget(colours);

    auto* special = new QGroupBox(QStringLiteral("Insert Special Characters:"), this);
    auto* col = new QVBoxLayout(special);
    auto add = [this, col, special](const char* name, const QString& caption, std::string bytes) {
        auto* pb = new QPushButton(caption, special);
        pb->setObjectName(QString::fromLatin1(name));
        pb->setAutoDefault(false);
        pb->setFocusPolicy(Qt::NoFocus);
        // The bytes are captured by value, since the parameter is gone when the button is clicked.
        connect(pb, &QPushButton::clicked, this, [this, bytes] { m_text->insertAtCaret(bytes); });
        col->addWidget(pb);
    };
    // This is a lone LF, not the CR LF that Enter types: it takes one byte and shows as a glyph
    // followed by a line break.
    add("cmdSeperate", QStringLiteral("Line&break - |"), "\n");
    add("cmdAnsiResetCode", QStringLiteral("&Ansi Reset Code"), "\x1b[0m");
    col->addStretch(1);
    row->addWidget(special);
    return box;
}

void TextblockEditor::insertColour(const char* normal, const char* background)
{
    // A ticked box turns Red into ESC[0;41m, but Bright Red stays ESC[1;31m because it has no
    // background form.
    const char* chosen = background && m_background->isChecked() ? background : normal;
    m_text->insertAtCaret(std::string("\x1b") + chosen);
}

void TextblockEditor::load()
{
    m_session.load();
    // Rendering here does not ask whether the preview is open, unlike showRecord(), so the
    // function is called even for a preview that is still closed.
    if (m_preview.render)
        m_preview.render(m_text->storedText());
    followChanges();
}

void TextblockEditor::showPreview()
{
    if (m_preview.render)
        m_preview.render(m_text->storedText());
}

void TextblockEditor::showBlock(const QString& block, const QString& part)
{
    // Both boxes must be filled before gotoRecord() runs, because fieldText() answers for the
    // target block and part from them.
    setShownText(m_gotoBlock, block);
    setShownText(m_gotoPart, part);
    m_session.gotoRecord();
}

void TextblockEditor::showRecord(const WorkingRecord& record)
{
    setShownText(m_number, QString::number(record.integer("Number")));
    setShownText(m_part, QString::number(record.integer("Part")));
    setShownText(m_link, QString::number(record.integer("LinkTo")));
    // The comparison values are read back from the widgets rather than the record, so a change
    // made merely by showing a value does not pass for an edit.
    m_shownLink = m_link->text();
    const std::string text = decodeTextblock(record.text("Data"));
    m_text->setStoredText(text);
    m_shownText = m_text->storedText();
    // Comes after the fields are filled, so a newly shown record starts out unmodified.
    setRecordModified(false);
    // Moving between records refreshes an open preview but does not bring back one that has been
    // closed.
    if (m_preview.isOpen && m_preview.isOpen() && m_preview.render)
        m_preview.render(text);
}

void TextblockEditor::copyToRecord(WorkingRecord& record)
{
    // `link` and `text` must stay alive until storeTextblockEdits returns, because the optionals
    // hold only views into them. If the link goes from 0 to 25 and the text is untouched, the call
    // gets "25" and nullopt.
    const std::string link = storedBytes(m_link->text());
    const std::string text = m_text->storedText();
    storeTextblockEdits(record,
                        m_link->text() != m_shownLink ? std::optional<std::string_view>(link) : std::nullopt,
                        text != m_shownText ? std::optional<std::string_view>(text) : std::nullopt);
}

// Answers by name for the three record fields and the two Goto boxes, with the text as it is on
// screen, saved or not. An unknown name gives an empty string.
std::string TextblockEditor::fieldText(std::string_view field) const
{
    if (field == "Number")
        return storedBytes(m_number->text());
    if (field == "Part")
        return storedBytes(m_part->text());
    if (field == "LinkTo")
        return storedBytes(m_link->text());
    if (field == TextblockGotoBlock)
        return storedBytes(m_gotoBlock->text());
    if (field == TextblockGotoPart)
        return storedBytes(m_gotoPart->text());
    return {};
}

void TextblockEditor::closed()
{
    // The preview goes away together with the editor, provided a close function was supplied.
    if (m_preview.close)
        m_preview.close();
}

bool TextblockEditor::event(QEvent* event)
{
    keepFixedEditorFrame(*this, *event);
    return QWidget::event(event);
}

} // namespace gvt
