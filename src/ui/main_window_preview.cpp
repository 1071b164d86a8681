// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's preview: the simulated cross and the animation view of
// the left area, driven by the preview player on the window's timers.

#include "i18n/messages.h"
#include "settings/ini_file.h"
#include "ui/main_window.h"
#include "ui/mnemonics.h"
#include "ui/preview_panel.h"
#include "ui/program_lists_panel.h"
#include "ui_tpform.h"

#include <QSignalBlocker>

namespace lc {

void Ttpform::setupPreview() {
    preview_ = new PreviewPanel(*ui_, home_.root(), this);
    connect(preview_, &PreviewPanel::reached, this, [this](int i) { lists_->select(currentList(), i); });
    connect(ui_->button16, &QPushButton::clicked, this,
            [this] { toggleProgramPreview(ProgramKind::Normal); });
    connect(ui_->cxButton6, &QPushButton::clicked, this,
            [this] { toggleProgramPreview(ProgramKind::OnDuty); });
}

PreviewPlayer& Ttpform::previewPlayer() {
    return preview_->player();
}

PreviewPlayer::Context Ttpform::previewContext() const {
    return PreviewPlayer::contextFor(home_.settings().open(), home_.root(), catalogue_.numbers());
}

std::vector<ProgramItem> Ttpform::editedListItems() const {
    // The list being edited, the item being typed included.
    const ProgramTable& current = editor_.table(currentList());
    const int entries = current.count + (editor_.pending ? 1 : 0);
    return {current.items.begin(), current.items.begin() + entries};
}

void Ttpform::refreshLists() {
    lists_->refresh();
    updatePanes();
    preview_->setItems(editedListItems());
    updateTitle();
}

void Ttpform::restartPreview() {
    preview_->showItems(editedListItems(), editedItem(editor_) ? editor_.currentItem : -1);
}

void Ttpform::toggleProgramPreview(ProgramKind list) {
    QPushButton* button = list == ProgramKind::OnDuty ? ui_->cxButton6 : ui_->button16;
    // The editing controls are hidden while a program preview plays.
    auto showEditing = [this](bool on) {
        for (QWidget* w : std::initializer_list<QWidget*>{
                 ui_->Area_B, ui_->btn11, ui_->btn12, ui_->btn13, ui_->btn14, ui_->btn15, ui_->Button3,
                 ui_->BitBtn1, ui_->BitBtn2, ui_->BitBtn3, ui_->button2, ui_->cxButton1, ui_->cxButton2,
                 ui_->cxButton3, ui_->cxButton4})
            w->setVisible(on);
        // The menu bar keeps its height, so the window does not jump.
        ui_->MainMenu1->setMinimumHeight(ui_->MainMenu1->height());
        ui_->Outils1->menuAction()->setVisible(on);
        ui_->Language1->setVisible(on);
        // The other program's buttons rest while this one plays.
        for (QWidget* w :
             std::initializer_list<QWidget*>{ui_->button6, ui_->cxButton5, ui_->listview2, ui_->ListView3})
            w->setEnabled(on);
    };
    if (preview_->playing()) {
        preview_->stop(button);
        showEditing(true);
        updatePanes();
        // The play moved the highlight along: it goes back to the item the
        // editor holds, so that the list and the editor name the same item.
        if (editor_.kind == list)
            lists_->select(list, editor_.currentItem);
        restartPreview();
        return;
    }
    const ProgramTable& table = editor_.table(list);
    if (table.count == 0)
        return;  // an empty list has nothing to play
    if (editor_.kind != list) {
        if (!mayDropTypedItem())
            return;
        document_.select(list, 0);
        refreshLists();
        showEditor();
    }
    // The program preview plays the confirmed items only.
    showEditing(false);
    preview_->play({table.items.begin(), table.items.begin() + table.count}, button);
}

}  // namespace lc
