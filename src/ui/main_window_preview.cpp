// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's preview: the simulated cross and the animation view of
// the left area, driven by the preview player on the window's timers.

#include "settings/ini_file.h"
#include "ui/main_window.h"
#include "ui/mnemonics.h"
#include "ui/preview_host.h"
#include "ui/program_lists_panel.h"
#include "i18n/messages.h"
#include "ui_tpform.h"

#include <QSignalBlocker>

namespace lc {

void Ttpform::setupPreview() {
    ui_->ShockwaveFlash1->setBaseFolder(home_.root());
    ui_->Cross_UP->setBaseFolder(home_.root());
    ui_->Cross_down->setBaseFolder(home_.root());
    previewHost_ = new QtPreviewHost({tmrShowText, tmrtimeDraw, Anim_tmr, flashplay}, preview_,
                                     ui_->ShockwaveFlash1->gifMovie(), this);
    connect(previewHost_, &QtPreviewHost::ticked, this, &Ttpform::updatePreviewView);
    previewHost_->player().onSelect = [this](int i) {
        // Only the program preview moves the selection along.
        if (previewPlayer().autoplay())
            lists_->select(currentList(), i);
    };
    connect(ui_->button16, &QPushButton::clicked, this, [this] { toggleProgramPreview(ProgramKind::Normal); });
    connect(ui_->cxButton6, &QPushButton::clicked, this, [this] { toggleProgramPreview(ProgramKind::OnDuty); });
}

PreviewPlayer& Ttpform::previewPlayer() { return previewHost_->player(); }

PreviewPlayer::Context Ttpform::previewContext() const {
    return PreviewPlayer::contextFor(home_.settings().open(), home_.root(), catalogue_.numbers());
}

void Ttpform::refreshLists() {
    lists_->refresh();
    updatePanes();
    const ProgramTable& current = editor_.table(currentList());
    const int entries = current.count + (editor_.pending ? 1 : 0);
    previewPlayer().setItems({current.items.begin(), current.items.begin() + entries});
}

void Ttpform::restartPreview() {
    PreviewPlayer& player = previewPlayer();
    if (player.autoplay())
        return;
    const ProgramTable& current = editor_.table(currentList());
    const int entries = current.count + (editor_.pending ? 1 : 0);
    player.setItems({current.items.begin(), current.items.begin() + entries});
    if (editedItem(editor_))
        player.showItem(editor_.currentItem);
    updatePreviewView();
}

void Ttpform::toggleProgramPreview(ProgramKind list) {
    QPushButton* button = list == ProgramKind::OnDuty ? ui_->cxButton6 : ui_->button16;
    PreviewPlayer& player = previewPlayer();
    // The editing controls are hidden while a program preview plays.
    auto showEditing = [this](bool on) {
        for (QWidget* w : std::initializer_list<QWidget*>{ui_->Area_B, ui_->btn11, ui_->btn12, ui_->btn13, ui_->btn14,
                                                         ui_->btn15, ui_->Button3, ui_->BitBtn1, ui_->BitBtn2,
                                                         ui_->BitBtn3, ui_->button2, ui_->cxButton1, ui_->cxButton2,
                                                         ui_->cxButton3, ui_->cxButton4})
            w->setVisible(on);
        // The menu bar keeps its height, so the window does not jump.
        ui_->MainMenu1->setMinimumHeight(ui_->MainMenu1->height());
        ui_->Outils1->menuAction()->setVisible(on);
        ui_->Language1->setVisible(on);
        // The other program's buttons rest while this one plays.
        for (QWidget* w : std::initializer_list<QWidget*>{ui_->button6, ui_->cxButton5, ui_->listview2, ui_->ListView3})
            w->setEnabled(on);
    };
    if (player.autoplay()) {
        player.stopProgram();
        showEditing(true);
        setButtonText(button, msg(u"StartPreview").isEmpty() ? button->text() : msg(u"StartPreview"));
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
        discardPending(editor_);
        editor_.kind = list;
        editor_.currentItem = 0;
        refreshLists();
        showEditor();
    }
    // The program preview plays the confirmed items only.
    player.setItems({table.items.begin(), table.items.begin() + table.count});
    showEditing(false);
    button->setEnabled(true);
    setButtonText(button, msg(u"StopPreview").isEmpty() ? button->text() : msg(u"StopPreview"));
    player.startProgram();
    updatePreviewView();
}

void Ttpform::updatePreviewView() {
    const PreviewPlayer& player = previewHost_->player();
    const bool cross = player.view() == PreviewPlayer::View::Cross;
    ui_->Pnll2->setVisible(cross);
    if (cross)
        refreshPreview();
    ui_->ShockwaveFlash1->update();
    const bool clips = !cross && player.crossClipsShown();
    if (clips && shownClip_ != player.crossClipName()) {
        shownClip_ = player.crossClipName();
        ui_->Cross_UP->SetMovie(shownClip_);
        ui_->Cross_down->SetMovie(shownClip_);
    }
    ui_->Cross_UP->setVisible(clips);
    ui_->Cross_down->setVisible(clips);
}

}  // namespace lc
