// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/editor_state.h"

#include <QObject>

class QKeyEvent;
class QListWidget;
class QMenu;
class QMouseEvent;

namespace Ui {
class Ttpform;
}

namespace lc {

// The two program lists (Area_C of the main window) with their buttons and
// their menu: they show the programs of the editor and say what the operator
// asks of them; the window carries it out on the programs.
class ProgramListsPanel : public QObject {
    Q_OBJECT

public:
    ProgramListsPanel(Ui::Ttpform& ui, const EditorState& editor, QObject* parent = nullptr);

    // The list the operator sees, and the hidden one that also counts the
    // item being typed.
    QListWidget* visible(ProgramKind list) const;
    QListWidget* data(ProgramKind list) const;
    // The selected entry of a list (-1: none).
    int selectedRow(ProgramKind list) const;
    // Both lists as the programs hold them, the edited item selected.
    void refresh();
    // Selects entry i of both views of a list without a word to anyone.
    void select(ProgramKind list, int i);
    // Shows entry i ticked or not (a tick the program did not take goes back).
    void showTick(ProgramKind list, int i, bool on);

signals:
    void chosen(ProgramKind list, int row);
    void deleteAsked(ProgramKind list);
    void moveAsked(ProgramKind list, int step);
    void emptyAsked(ProgramKind list);
    void tickChanged(ProgramKind list, int row, bool on);
    void dateWindowAsked(ProgramKind list);
    // Ctrl held on the normal list, then a click on another entry.
    void dateWindowCopyAsked(int from, int to);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool filterKey(QObject* list, QKeyEvent* key);
    bool filterClick(QMouseEvent* mouse);

    Ui::Ttpform& ui_;
    const EditorState& editor_;
    QMenu* menu_ = nullptr;
    ProgramKind menuList_ = ProgramKind::Normal;
    // Ctrl held on the normal list: the entry whose date window is copied.
    bool ctrlHeld_ = false;
    int ctrlRow_ = -1;
    // A mouse button is down on a list; the selection it moved was said.
    bool pressing_ = false;
    bool saidByPress_ = false;
};

}  // namespace lc
