#pragma once

#include "core/editing/sequentialsession.h"
#include "core/editing/sequentialview.h"
#include "core/game/changenotifier.h"

#include <QWidget>

#include <functional>
#include <string>

class QCheckBox;
class QLineEdit;

namespace gvt {

class AnsiTextBox;
class Game;

// What the Textblock editor asks of the preview window beside it.
struct PreviewLink {
    std::function<bool()> isOpen;
    // Opens the preview when closed and draws the text.
    std::function<void(const std::string& text)> render;
    std::function<void()> close;
};

// "Textblock Editor": one row of the textblock file, addressed by part and
// block number, its text in a multi-line box with buttons that insert colour
// sequences and line breaks at the caret, and the preview beside it.
class TextblockEditor : public QWidget, public SequentialView {
    Q_OBJECT
  public:
    TextblockEditor(Game& game, PreviewLink preview, QWidget* parent = nullptr);
    ~TextblockEditor() override;

    // The opening read, then the preview opened.
    void load();
    SequentialSession& session() { return m_session; }
    bool recordModified() const { return m_modified; }
    bool hasTypedChanges() const override { return m_modified; }
    Q_INVOKABLE bool saveShownRecord();
    // Shows (part, block) as the goto boxes and Goto do.
    void showBlock(const QString& block, const QString& part);

    void showRecord(const WorkingRecord& record) override;
    void copyToRecord(WorkingRecord& record) override;
    std::string fieldText(std::string_view field) const override;
    std::string gotoText() const override { return {}; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    QWidget* buildButtons();
    QWidget* buildFields();
    QWidget* buildColours();
    void insertColour(const char* normal, const char* background);
    void showPreview();
    void setRecordModified(bool modified);
    void followChanges();

    Game& m_game;
    PreviewLink m_preview;
    SequentialSession m_session;
    QLineEdit* m_gotoBlock = nullptr;
    QLineEdit* m_gotoPart = nullptr;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_part = nullptr;
    QLineEdit* m_link = nullptr;
    QCheckBox* m_background = nullptr;
    AnsiTextBox* m_text = nullptr;
    // What the link and text boxes showed: a save stores only what differs.
    QString m_shownLink;
    std::string m_shownText;
    bool m_modified = false;
    bool m_showing = false;
    ChangeNotifier::Subscription m_changes;
    bool m_changeQueued = false;
};

} // namespace gvt
