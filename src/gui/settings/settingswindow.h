#pragma once

#include <QWidget>

class QCheckBox;
class QFileSystemModel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeView;

namespace gvt {

class Game;
class WindowHost;

// The settings dialog: the game folder, the call letters and whether the
// update file is compiled at exit. Save writes them and opens the game again;
// Cancel (or Escape) writes nothing.
class SettingsWindow : public QWidget {
    Q_OBJECT
  public:
    SettingsWindow(Game& game, WindowHost& main, QWidget* parent = nullptr);

    // The chosen folder, without a trailing separator.
    const QString& folder() const { return m_folder; }
    // Moves the folder chooser and the file list to an existing folder;
    // false (nothing moved) for one that does not exist.
    bool setFolder(const QString& path);

    // Why call letters cannot be used; empty when they can.
    static QString callLettersProblem(const QString& letters);

  protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void showSettings();
    void fillFiles();
    void showFolderInTree();
    void save();
    void recreate();

    Game& m_game;
    WindowHost& m_main;
    QString m_folder;
    QFileSystemModel* m_model;
    QLineEdit* m_path;
    QTreeView* m_dirs;
    QListWidget* m_files;
    QLineEdit* m_letters;
    QCheckBox* m_autoCompile;
    QPushButton* m_recreate;
    QPushButton* m_save;
    QPushButton* m_cancel;
};

} // namespace gvt
