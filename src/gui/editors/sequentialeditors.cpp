#include "gui/registerwindows.h"

#include "gui/editors/sequential/actioneditor.h"
#include "gui/editors/sequential/bankeditor.h"
#include "gui/editors/sequential/messageeditor.h"
#include "gui/shell/mainwindow.h"

namespace gvt {

namespace {
template <class Editor> WindowFactory opened()
{
    return [](Game& game, MainWindow&) -> QWidget* {
        auto* editor = new Editor(game);
        editor->load();
        return editor;
    };
}
} // namespace

void registerSequentialEditors(MainWindow& window)
{
    window.registerWindow(QStringLiteral("frmMessage"), opened<MessageEditor>());
    window.registerWindow(QStringLiteral("frmBank"), opened<BankEditor>());
    window.registerWindow(QStringLiteral("frmAction"), opened<ActionEditor>());
}

} // namespace gvt
