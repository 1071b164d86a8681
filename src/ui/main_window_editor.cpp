// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's item editor (Area_B), its start buttons and the two
// program lists (Area_C): events go to the editor rules of the program
// library, then the controls are repainted from the editor state.

#include "device/device_list.h"
#include "i18n/messages.h"
#include "i18n/words.h"
#include "program/program_lists.h"
#include "render/cross_style.h"
#include "render/rasterizer.h"
#include "settings/settings_keys.h"
#include "ui/animation_flash.h"
#include "ui/ask_open.h"
#include "ui/date_window_form.h"
#include "ui/device_job.h"
#include "ui/filetype_form.h"
#include "ui/item_editor_panel.h"
#include "ui/main_window.h"

#include "ui/accessible_names.h"
#include "ui/name_form.h"
#include "ui/new_time.h"
#include "ui/program_lists_panel.h"
#include "ui/send_session.h"
#include "ui/time_form.h"
#include "ui/upgrade_form.h"
#include "ui/virtual_cross_form.h"
#include "ui_tpform.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTextCursor>

namespace lc {

namespace {

// Only the part after the last dot of the file name counts as a suffix: "week" becomes "week.db",
// "week.old" stays as it is, and in "a.b/week" the dot of the folder is ignored.
QString withDbSuffix(const QString& path) {
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".db") : path;
}

}  // namespace

// Creates itemPanel_ and lists_ as well as wiring them. showEditor() uses the first and
// updatePanes() the second without a null check, so neither may run before this method has.
void Ttpform::connectEditor() {
    // The fields of the edited item: each change is a step of the document.
    itemPanel_ = new ItemEditorPanel(
        *ui_, document_, [this](const QString& text) { return renderText(text); },
        [this] { return previewPlayer().autoplay(); }, this);
    connect(itemPanel_, &ItemEditorPanel::changed, this, &Ttpform::editorChanged);
    // Typing restarts the preview and refreshes the title but leaves out showEditor(), which would
    // repaint the very fields being typed in. Changes that need the controls repainted arrive
    // through changed() instead.
    connect(itemPanel_, &ItemEditorPanel::typed, this, [this] {
        restartPreview();
        updateTitle();
    });
    connect(itemPanel_, &ItemEditorPanel::staticChanged, this, [this] {
        if (const ProgramItem* it = editedItem(editor_))
            previewPlayer().statics(*it, it->Check_BB);
    });
    connect(ui_->btn11, &QPushButton::clicked, this, &Ttpform::btn11Click);
    connect(ui_->btn12, &QPushButton::clicked, this, &Ttpform::btn12Click);
    connect(ui_->btn13, &QPushButton::clicked, this, &Ttpform::btn13Click);
    // The animation button opens the animation chooser (a mouse press is
    // caught by the chooser itself; the keyboard comes here).
    connect(ui_->btn1, &QPushButton::clicked, this, [this] { windows().animationChooser->openModal(); });
    connect(ui_->btn2, &QPushButton::clicked, this, [this] { kindButton(mbtime); });
    connect(ui_->btn3, &QPushButton::clicked, this, [this] { kindButton(mbdate); });
    connect(ui_->btn4, &QPushButton::clicked, this, [this] { kindButton(mbtemp); });
    connect(ui_->btn5, &QPushButton::clicked, this, [this] { kindButton(mbtext); });
    connect(ui_->btn6, &QPushButton::clicked, this, [this] { kindButton(mbtext2); });
    connect(ui_->OK, &QPushButton::clicked, this, &Ttpform::OKClick);
    // List rows count from 0 and animation positions from 1, so the first row asks for position 1.
    // itemClicked serves the mouse, while itemActivated lets the keyboard choose an entry too.
    connect(ui_->lst1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { chooseAnimation(ui_->lst1->row(item) + 1); });
    connect(ui_->lst1, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { chooseAnimation(ui_->lst1->row(item) + 1); });

    // The two program lists and their buttons: what the operator asks of them.
    lists_ = new ProgramListsPanel(*ui_, editor_, this);
    connect(lists_, &ProgramListsPanel::chosen, this, &Ttpform::selectListItem);
    connect(lists_, &ProgramListsPanel::deleteAsked, this, &Ttpform::deleteSelected);
    connect(lists_, &ProgramListsPanel::moveAsked, this, &Ttpform::moveSelected);
    connect(lists_, &ProgramListsPanel::emptyAsked, this, &Ttpform::deleteAllItems);
    connect(lists_, &ProgramListsPanel::tickChanged, this, &Ttpform::setListEntryChecked);
    connect(lists_, &ProgramListsPanel::dateWindowAsked, this, &Ttpform::editDateWindow);
    connect(lists_, &ProgramListsPanel::dateWindowCopyAsked, this, &Ttpform::copyDateWindowTo);
    connect(ui_->Save1, &QAction::triggered, this, &Ttpform::Save1Click);
    connect(ui_->Open1, &QAction::triggered, this, &Ttpform::Open1Click);
    connect(ui_->Set1, &QAction::triggered, this, &Ttpform::Set1Click);
    connect(ui_->N2, &QAction::triggered, ui_->TimeMenu, &QAction::trigger);
    connect(ui_->VirtualCross1, &QAction::triggered, this, &Ttpform::showVirtualCrosses);
    connect(ui_->UPGRADE1, &QAction::triggered, this, [this] {
        if (!jobs_->busy())
            windows().upgrade->exec();
    });
    connect(ui_->button2, &QPushButton::clicked, this, &Ttpform::button2Click);
    connect(ui_->btnVirtual, &QPushButton::clicked, this, &Ttpform::useVirtualCross);
    // What the hidden entries do is reachable: open, save and the animation names.
    ui_->Open1->setVisible(true);
    ui_->Save1->setVisible(true);
    ui_->Set1->setVisible(true);
    // A greyed entry says why on its tip.
    ui_->Outils1->setToolTipsVisible(true);
}

// ---- start buttons ----

void Ttpform::setEnableALL(bool on) {
    paneEnabled_[0] = paneEnabled_[1] = on;
    updatePanes();
}

// Gives the operator exactly one of the two lists: index 0 of paneEnabled_ is the normal program,
// index 1 the on-duty one. updatePanes() then turns these flags into button states.
void Ttpform::setEnableof(bool normal) {
    paneEnabled_[0] = normal;
    paneEnabled_[1] = !normal;
    updatePanes();
}

// Works out every enabled state afresh from the editor, the selected rows, paneEnabled_, the
// preview and the running jobs. It has to run again after any of these changes, and after the
// lists are refreshed, because it reads the selected row from them.
void Ttpform::updatePanes() {
    const bool anyItems = editor_.normal.count + editor_.onDuty.count > 0;
    ui_->Area_C->setEnabled(anyItems || editor_.kind != ProgramKind::None);
    for (ProgramKind list : {ProgramKind::Normal, ProgramKind::OnDuty}) {
        const bool duty = list == ProgramKind::OnDuty;
        const bool pane = paneEnabled_[duty ? 1 : 0];
        const ProgramTable& t = editor_.table(list);
        const int row = lists_->selectedRow(list);
        // The row is negative without a selection. With 3 items and row 2 selected, the button
        // needing an entry above is on (2 > 0) and the one needing an entry below is off (2 + 1 <
        // 3 fails).
        const bool selected = row >= 0 && row < t.count;
        lists_->visible(list)->setEnabled(pane);
        (duty ? ui_->cxButton4 : ui_->Button3)->setEnabled(pane && selected);
        (duty ? ui_->cxButton3 : ui_->BitBtn1)->setEnabled(pane && selected && row > 0);
        (duty ? ui_->cxButton2 : ui_->BitBtn2)->setEnabled(pane && selected && row + 1 < t.count);
        (duty ? ui_->cxButton1 : ui_->BitBtn3)->setEnabled(pane && t.count > 0);
        const bool playing = previewPlayer().autoplay();
        // While the preview plays by itself these buttons keep the state they had. Another call
        // after it stops brings them up to date.
        if (!playing) {
            (duty ? ui_->cxButton6 : ui_->button16)->setEnabled(pane && t.count > 0);
            (duty ? ui_->cxButton5 : ui_->button6)->setEnabled(pane && t.count > 0 && !jobs_->busy());
        }
    }
    const ProgramKind list = currentList();
    ui_->btn15->setEnabled(editor_.kind != ProgramKind::None && editor_.table(list).count > 0);
    // The menu entry copies the button, so the two cannot disagree. isEnabled() gives the
    // effective state, which is also false when a parent widget is disabled; Area_C is therefore
    // set first, above.
    ui_->Save1->setEnabled(ui_->btn15->isEnabled());
    ui_->Open1->setEnabled(editor_.kind != ProgramKind::None);
    // What is greyed says why.
    const QString saveWhy = ui_->btn15->isEnabled() ? QString() : words(word::SaveNeedsProgram);
    ui_->btn15->setToolTip(saveWhy.isEmpty() ? saveHint_ : saveWhy);
    ui_->Save1->setToolTip(saveWhy);
    ui_->Open1->setToolTip(ui_->Open1->isEnabled() ? QString() : words(word::OpenNeedsProgram));
    // The item-type dialog needs room for one more item as well as a program that was begun.
    ui_->button2->setEnabled(kindButtonsEnabled_ && roomForNewItem(editor_));
}

// Returns false only when the operator declines; the items then stay and their list is usable at
// once. After emptying, the panes are left as they were: when startProgram() has switched both
// off, they stay off until OKClick() confirms an item.
bool Ttpform::emptyProgram(ProgramKind kind, bool forced) {
    if (!forced && !prompts_.ask(msg(u"DeleteALL"))) {
        setEnableof(kind == ProgramKind::Normal);
        return false;
    }
    document_.empty(kind);
    refreshLists();
    showEditor();
    return true;
}

bool Ttpform::DelFive(bool forced) {
    return emptyProgram(ProgramKind::Normal, forced);
}

bool Ttpform::DelSix(bool forced) {
    return emptyProgram(ProgramKind::OnDuty, forced);
}

// The on-duty program is saved with the days form's data, the normal one with the hours form's
// schedule. rebuild matters for the normal program only: it runs FormShow() first, so that the
// snapshot is taken after the form has been set up again.
QString Ttpform::scheduleSnapshot(ProgramKind kind, bool rebuild) {
    if (kind == ProgramKind::OnDuty)
        return windows().days->days().snapshot();
    if (rebuild)
        windows().hours->FormShow();
    return windows().hours->schedule().snapshot();
}

// False means that nothing was saved, whether the dialog was cancelled or the write failed.
// Callers about to replace the program rely on this to stop. The saved path is handed back and the
// document marked as saved only after the write succeeded.
bool Ttpform::saveThroughDialog(ProgramKind kind, bool rebuildSchedule, QString* saved) {
    const QString startFolder = save1StartFolder(home_.root(), kind, editor_.crossFamily);
    // The folder is created beforehand so that the dialog has an existing place to start in.
    QDir().mkpath(startFolder);
    const QString chosen = prompts_.chooseSaveFile(startFolder);
    if (chosen.isEmpty())
        return false;
    QString error;
    const QString file = withDbSuffix(chosen);
    if (!saveProgram(file, kind, editor_,
                     scheduleSnapshot(kind, rebuildSchedule && kind == ProgramKind::Normal), home_.settings(),
                     &error)) {
        prompts_.inform(error);
        return false;
    }
    if (saved)
        *saved = file;
    document_.markSaved(kind, file);
    updateTitle();
    return true;
}

// The result means "go on", not "saved": it is true for an empty or unmodified program, for a
// successful save and for No. Cancel, a cancelled file dialog and a failed write all give false.
bool Ttpform::offerToSave(ProgramKind kind, const QString& question) {
    if (editor_.table(kind).count == 0 || !editor_.modified(kind))
        return true;  // nothing would be lost
    switch (prompts_.askSave(question)) {
        case QMessageBox::Yes:
            return saveThroughDialog(kind);
        case QMessageBox::No:
            return true;
        default:
            return false;
    }
}

bool Ttpform::askSaveBeforeReplacing(ProgramKind kind) {
    return offerToSave(kind, newMsg(u"AskSavetext"));
}

// All the questions come before document_.begin(), so an operator who backs out of any of them has
// changed nothing. From there on the method runs to its end, even if emptying the old program is
// declined.
void Ttpform::startProgram(ProgramKind kind) {
    if (previewPlayer().autoplay())
        return;
    if (!mayDropTypedItem() || !selectAtStartOfWork())
        return;
    // Cancelled: the programs and the editor stay as they were.
    if (!askSaveBeforeReplacing(kind))
        return;
    document_.begin(kind);
    setEnableALL(false);
    const ProgramTable& table = editor_.table(kind);
    // A program made for another cross family is emptied without asking.
    const bool otherFamily = table.items[0].GBHDarray != editor_.crossFamily;
    if (kind == ProgramKind::Normal)
        DelFive(otherFamily || table.count == 0);
    else
        DelSix(otherFamily || table.count == 0);
    // Must be set before kindButton(), whose showEditor() call copies the flag to the kind
    // buttons. Set later, they would stay grey until the next repaint.
    kindButtonsEnabled_ = true;
    ui_->lbl4->setEnabled(true);
    kindButton(mbtext);
}

void Ttpform::btn11Click() {
    startProgram(ProgramKind::Normal);
}

void Ttpform::btn12Click() {
    startProgram(ProgramKind::OnDuty);
}

// Asks in a fixed order: the item being typed, which list to open into, the selection at the start
// of work, then saving. Each refusal ends the method before document_.begin().
void Ttpform::btn13Click() {
    if (previewPlayer().autoplay())
        return;
    if (!mayDropTypedItem())
        return;
    const ProgramKind kind = windows().askOpen->choose();
    if (kind == ProgramKind::None)
        return;
    if (!selectAtStartOfWork())
        return;
    // Nothing is lost: the program in the list may be kept first (or the
    // guide left), and it is replaced only when the chosen file was read.
    if (!askSaveBeforeReplacing(kind))
        return;
    document_.begin(kind);
    setEnableof(kind == ProgramKind::Normal);
    kindButtonsEnabled_ = true;
    ui_->lbl4->setEnabled(true);
    // The result is not used: after a success, a cancelled dialog or a failed read alike, the
    // animation tab is offered next.
    openThroughDialog(kind, home_.filePath(programFolder(kind, editor_.crossFamily)),
                      OpenOperation::OpenNewDATA);
    showAnimationTab();
}

// True only when the file was read and is now shown. Both failure paths still repaint the lists
// and the editor, since a caller may already have begun the program or changed the panes.
bool Ttpform::openThroughDialog(ProgramKind kind, const QString& startFolder, OpenOperation operation) {
    QDir().mkpath(startFolder);
    const QString chosen = prompts_.chooseOpenFile(startFolder);
    if (chosen.isEmpty()) {
        refreshLists();
        showEditor();
        return false;
    }
    // The item being typed is dropped only once a file has been chosen, so cancelling the dialog
    // does not discard it here.
    document_.discardPending();
    QString error;
    if (!document_.open(chosen, operation, kind, home_.root(), home_.settings(), this, &error)) {
        // The program in the list stays as it was.
        prompts_.inform(newMsg(word::OpenFailed) + u'\n' + error);
        refreshLists();
        showEditor();
        return false;
    }
    programOpened(kind);
    return true;
}

// The lists are refreshed before showEditor(), because that ends in updatePanes(), which reads
// their selected rows. The preview is restarted last, from the finished state.
void Ttpform::programOpened(ProgramKind kind) {
    setEnableof(kind == ProgramKind::Normal);
    kindButtonsEnabled_ = true;
    ui_->lbl4->setEnabled(true);
    refreshLists();
    showEditor();
    restartPreview();
}

// Asks for the schedule to be rebuilt before it is saved. The success message needs the final
// path, which may have gained ".db" after the dialog, so it comes back through the pointer.
void Ttpform::Save1Click() {
    const ProgramKind kind = currentList();
    if (editor_.kind == ProgramKind::None || editor_.table(kind).count == 0)
        return;
    QString saved;
    if (saveThroughDialog(kind, true, &saved))
        prompts_.inform(words(word::ProgramSaved).arg(QDir::toNativeSeparators(saved)));
}

void Ttpform::Open1Click() {
    if (editor_.kind == ProgramKind::None)
        return;
    const ProgramKind kind = currentList();
    // The second question is put only if the first was agreed to. Both come before the file
    // dialog, so a refusal leaves the program and the editor alone.
    if (!mayDropTypedItem() || !askSaveBeforeReplacing(kind))
        return;
    openThroughDialog(kind, open1StartFolder(home_.root(), kind), OpenOperation::Open1);
}

void Ttpform::showVirtualCrosses() {
    windows().virtualCrosses->show();
    windows().virtualCrosses->raise();
}

void Ttpform::Set1Click() {
    windows().animationNames->exec();
}

void Ttpform::button2Click() {
    if (!kindButtonsEnabled_)
        return;
    windows().itemTypes->exec();
}

QString Ttpform::kindName(int code) {
    // The item-type dialog's kind list: 0 text, 1 two lines, 2 animation,
    // 3 date, 4 time, 5 temperature.
    int entry = 2;
    // A code that matches none of the five kinds keeps entry 2, since animations use their
    // catalogue position as code.
    switch (code) {
        case kind::Texte:
            entry = 0;
            break;
        case kind::Text2:
            entry = 1;
            break;
        case kind::Date:
            entry = 3;
            break;
        case kind::Heure:
            entry = 4;
            break;
        case kind::Temperature:
            entry = 5;
            break;
        default:
            break;
    }
    if (windows().itemTypes)
        return windows().itemTypes->kindLabel(entry);
    // Fallback while the item-type dialog does not exist yet. The order must match the entry
    // numbers above: kind::Date gives entry 3 and so "Date".
    static const char* const defaults[] = {"Texte", "Text2", "Animation", "Date", "Heure", "Temperature"};
    return QString::fromLatin1(defaults[entry]);
}

// ---- kind buttons and the pending item ----

void Ttpform::ChgBtnColr(int tab) {
    // The position in this array is compared with the tab value, so the order must follow the
    // TLedProgram values. A tab outside 0 to 5 leaves no button marked.
    QPushButton* buttons[] = {ui_->btn1, ui_->btn2, ui_->btn3, ui_->btn4, ui_->btn5, ui_->btn6};
    for (int i = 0; i < 6; ++i) {
        paintText(buttons[i], i == tab ? kChosenText : QColor(Qt::black));
        showChosen(buttons[i], i == tab);
    }
}

// Other results pass silently. The animation limit message is the text of lbl9, so it changes with
// that label.
void Ttpform::showRefusal(NewItemResult result) {
    if (result == NewItemResult::Full)
        prompts_.inform(newMsg(word::ProgramFull).arg(programCapacity(currentList())));
    else if (result == NewItemResult::AnimationLimit)
        prompts_.inform(ui_->lbl9->text());
}

void Ttpform::showAnimationTab() {
    // The animations are offered; nothing is added until one is chosen.
    if (editor_.kind == ProgramKind::None || previewPlayer().autoplay() || !mayDropTypedItem())
        return;
    ChgBtnColr(mbAnimination);
    fillAnimationList();
    document_.discardPending();
    refreshLists();
    showEditor();
    // The item the editor shows plays, as after any list change.
    restartPreview();
}

// Only asks; it drops nothing itself. The pending item stays until the caller discards or replaces
// it, so a second call before that asks again.
bool Ttpform::mayDropTypedItem() {
    return !pendingHoldsTyping(editor_) || prompts_.ask(words(word::AskDropTyped));
}

// Ends with a new pending item of the chosen kind, or with the editor repainted when none could be
// made. The animation tab takes its own path through chooseAnimation(); the other kinds are
// created here and get a starting picture or sample text.
void Ttpform::kindButton(TLedProgram tab) {
    if (editor_.kind == ProgramKind::None || previewPlayer().autoplay() ||
        (tab == mbtext2 && !twoLineTexts()))
        return;
    if (!mayDropTypedItem())
        return;
    ChgBtnColr(tab);
    if (tab == mbAnimination) {
        fillAnimationList();
        // The limit is checked here so that pressing the tab with no animation left to add shows
        // the list without a refusal message. With a limit of 4 and 4 animations present, only the
        // pending item is discarded and the view repainted.
        if (ui_->lst1->count() > 0 && animationCount(editor_.table(editor_.kind)) <
                                          (editor_.kind == ProgramKind::OnDuty ? speAniTotal_ : aniTotal_)) {
            ui_->lst1->setCurrentRow(0);
            // Setting the current row does not emit itemClicked, so the first animation has to be
            // chosen explicitly.
            chooseAnimation(1);
        } else {
            document_.discardPending();
            refreshLists();
            showEditor();
        }
        return;
    }
    const int code = kindForTab(tab);
    const NewItemResult r = document_.createItem(
        code, kindName(code), home_.root(), editor_.kind == ProgramKind::OnDuty ? speAniTotal_ : aniTotal_);
    if (r != NewItemResult::Created) {
        // ChgBtnColr() has already marked the pressed button. The repaint below marks the button
        // of the item the editor really shows.
        showRefusal(r);
        refreshLists();
        showEditor();
        return;
    }
    const ProgramItem& it = *editedItem(editor_);
    if (kind::isText(code)) {
        // The base bitmap: a 48 × 16 black picture until the text is drawn.
        QImage blank(48, 16, QImage::Format_RGB32);
        // A new QImage has undefined pixels until it is filled. The format is named when saving,
        // so it does not depend on the suffix of the path.
        blank.fill(Qt::black);
        blank.save(it.dirstr, "BMP");
    }
    refreshLists();
    showEditor();
    // The sample of the kind becomes the item's text.
    const QDate today = QDate::currentDate();
    // Only time, date and temperature get a sample. For the two kinds of typed text the focus
    // moves to their input field instead, at the end.
    if (code == kind::Heure)
        ui_->memo1->setText(QStringLiteral("12:30"));
    else if (code == kind::Date)
        ui_->memo1->setText(today.toString(QStringLiteral("dd/MM/yyyy")).replace(u'-', u'/'));
    else if (code == kind::Temperature)
        ui_->memo1->setText(QStringLiteral("25°C "));
    if (kind::isText(code))
        renderEditedItem();
    restartPreview();
    if (code == kind::Texte)
        ui_->Memo2->setFocus();
    else if (code == kind::Text2)
        ui_->edt5->setFocus();
}

// Both boxes get the same names in catalogue order, which is what makes row + 1 a valid animation
// position. Signals of lst1 are blocked during the refill. Clearing loses the current row, so
// callers that need one set it afterwards.
void Ttpform::fillAnimationList() {
    const QSignalBlocker block(ui_->lst1);
    ui_->lst1->clear();
    ui_->cbb2->clear();
    ui_->lst1->addItems(catalogue_.names());
    ui_->cbb2->addItems(catalogue_.names());
}

// Positions run from 1 to the catalogue size, and the position itself becomes the item's code.
// Position 3 takes name index 2 and is stored as code 3, which showEditor() turns back into row 2.
void Ttpform::chooseAnimation(int position) {
    if (editor_.kind == ProgramKind::None || position < 1 || position > catalogue_.size())
        return;
    ChgBtnColr(mbAnimination);
    const NewItemResult r =
        document_.createItem(position, catalogue_.names().value(position - 1), home_.root(),
                             editor_.kind == ProgramKind::OnDuty ? speAniTotal_ : aniTotal_);
    if (r != NewItemResult::Created)
        showRefusal(r);
    refreshLists();
    showEditor();
    restartPreview();
}

// Turns the pending item into an entry of the program. The list is made usable before the result
// is looked at, so a full program can still have entries removed.
void Ttpform::OKClick() {
    const ConfirmResult r = document_.confirm();
    if (r == ConfirmResult::NothingPending)
        return;
    setEnableof(editor_.kind == ProgramKind::Normal);
    if (r == ConfirmResult::Full) {
        prompts_.inform(newMsg(word::ProgramFull).arg(programCapacity(editor_.kind)));
        return;
    }
    refreshLists();
    showEditor();
    restartPreview();
}

// ---- the lists ----

bool Ttpform::mayLeaveTypedItemFor(ProgramKind list) {
    if (mayDropTypedItem())
        return true;
    // Kept: the lists show the item being typed again.
    refreshLists();
    return false;
}

void Ttpform::selectListItem(ProgramKind list, int i) {
    if (previewPlayer().autoplay())
        return;
    // Choosing an entry leaves the item being typed: asked first.
    const bool already = editor_.kind == list && editor_.currentItem == i && !editor_.pending;
    if (!already && !mayLeaveTypedItemFor(list))
        return;
    // A refused selection still repaints, so that the lists show the document's choice again. The
    // preview is left running, as the edited item did not change.
    if (!document_.select(list, i)) {
        refreshLists();
        showEditor();
        return;
    }
    refreshLists();
    showEditor();
    restartPreview();
}

// The typed item is asked about only when the entry belongs to the program being edited; deleting
// from the other list does not touch it.
void Ttpform::deleteSelected(ProgramKind list) {
    const int row = lists_->selectedRow(list);
    if (row < 0 || row >= editor_.table(list).count || (editor_.kind == list && !mayLeaveTypedItemFor(list)))
        return;
    if (!document_.deleteItem(list, row))
        return;
    refreshLists();
    showEditor();
    restartPreview();
}

// The row and step are not checked here: moveItem() answers false for what it will not do, and
// then nothing is repainted.
void Ttpform::moveSelected(ProgramKind list, int step) {
    if (editor_.kind == list && !mayLeaveTypedItemFor(list))
        return;
    if (!document_.moveItem(list, lists_->selectedRow(list), step))
        return;
    refreshLists();
    showEditor();
    restartPreview();
}

void Ttpform::deleteAllItems(ProgramKind list) {
    if (editor_.table(list).count == 0 || !prompts_.ask(msg(u"DeleteALL")))
        return;
    document_.empty(list);
    // Done here as well because showAnimationTab() can return early, for instance while the
    // preview is playing, without refreshing the lists.
    refreshLists();
    showAnimationTab();
}

void Ttpform::setListEntryChecked(ProgramKind list, int i, bool on) {
    // The tick is painted from what setIncluded() returns, not from what was asked, so the list
    // shows the state the document settled on.
    lists_->showTick(list, i, document_.setIncluded(list, i, on));
}

// Date windows are copied within the normal program only. The copy is made before selectListItem()
// may ask about a typed item, so declining that question keeps the copy and just leaves the
// selection alone.
void Ttpform::copyDateWindowTo(int from, int to) {
    if (document_.copyDateWindow(from, to))
        selectListItem(ProgramKind::Normal, to);
}

void Ttpform::editDateWindow(ProgramKind list) {
    const int row = lists_->selectedRow(list);
    const ProgramTable& t = editor_.table(list);
    if (row < 0 || row >= t.count)
        return;
    // Fetched before the next line on purpose: from there on the local name windows hides the
    // method windows().
    TFDTsel* dialog = windows().dateWindow;
    const TheDateAndTime& windows = editor_.windows(list);
    dialog->prepare(t.items[size_t(row)].caption, windowStart(windows, row), windowEnd(windows, row));
    dialog->exec();
    switch (dialog->outcome()) {
        case TFDTsel::Outcome::Set:
            // A rejected window is reported and the code still goes on to the repaint below. Only
            // Cancelled leaves without one.
            if (QString error; !document_.setDateWindow(list, row, dialog->start(), dialog->end(), &error))
                prompts_.inform(error);
            break;
        case TFDTsel::Outcome::Cleared:
            document_.clearDateWindow(list, row);
            break;
        case TFDTsel::Outcome::Cancelled:
            return;
    }
    refreshLists();
    showEditor();
}

// ---- the edited item ----

void Ttpform::editorChanged() {
    showEditor();
    restartPreview();
}

// Needs the state from before the change as a separate copy. If replaced were editor_ itself, each
// item would match itself and no picture would be drawn again.
void Ttpform::programsRestored(const EditorState& replaced) {
    // The pictures of the texts that differ from what was there are drawn
    // again: a text edited and undone shows as it was.
    for (const ProgramKind kind : {ProgramKind::Normal, ProgramKind::OnDuty}) {
        const ProgramTable& t = editor_.table(kind);
        for (int i = 0; i < t.count; ++i) {
            const ProgramItem& it = t.items[size_t(i)];
            if (!kind::isText(it.nameint) || it.dirstr.isEmpty())
                continue;
            bool drawn = false;
            // Items are compared with both old lists at every position, so a mere move draws
            // nothing: going from A, B to B, A finds both. An item whose text differs finds no
            // equal and is drawn.
            for (const ProgramKind other : {ProgramKind::Normal, ProgramKind::OnDuty}) {
                const ProgramTable& r = replaced.table(other);
                for (int j = 0; j < r.count && !drawn; ++j)
                    drawn = r.items[size_t(j)] == it;
            }
            if (drawn)
                continue;
            QString error;
            if (!writeTextItemBitmaps(it.dirstr, renderItemText(it, session_->selection().nonLdFlag), &error))
                prompts_.inform(error);
        }
    }
    if (editor_.kind != ProgramKind::None)
        setEnableof(editor_.kind == ProgramKind::Normal);
    refreshLists();
    showEditor();
    restartPreview();
}

void Ttpform::updateUndoEntries() {
    // "Undo" and "Redo" in the language in use, with the change they take
    // back or make again; the window's own words until a language is read.
    const auto entry = [](QAction* action, bool enabled, QStringView verb, ProgramDocument::Change change) {
        const QString word = newMsg(verb);
        const QString words = word.isEmpty() ? action->property("word").toString() : word;
        action->setEnabled(enabled);
        // The name of the change is added only to an enabled entry; a disabled one shows the verb
        // alone.
        const QString what = newMsg(ProgramDocument::changeKey(change));
        action->setText(enabled && !what.isEmpty() ? words + u' ' + what : words);
    };
    // The original text must be kept before the first setText() below, and only once. Otherwise a
    // text already extended with a change name would be taken as the base word and grow with each
    // update.
    for (QAction* a : {ui_->Undo1, ui_->Redo1})
        if (!a->property("word").isValid())
            a->setProperty("word", a->text());
    entry(ui_->Undo1, document_.canUndo(), word::UndoVerb, document_.undoChange());
    entry(ui_->Redo1, document_.canRedo(), word::RedoVerb, document_.redoChange());
}

// The reason is shown only after a program is begun. Before that all kind buttons are grey,
// whatever the cross can show, and the usual hint stays.
void Ttpform::showTwoLinesReason() {
    // Disabled for crosses that cannot show two lines: the reason is its tip.
    const bool refused = kindButtonsEnabled_ && !twoLineTexts();
    ui_->btn6->setToolTip(refused ? words(word::TwoLinesRefused) : twoLinesHint_);
}

QString Ttpform::renderText(const QString& text) {
    const ProgramItem* edited = editedItem(editor_);
    if (!edited || !kind::isText(edited->nameint) || edited->dirstr.isEmpty())
        return text;
    // Rendering works on a copy, so the document is not changed here. The caller stores the
    // returned text, as renderEditedItem() does with setText(). Without an edited text item, or
    // without a picture path, the text comes back unchanged and no file is written.
    ProgramItem it = *edited;
    it.datastring = text;
    const RenderedText rendered = renderItemText(it, session_->selection().nonLdFlag);
    QString error;
    if (!writeTextItemBitmaps(it.dirstr, rendered, &error))
        prompts_.inform(error);
    return rendered.text;
}

void Ttpform::renderEditedItem() {
    if (const ProgramItem* it = editedItem(editor_); it && kind::isText(it->nameint))
        document_.setText(renderText(it->datastring));
}

// ---- painting the editor ----

void Ttpform::showEditor() {
    const EditorControls c = editorControls(editor_, ui_->ComboBox1->count());
    // Kind buttons: on once a program is begun; two lines for LD and HD crosses.
    for (QPushButton* b : {ui_->btn1, ui_->btn2, ui_->btn3, ui_->btn4, ui_->btn5})
        b->setEnabled(kindButtonsEnabled_);
    ui_->btn6->setEnabled(kindButtonsEnabled_ && twoLineTexts());
    showTwoLinesReason();
    // A negative tab means the editor names no kind, and the marked button stays as it was. This
    // lets showAnimationTab() keep its tab marked with no item being edited.
    if (c.tab >= 0)
        ChgBtnColr(c.tab);
    ui_->lbl4->setEnabled(kindButtonsEnabled_);

    // The animation list shows the item's animation.
    if (c.tab == mbAnimination) {
        // Refilled only when the number of entries differs, because a refill clears the current
        // row. New names in the same number need an explicit fillAnimationList().
        if (ui_->lst1->count() != catalogue_.size())
            fillAnimationList();
        // Code 1 is row 0; -1 clears the selection when no item is edited.
        const ProgramItem* it = editedItem(editor_);
        ui_->lst1->setCurrentRow(it ? it->nameint - 1 : -1);
    }
    itemPanel_->show(c);
    updatePanes();
}

}  // namespace lc
