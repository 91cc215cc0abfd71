/*
 * Hands a local file to the desktop through a replaceable opener and tells the user when the file
 * is not taken.
 */
#include "gui/shell/desktopfile.h"

#include "core/base/prompter.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace gvt {

namespace {

// Starts out empty, which selects QDesktopServices. Being a function-local static, it is built on
// first use, whoever calls first.
std::function<bool(const QUrl&)>& opener()
{
    static std::function<bool(const QUrl&)> current;
    return current;
}

} // namespace

void setDesktopOpener(std::function<bool(const QUrl&)> replacement)
{
    opener() = std::move(replacement);
}

void openWithDesktop(Prompter& prompter, const std::string& path)
{
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(path));
    const bool taken = opener() ? opener()(url) : QDesktopServices::openUrl(url);
    if (!taken)
        prompter.message("No program is set up to open " + path +
                             ". Open the file with a text editor of your choice.",
                         MessageIcon::Information);
}

} // namespace gvt
