#pragma once

#include <QString>
#include <QWidget>

#include <filesystem>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace gvt {

class FormBuilder;
class Game;
class WindowHost;
struct MassRoomHooks;
struct MassRoomRange;
struct MassRoomValues;

inline constexpr const char* MassRoomEditorForm = "frmMassRoomEditor";

// The mass room editor: ticked fields set in every room of a range of one
// map, or the range deleted; each job writes its log.
class MassRoomEditor : public QWidget {
    Q_OBJECT
  public:
    MassRoomEditor(Game& game, WindowHost& main, QWidget* parent = nullptr);

    std::filesystem::path logPath() const;

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // A check box and the controls it switches, with the fields they set.
    struct Group {
        QCheckBox* check = nullptr;
        std::vector<std::pair<QWidget*, std::string>> controls;
    };

    // The groups of the form's controls (and of the name row, made beside it).
    void buildGroups(const FormBuilder& form, QCheckBox* chkName, QLineEdit* name);
    void addGroup(QCheckBox* check, std::vector<std::pair<QWidget*, std::string>> controls);
    void selectAll(bool ticked);
    // Reads the range boxes and, given `values`, the ticked fields; false
    // after reporting a value that does not fit.
    bool readRange(MassRoomRange& range, MassRoomValues* values);
    MassRoomHooks jobHooks();
    void runEdit();
    void runDelete();
    void showLog();
    void finish(bool viewLog);
    // The ticked fields with their typed values; throws RuntimeError for a
    // value that does not fit.
    void collect(MassRoomValues& values);

    Game& m_game;
    WindowHost& m_main;
    std::vector<Group> m_groups;
    QLineEdit* m_startMap = nullptr;
    QLineEdit* m_startRoom = nullptr;
    QLineEdit* m_endRoom = nullptr;
    QPushButton* m_go = nullptr;
    QPushButton* m_close = nullptr;
    QLabel* m_panels[2] = {nullptr, nullptr};
};

} // namespace gvt
