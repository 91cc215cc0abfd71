#include "gui/registerwindows.h"

#include "core/text/ansiscreen.h"
#include "gui/shell/navigator.h"
#include "gui/shell/windowhost.h"
#include "gui/text/previewwindow.h"
#include "gui/text/questorganizer.h"
#include "gui/text/textblockeditor.h"

#include <memory>

namespace gvt {

namespace {

const QString kPreview = QStringLiteral("frmPreview");
const QString kEditor = QStringLiteral("frmTextblock");

PreviewLink previewLink(WindowHost& main)
{
    PreviewLink link;
    link.isOpen = [&main] { return main.window(kPreview) != nullptr; };
    link.render = [&main](const std::string& text) {
        QWidget* w = main.window(kPreview);
        if (!w)
            w = main.openWindow(kPreview);
        if (auto* preview = qobject_cast<PreviewWindow*>(w))
            preview->render(text);
        // The editor keeps the focus: the preview only shows.
        main.makeActive(kEditor);
    };
    link.close = [&main] { main.closeWindow(kPreview); };
    return link;
}

} // namespace

// The Textblock editor with its preview, and the quest organizer.
void registerTextWindows(WindowRegistry& window)
{
    // One terminal screen for the program: its saved cursor position and tab
    // stops outlive the preview window.
    auto screen = std::make_shared<AnsiScreen>();
    window.registerWindow(
        kPreview, [screen](Game&, WindowHost&) -> QWidget* { return new PreviewWindow(*screen); },
        QStringLiteral("PreviewTop"), QStringLiteral("PreviewLeft"), QStringLiteral("PreviewWidth"),
        QStringLiteral("PreviewHeight"));
    window.registerWindow(kEditor, [](Game& game, WindowHost& main) -> QWidget* {
        auto* editor = new TextblockEditor(game, previewLink(main));
        editor->load();
        return editor;
    });
    window.navigator().addTarget(FileId::Textblock, kEditor, [](QWidget& editor, double number) {
        if (auto* e = qobject_cast<TextblockEditor*>(&editor))
            e->showBlock(QString::number(number, 'f', 0), QStringLiteral("0"));
    });
    window.registerWindow(QStringLiteral("frmQuests"), [](Game& game, WindowHost& main) -> QWidget* {
        return new QuestOrganizer(game, main);
    });
}

} // namespace gvt
