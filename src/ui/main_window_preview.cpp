// The main window's preview: the simulated cross and the animation view of
// the left area, driven by the preview player on the window's timers.

#include "settings/ini_file.h"
#include "ui/main_window.h"
#include "ui/preview_host.h"
#include "i18n/messages.h"
#include "ui_tpform.h"

#include <QSignalBlocker>

namespace lc {

namespace {

QListWidget* visibleList(Ui::Ttpform* ui, ProgramKind list) {
    return list == ProgramKind::OnDuty ? ui->ListView3 : ui->listview2;
}
QListWidget* dataList(Ui::Ttpform* ui, ProgramKind list) {
    return list == ProgramKind::OnDuty ? ui->ListView4 : ui->ListView1;
}

}  // namespace

void Ttpform::setupPreview() {
    ui_->ShockwaveFlash1->setBaseFolder(home_.root());
    ui_->Cross_UP->setBaseFolder(home_.root());
    ui_->Cross_down->setBaseFolder(home_.root());
    previewHost_ = new QtPreviewHost({tmrShowText, tmrtimeDraw, Anim_tmr, flashplay}, preview_,
                                     ui_->ShockwaveFlash1->gifMovie(), this);
    connect(previewHost_, &QtPreviewHost::ticked, this, &Ttpform::updatePreviewView);
    previewHost_->player().onSelect = [this](int i) { selectInLists(currentList(), i); };
    for (ProgramKind list : {ProgramKind::Normal, ProgramKind::OnDuty}) {
        connect(visibleList(ui_.get(), list), &QListWidget::itemClicked, this,
                [this, list](QListWidgetItem* item) { showListItem(list, visibleList(ui_.get(), list)->row(item)); });
    }
    connect(ui_->button16, &QPushButton::clicked, this, [this] { toggleProgramPreview(ProgramKind::Normal); });
    connect(ui_->cxButton6, &QPushButton::clicked, this, [this] { toggleProgramPreview(ProgramKind::OnDuty); });
}

PreviewPlayer& Ttpform::previewPlayer() { return previewHost_->player(); }

PreviewPlayer::Context Ttpform::previewContext() const {
    return PreviewPlayer::contextFor(home_.settings().open(), home_.root(), catalogue_.numbers());
}

void Ttpform::selectInLists(ProgramKind list, int i) {
    for (QListWidget* lv : {visibleList(ui_.get(), list), dataList(ui_.get(), list)}) {
        const QSignalBlocker block(lv);
        if (i >= 0 && i < lv->count())
            lv->setCurrentRow(i);
    }
}

void Ttpform::refreshLists() {
    for (ProgramKind list : {ProgramKind::Normal, ProgramKind::OnDuty}) {
        const ProgramTable& table = editor_.table(list);
        for (QListWidget* lv : {visibleList(ui_.get(), list), dataList(ui_.get(), list)}) {
            const QSignalBlocker block(lv);
            lv->clear();
            for (int i = 0; i < table.count; ++i) {
                auto* entry = new QListWidgetItem(table.items[size_t(i)].caption, lv);
                entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
                entry->setCheckState(table.items[size_t(i)].included ? Qt::Checked : Qt::Unchecked);
            }
        }
    }
    // The lists can be worked once they hold something.
    if (editor_.normal.count + editor_.onDuty.count > 0)
        ui_->Area_C->setEnabled(true);
    // (The player's context follows the catalogue: GetAnimationList sets it.)
    const ProgramTable& current = editor_.table(currentList());
    previewPlayer().setItems({current.items.begin(), current.items.begin() + current.count});
}

void Ttpform::showListItem(ProgramKind list, int i) {
    if (list != currentList() || previewPlayer().items().size() != size_t(editor_.table(list).count)) {
        editor_.kind = list;
        refreshLists();
    }
    editor_.currentItem = i;
    previewPlayer().showItem(i);
    updatePreviewView();
}

void Ttpform::toggleProgramPreview(ProgramKind list) {
    QPushButton* button = list == ProgramKind::OnDuty ? ui_->cxButton6 : ui_->button16;
    PreviewPlayer& player = previewPlayer();
    // The editing controls are hidden while a program preview plays.
    auto showEditing = [this](bool on) {
        for (QWidget* w : std::initializer_list<QWidget*>{ui_->Area_B, ui_->btn11, ui_->btn12, ui_->btn13, ui_->btn14,
                                                         ui_->Button3, ui_->BitBtn1,
                           ui_->BitBtn2, ui_->BitBtn3, ui_->cxButton1, ui_->cxButton2, ui_->cxButton3, ui_->cxButton4})
            w->setVisible(on);
        // The menu bar keeps its height, so the window does not jump.
        ui_->MainMenu1->setMinimumHeight(ui_->MainMenu1->height());
        ui_->Outils1->menuAction()->setVisible(on);
        ui_->Language1->setVisible(on);
    };
    if (player.autoplay()) {
        player.stopProgram();
        showEditing(true);
        button->setText(msg(u"StartPreview").isEmpty() ? button->text() : msg(u"StartPreview"));
        updatePreviewView();
        return;
    }
    if (editor_.table(list).count == 0)
        return;  // an empty list has nothing to play
    editor_.kind = list;
    refreshLists();
    showEditing(false);
    button->setText(msg(u"StopPreview").isEmpty() ? button->text() : msg(u"StopPreview"));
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
