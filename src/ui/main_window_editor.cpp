// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's item editor (Area_B), its start buttons and the two
// program lists (Area_C): events go to the editor rules of the program
// library, then the controls are repainted from the editor state.

#include "device/device_list.h"
#include "i18n/messages.h"
#include "program/program_lists.h"
#include "render/cross_style.h"
#include "render/rasterizer.h"
#include "settings/settings_keys.h"
#include "ui/animation_flash.h"
#include "ui/ask_open.h"
#include "ui/date_window_form.h"
#include "ui/device_job.h"
#include "ui/filetype_form.h"
#include "ui/main_window.h"
#include "ui/name_form.h"
#include "ui/new_time.h"
#include "ui/time_form.h"
#include "ui/send_session.h"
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

const QColor kGreen(0, 128, 0);
const QColor kGrey(128, 128, 128);

// The text colour of an enabled control; a disabled one keeps the style's
// grey, so that it never looks usable.
void paintText(QWidget* w, const QColor& colour) {
    QPalette pal = w->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::ButtonText, colour);
        pal.setColor(group, QPalette::WindowText, colour);
    }
    w->setPalette(pal);
}

QString withDbSuffix(const QString& path) {
    return QFileInfo(path).suffix().isEmpty() ? path + QStringLiteral(".db") : path;
}

}  // namespace

void Ttpform::connectEditor() {
    connect(ui_->btn11, &QPushButton::clicked, this, &Ttpform::btn11Click);
    connect(ui_->btn12, &QPushButton::clicked, this, &Ttpform::btn12Click);
    connect(ui_->btn13, &QPushButton::clicked, this, &Ttpform::btn13Click);
    // The animation button opens the animation chooser (a mouse press is
    // caught by the chooser itself; the keyboard comes here).
    connect(ui_->btn1, &QPushButton::clicked, this, [this] {
        windows().animationChooser->openModal();
    });
    connect(ui_->btn2, &QPushButton::clicked, this, [this] { kindButton(mbtime); });
    connect(ui_->btn3, &QPushButton::clicked, this, [this] { kindButton(mbdate); });
    connect(ui_->btn4, &QPushButton::clicked, this, [this] { kindButton(mbtemp); });
    connect(ui_->btn5, &QPushButton::clicked, this, [this] { kindButton(mbtext); });
    connect(ui_->btn6, &QPushButton::clicked, this, [this] { kindButton(mbtext2); });
    connect(ui_->OK, &QPushButton::clicked, this, &Ttpform::OKClick);
    connect(ui_->lst1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { chooseAnimation(ui_->lst1->row(item) + 1); });
    connect(ui_->lst1, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { chooseAnimation(ui_->lst1->row(item) + 1); });

    // The effect list drives the hidden effect combo box, which stores it.
    connect(ui_->lst2, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!updatingEditor_ && row >= 0)
            ui_->ComboBox1->setCurrentIndex(row);
    });
    connect(ui_->ComboBox1, &QComboBox::currentIndexChanged, this, [this](int entry) {
        ProgramItem* it = editedItem(editor_);
        if (updatingEditor_ || !it || entry < 0)
            return;
        setEffectEntry(*it, entry);
        editorChanged();
    });
    // A control's change edits the item, then the editor shows it again;
    // a text item's look changes its text's drawing too.
    auto edit = [this](auto apply) {
        return [this, apply](auto value) {
            if (ProgramItem* it = editedItem(editor_); it && !updatingEditor_) {
                apply(*it, value);
                editorChanged();
            }
        };
    };
    auto restyle = [this](auto apply) {
        return [this, apply](auto value) {
            if (ProgramItem* it = editedItem(editor_); it && !updatingEditor_ && it->nameint == kind::Texte) {
                apply(*it, value);
                loadItemText();
                Memo2Change();
            }
        };
    };
    connect(ui_->inTb, &QSlider::valueChanged, this, edit(setSpeedPosition));
    connect(ui_->stoptb, &QSlider::valueChanged, this, edit(setPausePosition));
    // Each YES/NO group sets its hidden check box; the box stores the flag.
    const std::pair<RadioGroup*, QCheckBox*> groups[] = {
        {ui_->rg1, ui_->chk1}, {ui_->rg2, ui_->CheckBox1}, {ui_->cxrdgrp1, ui_->chk2}};
    for (auto [group, box] : groups) {
        connect(group, &RadioGroup::itemIndexChanged, this, [this, box](int index) {
            if (!updatingEditor_ && index >= 0)
                box->setChecked(index == 0);
        });
    }
    connect(ui_->chk1, &QCheckBox::toggled, this, [this](bool on) {
        ProgramItem* it = editedItem(editor_);
        if (updatingEditor_ || !it || dataEntries(editor_) == 0)
            return;
        setStaticFlag(*it, on);
        editorChanged();
        previewPlayer().statics(*it, it->Check_BB);
    });
    connect(ui_->CheckBox1, &QCheckBox::toggled, this, edit(setCrossOptionFlag));
    connect(ui_->chk2, &QCheckBox::toggled, this, edit(setInverseFlag));
    connect(ui_->cbb1, &QComboBox::currentIndexChanged, this, restyle(setTextSizeEntry));
    const std::pair<QPushButton*, int> variants[] = {
        {ui_->Button7, variant::X}, {ui_->Button8, variant::Z}, {ui_->Button9, variant::D}};
    for (auto [button, v] : variants)
        connect(button, &QPushButton::clicked, this, [edit, v = v] { edit(setDigitVariant)(v); });
    for (QPushButton* b : {ui_->Button4, ui_->Button10, ui_->Button11})
        b->setCheckable(true);
    connect(ui_->Button4, &QPushButton::toggled, this, restyle(setBold));
    connect(ui_->Button10, &QPushButton::toggled, this, restyle(setItalic));
    connect(ui_->Button11, &QPushButton::toggled, this, restyle(setUnderline));
    // The renderer always draws Arial: a fixed-width choice would change nothing.
    ui_->BitBtn4->hide();
    connect(ui_->Memo2, &QPlainTextEdit::textChanged, this, [this] {
        if (updatingEditor_)
            return;
        const ProgramItem* it = editedItem(editor_);
        if (it && it->nameint == kind::Text2)
            text2Changed(false);
        else
            Memo2Change();
    });
    connect(ui_->memo1, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The sample of a date, time or temperature item is its text.
        if (ProgramItem* it = editedItem(editor_); it && !kind::isText(it->nameint) && !kind::isAnimation(it->nameint)) {
            it->datastring = text;
            recordChange(ProgramDocument::Change::Edit, editor_.currentItem);
        }
    });
    for (QLineEdit* e : {ui_->edt5, ui_->edt6}) {
        e->setMaxLength(kText2LineLength);
        e->installEventFilter(this);
        connect(e, &QLineEdit::textEdited, this, [this] { text2Changed(true); });
    }
    connect(ui_->edt5, &QLineEdit::returnPressed, ui_->edt6, qOverload<>(&QWidget::setFocus));
    ui_->Memo2->installEventFilter(this);
    // Tab moves on to the next control; a cross shows no tab characters.
    ui_->Memo2->setTabChangesFocus(true);

    // The two program lists and their buttons.
    for (ProgramKind list : {ProgramKind::Normal, ProgramKind::OnDuty}) {
        QListWidget* lv = visibleList(list);
        lv->setSelectionMode(QAbstractItemView::SingleSelection);
        // The style draws check-box outlines from the window colour: on the
        // white window an unticked box would hardly show.
        QPalette pal = lv->palette();
        pal.setColor(QPalette::Window, QColor(160, 160, 160));
        lv->setPalette(pal);
        lv->setContextMenuPolicy(Qt::CustomContextMenu);
        lv->installEventFilter(this);
        lv->viewport()->installEventFilter(this);
        connect(lv, &QListWidget::itemClicked, this,
                [this, list, lv](QListWidgetItem* item) { selectListItem(list, lv->row(item)); });
        connect(lv, &QListWidget::currentRowChanged, this, [this, list](int row) {
            if (!updatingEditor_ && row >= 0 && !(editor_.kind == list && editor_.currentItem == row && !editor_.pending))
                selectListItem(list, row);
        });
        connect(lv, &QListWidget::itemChanged, this, [this, list, lv](QListWidgetItem* item) {
            if (!updatingEditor_)
                setListEntryChecked(list, lv->row(item), item->checkState() == Qt::Checked);
        });
        connect(lv, &QListWidget::customContextMenuRequested, this, [this, list, lv](const QPoint& pos) {
            const int row = lv->indexAt(pos).row();
            if (row < 0)
                return;
            selectListItem(list, row);
            menuList_ = list;
            listMenu_->exec(lv->viewport()->mapToGlobal(pos));
        });
    }
    connect(ui_->Button3, &QPushButton::clicked, this, [this] { deleteSelected(ProgramKind::Normal); });
    connect(ui_->BitBtn1, &QPushButton::clicked, this, [this] { moveSelected(ProgramKind::Normal, -1); });
    connect(ui_->BitBtn2, &QPushButton::clicked, this, [this] { moveSelected(ProgramKind::Normal, 1); });
    connect(ui_->BitBtn3, &QPushButton::clicked, this, [this] { deleteAllItems(ProgramKind::Normal); });
    connect(ui_->cxButton4, &QPushButton::clicked, this, [this] { deleteSelected(ProgramKind::OnDuty); });
    connect(ui_->cxButton3, &QPushButton::clicked, this, [this] { moveSelected(ProgramKind::OnDuty, -1); });
    connect(ui_->cxButton2, &QPushButton::clicked, this, [this] { moveSelected(ProgramKind::OnDuty, 1); });
    connect(ui_->cxButton1, &QPushButton::clicked, this, [this] { deleteAllItems(ProgramKind::OnDuty); });

    // The lists' menu: the date window of the selected item.
    listMenu_ = new QMenu(this);
    listMenu_->setObjectName(QStringLiteral("PopupMenu1"));
    auto* dateWindow = new QAction(QStringLiteral("Date window…"), listMenu_);
    dateWindow->setObjectName(QStringLiteral("DateWindow1"));
    dateWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    listMenu_->addAction(dateWindow);
    connect(dateWindow, &QAction::triggered, this, [this] { editDateWindow(menuList_); });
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

void Ttpform::setEnableof(bool normal) {
    paneEnabled_[0] = normal;
    paneEnabled_[1] = !normal;
    updatePanes();
}

void Ttpform::updatePanes() {
    const bool anyItems = editor_.normal.count + editor_.onDuty.count > 0;
    ui_->Area_C->setEnabled(anyItems || editor_.kind != ProgramKind::None);
    for (ProgramKind list : {ProgramKind::Normal, ProgramKind::OnDuty}) {
        const bool duty = list == ProgramKind::OnDuty;
        const bool pane = paneEnabled_[duty ? 1 : 0];
        const ProgramTable& t = editor_.table(list);
        const int row = visibleList(list)->currentRow();
        const bool selected = row >= 0 && row < t.count;
        visibleList(list)->setEnabled(pane);
        (duty ? ui_->cxButton4 : ui_->Button3)->setEnabled(pane && selected);
        (duty ? ui_->cxButton3 : ui_->BitBtn1)->setEnabled(pane && selected && row > 0);
        (duty ? ui_->cxButton2 : ui_->BitBtn2)->setEnabled(pane && selected && row + 1 < t.count);
        (duty ? ui_->cxButton1 : ui_->BitBtn3)->setEnabled(pane && t.count > 0);
        const bool playing = previewPlayer().autoplay();
        if (!playing) {
            (duty ? ui_->cxButton6 : ui_->button16)->setEnabled(pane && t.count > 0);
            (duty ? ui_->cxButton5 : ui_->button6)->setEnabled(pane && t.count > 0 && !jobs_->busy());
        }
    }
    const ProgramKind list = currentList();
    ui_->btn15->setEnabled(editor_.kind != ProgramKind::None && editor_.table(list).count > 0);
    ui_->Save1->setEnabled(ui_->btn15->isEnabled());
    ui_->Open1->setEnabled(editor_.kind != ProgramKind::None);
    // What is greyed says why.
    const QString saveWhy =
        ui_->btn15->isEnabled()
            ? QString()
            : newMsgOr(u"SaveNeedsProgram", "Nothing to save yet: begin a program (START, ON DUTY or GUIDE) and add an item.");
    ui_->btn15->setToolTip(saveWhy.isEmpty() ? saveHint_ : saveWhy);
    ui_->Save1->setToolTip(saveWhy);
    ui_->Open1->setToolTip(ui_->Open1->isEnabled()
                               ? QString()
                               : newMsgOr(u"OpenNeedsProgram", "First choose the program to open into: START, ON DUTY or GUIDE."));
    ui_->button2->setEnabled(kindButtonsEnabled_ && roomForNewItem(editor_));
}

bool Ttpform::emptyProgram(ProgramKind kind, bool forced) {
    if (!forced && !prompts_.ask(msg(u"DeleteALL"))) {
        setEnableof(kind == ProgramKind::Normal);
        return false;
    }
    if (editor_.kind == kind)
        discardPending(editor_);
    clearProgram(editor_, kind);
    if (editor_.kind == kind)
        editor_.currentItem = 0;
    recordChange(ProgramDocument::Change::Empty);
    refreshLists();
    showEditor();
    return true;
}

bool Ttpform::DelFive(bool forced) { return emptyProgram(ProgramKind::Normal, forced); }

bool Ttpform::DelSix(bool forced) { return emptyProgram(ProgramKind::OnDuty, forced); }

QString Ttpform::scheduleSnapshot(ProgramKind kind, bool rebuild) {
    if (kind == ProgramKind::OnDuty)
        return windows().days->days().snapshot();
    if (rebuild)
        windows().hours->FormShow();
    return windows().hours->schedule().snapshot();
}

bool Ttpform::saveThroughDialog(ProgramKind kind, bool rebuildSchedule, QString* saved) {
    const QString startFolder = save1StartFolder(home_.root(), kind, editor_.crossFamily);
    QDir().mkpath(startFolder);
    const QString chosen = prompts_.chooseSaveFile(startFolder);
    if (chosen.isEmpty())
        return false;
    QString error;
    const QString file = withDbSuffix(chosen);
    if (!saveProgram(file, kind, editor_, scheduleSnapshot(kind, rebuildSchedule && kind == ProgramKind::Normal),
                     home_.settings(), &error)) {
        prompts_.inform(error);
        return false;
    }
    if (saved)
        *saved = file;
    editor_.markSaved(kind);
    return true;
}

bool Ttpform::offerToSave(ProgramKind kind, const QString& question) {
    if (editor_.table(kind).count == 0 || !editor_.modified(kind))
        return true;  // nothing would be lost
    switch (prompts_.askSave(question)) {
    case QMessageBox::Yes: return saveThroughDialog(kind);
    case QMessageBox::No: return true;
    default: return false;
    }
}

bool Ttpform::askSaveBeforeReplacing(ProgramKind kind) { return offerToSave(kind, newMsg(u"AskSavetext")); }

void Ttpform::startProgram(ProgramKind kind) {
    if (previewPlayer().autoplay())
        return;
    if (!selectAtStartOfWork())
        return;
    // Cancelled: the programs and the editor stay as they were.
    if (!askSaveBeforeReplacing(kind))
        return;
    discardPending(editor_);
    editor_.kind = kind;
    setEnableALL(false);
    const ProgramTable& table = editor_.table(kind);
    // A program made for another cross family is emptied without asking.
    const bool otherFamily = table.items[0].GBHDarray != editor_.crossFamily;
    if (kind == ProgramKind::Normal)
        DelFive(otherFamily || table.count == 0);
    else
        DelSix(otherFamily || table.count == 0);
    kindButtonsEnabled_ = true;
    ui_->lbl4->setEnabled(true);
    editor_.currentItem = qMax(0, editor_.table(kind).count - 1);
    kindButton(mbtext);
}

void Ttpform::btn11Click() { startProgram(ProgramKind::Normal); }

void Ttpform::btn12Click() { startProgram(ProgramKind::OnDuty); }

void Ttpform::btn13Click() {
    if (previewPlayer().autoplay())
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
    discardPending(editor_);
    editor_.kind = kind;
    setEnableof(kind == ProgramKind::Normal);
    kindButtonsEnabled_ = true;
    ui_->lbl4->setEnabled(true);
    openThroughDialog(kind, home_.filePath(programFolder(kind, editor_.crossFamily)), OpenOperation::OpenNewDATA);
    showAnimationTab();
}

bool Ttpform::openThroughDialog(ProgramKind kind, const QString& startFolder, OpenOperation operation) {
    QDir().mkpath(startFolder);
    const QString chosen = prompts_.chooseOpenFile(startFolder);
    if (chosen.isEmpty()) {
        refreshLists();
        showEditor();
        return false;
    }
    discardPending(editor_);
    QString error;
    if (!openProgram(chosen, operation, kind, editor_, home_.root(), home_.settings(), this, &error)) {
        // The program in the list stays as it was.
        prompts_.inform(newMsg(u"OpenFailed") + u'\n' + error);
        refreshLists();
        showEditor();
        return false;
    }
    programOpened(kind);
    editor_.markSaved(kind);
    recordChange(ProgramDocument::Change::Open);
    return true;
}

void Ttpform::programOpened(ProgramKind kind) {
    editor_.kind = kind;
    editor_.pending = false;
    editor_.currentItem = 0;
    setEnableof(kind == ProgramKind::Normal);
    kindButtonsEnabled_ = true;
    ui_->lbl4->setEnabled(true);
    refreshLists();
    showEditor();
    restartPreview();
}

void Ttpform::Save1Click() {
    const ProgramKind kind = currentList();
    if (editor_.kind == ProgramKind::None || editor_.table(kind).count == 0)
        return;
    QString saved;
    if (saveThroughDialog(kind, true, &saved))
        prompts_.inform(newMsgOr(u"ProgramSaved", "The program was saved in %1").arg(QDir::toNativeSeparators(saved)));
}

void Ttpform::Open1Click() {
    if (editor_.kind == ProgramKind::None)
        return;
    const ProgramKind kind = currentList();
    if (!askSaveBeforeReplacing(kind))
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
    switch (code) {
    case kind::Texte: entry = 0; break;
    case kind::Text2: entry = 1; break;
    case kind::Date: entry = 3; break;
    case kind::Heure: entry = 4; break;
    case kind::Temperature: entry = 5; break;
    default: break;
    }
    if (windows().itemTypes)
        return windows().itemTypes->kindLabel(entry);
    static const char* const defaults[] = {"Texte", "Text2", "Animation", "Date", "Heure", "Temperature"};
    return QString::fromLatin1(defaults[entry]);
}

// ---- kind buttons and the pending item ----

void Ttpform::ChgBtnColr(int tab) {
    QPushButton* buttons[] = {ui_->btn1, ui_->btn2, ui_->btn3, ui_->btn4, ui_->btn5, ui_->btn6};
    for (int i = 0; i < 6; ++i)
        paintText(buttons[i], i == tab ? kGreen : QColor(Qt::black));
}

void Ttpform::showRefusal(NewItemResult result) {
    if (result == NewItemResult::Full)
        prompts_.inform(newMsg(u"ProgramFull").arg(programCapacity(currentList())));
    else if (result == NewItemResult::AnimationLimit)
        prompts_.inform(ui_->lbl9->text());
}

void Ttpform::showAnimationTab() {
    // The animations are offered; nothing is added until one is chosen.
    if (editor_.kind == ProgramKind::None || previewPlayer().autoplay() || !mayDropTypedItem())
        return;
    ChgBtnColr(mbAnimination);
    fillAnimationList();
    discardPending(editor_);
    refreshLists();
    showEditor();
}

bool Ttpform::mayDropTypedItem() {
    return !pendingHoldsTyping(editor_) ||
           prompts_.ask(newMsgOr(u"AskDropTyped", "The text being typed is not in the program yet: drop it?"));
}

void Ttpform::kindButton(TLedProgram tab) {
    if (editor_.kind == ProgramKind::None || previewPlayer().autoplay() || (tab == mbtext2 && !twoLineTexts()))
        return;
    if (!mayDropTypedItem())
        return;
    ChgBtnColr(tab);
    if (tab == mbAnimination) {
        fillAnimationList();
        if (ui_->lst1->count() > 0 &&
            animationCount(editor_.table(editor_.kind)) <
                (editor_.kind == ProgramKind::OnDuty ? speAniTotal_ : aniTotal_)) {
            ui_->lst1->setCurrentRow(0);
            chooseAnimation(1);
        } else {
            discardPending(editor_);
            refreshLists();
            showEditor();
        }
        return;
    }
    const int code = kindForTab(tab);
    const NewItemResult r = createPendingItem(editor_, code, kindName(code), home_.root(),
                                              editor_.kind == ProgramKind::OnDuty ? speAniTotal_ : aniTotal_);
    if (r != NewItemResult::Created) {
        showRefusal(r);
        refreshLists();
        showEditor();
        return;
    }
    ProgramItem& it = *editedItem(editor_);
    if (kind::isText(code)) {
        // The base bitmap: a 48 × 16 black picture until the text is drawn.
        QImage blank(48, 16, QImage::Format_RGB32);
        blank.fill(Qt::black);
        blank.save(it.dirstr, "BMP");
    }
    refreshLists();
    showEditor();
    // The sample of the kind becomes the item's text.
    const QDate today = QDate::currentDate();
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

void Ttpform::fillAnimationList() {
    const QSignalBlocker block(ui_->lst1);
    ui_->lst1->clear();
    ui_->cbb2->clear();
    ui_->lst1->addItems(catalogue_.names());
    ui_->cbb2->addItems(catalogue_.names());
}

void Ttpform::chooseAnimation(int position) {
    if (editor_.kind == ProgramKind::None || position < 1 || position > catalogue_.size())
        return;
    ChgBtnColr(mbAnimination);
    const NewItemResult r =
        createPendingItem(editor_, position, catalogue_.names().value(position - 1), home_.root(),
                          editor_.kind == ProgramKind::OnDuty ? speAniTotal_ : aniTotal_);
    if (r != NewItemResult::Created)
        showRefusal(r);
    refreshLists();
    showEditor();
    restartPreview();
}

void Ttpform::OKClick() {
    const ConfirmResult r = confirmPendingItem(editor_);
    if (r == ConfirmResult::NothingPending)
        return;
    setEnableof(editor_.kind == ProgramKind::Normal);
    if (r == ConfirmResult::Full) {
        prompts_.inform(newMsg(u"ProgramFull").arg(programCapacity(editor_.kind)));
        return;
    }
    recordChange(ProgramDocument::Change::Add, editor_.currentItem);
    refreshLists();
    showEditor();
    restartPreview();
}

// ---- the lists ----

void Ttpform::selectListItem(ProgramKind list, int i) {
    if (previewPlayer().autoplay())
        return;
    if (!selectProgramItem(editor_, list, i)) {
        refreshLists();
        showEditor();
        return;
    }
    refreshLists();
    showEditor();
    restartPreview();
}

void Ttpform::deleteSelected(ProgramKind list) {
    ProgramTable& t = editor_.table(list);
    const int row = visibleList(list)->currentRow();
    if (t.count == 0 || row < 0 || row >= t.count)
        return;
    if (editor_.kind == list)
        discardPending(editor_);
    editor_.kind = list;
    deleteProgramItem(t, &editor_.windows(list), row);
    editor_.currentItem = row < t.count ? row : row - 1;
    recordChange(ProgramDocument::Change::Delete, row);
    refreshLists();
    showEditor();
    restartPreview();
}

void Ttpform::moveSelected(ProgramKind list, int step) {
    ProgramTable& t = editor_.table(list);
    const int row = visibleList(list)->currentRow();
    if (editor_.kind == list)
        discardPending(editor_);
    const int moved = moveProgramItem(t, editor_.windows(list), row, step);
    if (moved < 0)
        return;
    editor_.kind = list;
    editor_.currentItem = moved;
    recordChange(ProgramDocument::Change::Reorder, moved);
    refreshLists();
    showEditor();
    restartPreview();
}

void Ttpform::deleteAllItems(ProgramKind list) {
    if (editor_.table(list).count == 0 || !prompts_.ask(msg(u"DeleteALL")))
        return;
    if (editor_.kind == list)
        discardPending(editor_);
    editor_.kind = list;
    clearProgram(editor_, list);
    editor_.currentItem = 0;
    recordChange(ProgramDocument::Change::Empty);
    refreshLists();
    showAnimationTab();
}

void Ttpform::setListEntryChecked(ProgramKind list, int i, bool on) {
    const bool kept = setItemIncluded(editor_.table(list), list, i, on);
    if (kept != on) {
        // On-duty items are always played: the box stays ticked.
        const QSignalBlocker block(visibleList(list));
        if (QListWidgetItem* item = visibleList(list)->item(i))
            item->setCheckState(kept ? Qt::Checked : Qt::Unchecked);
    }
    if (QListWidgetItem* item = dataList(list)->item(i)) {
        const QSignalBlocker block(dataList(list));
        item->setCheckState(kept ? Qt::Checked : Qt::Unchecked);
    }
    recordChange(ProgramDocument::Change::Tick, i);
}

void Ttpform::copyDateWindowTo(int from, int to) {
    if (!copyDateWindow(editor_.normal, editor_.normalWindows, from, to))
        return;
    recordChange(ProgramDocument::Change::DateWindow, to);
    selectListItem(ProgramKind::Normal, to);
}

void Ttpform::editDateWindow(ProgramKind list) {
    const int row = visibleList(list)->currentRow();
    ProgramTable& t = editor_.table(list);
    if (row < 0 || row >= t.count)
        return;
    TFDTsel* dialog = windows().dateWindow;
    TheDateAndTime& windows = editor_.windows(list);
    dialog->prepare(t.items[size_t(row)].caption, windowStart(windows, row), windowEnd(windows, row));
    dialog->exec();
    switch (dialog->outcome()) {
    case TFDTsel::Outcome::Set: {
        QString error;
        if (!setItemDateWindow(t, windows, row, dialog->start(), dialog->end(), &error))
            prompts_.inform(error);
        recordChange(ProgramDocument::Change::DateWindow, row);
        break;
    }
    case TFDTsel::Outcome::Cleared:
        clearItemDateWindow(t, windows, row);
        recordChange(ProgramDocument::Change::DateWindowRemoved, row);
        break;
    case TFDTsel::Outcome::Cancelled: return;
    }
    refreshLists();
    showEditor();
}

// ---- the edited item ----

void Ttpform::editorChanged() {
    recordChange(ProgramDocument::Change::Edit, editor_.currentItem);
    showEditor();
    restartPreview();
}

void Ttpform::recordChange(ProgramDocument::Change change, int item) {
    // An item being typed joins its program (and the undo stack) with OK.
    if (!editor_.pending || change != ProgramDocument::Change::Edit)
        document_.record(change, item);
}

void Ttpform::programsRestored(const EditorState& replaced) {
    // The pictures of the texts that differ from what was there are drawn
    // again: a text edited and undone shows as it was.
    for (const ProgramKind kind : {ProgramKind::Normal, ProgramKind::OnDuty}) {
        ProgramTable& t = editor_.table(kind);
        for (int i = 0; i < t.count; ++i) {
            ProgramItem& it = t.items[size_t(i)];
            if (!kind::isText(it.nameint) || it.dirstr.isEmpty())
                continue;
            bool drawn = false;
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
        const QString what = newMsg(ProgramDocument::changeKey(change));
        action->setText(enabled && !what.isEmpty() ? words + u' ' + what : words);
    };
    for (QAction* a : {ui_->Undo1, ui_->Redo1})
        if (!a->property("word").isValid())
            a->setProperty("word", a->text());
    entry(ui_->Undo1, document_.canUndo(), u"UndoVerb", document_.undoChange());
    entry(ui_->Redo1, document_.canRedo(), u"RedoVerb", document_.redoChange());
}

void Ttpform::showTwoLinesReason() {
    // Disabled for crosses that cannot show two lines: the reason is its tip.
    const bool refused = kindButtonsEnabled_ && !twoLineTexts();
    ui_->btn6->setToolTip(refused ? newMsgOr(u"TwoLinesRefused", "These crosses cannot show a text on two lines.")
                                  : twoLinesHint_);
}

void Ttpform::Memo2Change() {
    ProgramItem* it = editedItem(editor_);
    if (!it || !kind::isText(it->nameint))
        return;
    QString text = ui_->Memo2->toPlainText();
    if (it->nameint == kind::Texte) {
        // One line of at most the stored length.
        text.replace(u'\n', u' ');
        text.truncate(kMaxTextLength);
    }
    it->datastring = text;
    renderEditedItem();
    const QString kept = editedItem(editor_)->datastring;
    const bool cut = kept != ui_->Memo2->toPlainText();
    if (cut) {
        // The text was cut back to what the cross can show.
        const QSignalBlocker block(ui_->Memo2);
        ui_->Memo2->setPlainText(kept);
        ui_->Memo2->moveCursor(QTextCursor::End);
    }
    // A key the cross cannot show is said where it is typed, not dropped
    // without a word.
    ui_->lblTextLimit->setText(
        newMsgOr(u"TextLimitReached", "The cross shows no more: the text stops at %1 characters.").arg(kept.size()));
    ui_->lblTextLimit->setVisible(cut);
    recordChange(ProgramDocument::Change::Edit, editor_.currentItem);
    restartPreview();
}

void Ttpform::renderEditedItem() {
    ProgramItem* it = editedItem(editor_);
    if (!it || !kind::isText(it->nameint) || it->dirstr.isEmpty())
        return;
    const RenderedText rendered = renderItemText(*it, session_->selection().nonLdFlag);
    it->datastring = rendered.text;
    QString error;
    if (!writeTextItemBitmaps(it->dirstr, rendered, &error))
        prompts_.inform(error);
}

void Ttpform::text2Changed(bool fromLineEdits) {
    ProgramItem* it = editedItem(editor_);
    if (!it || it->nameint != kind::Text2)
        return;
    const Text2Lines lines = fromLineEdits ? text2Lines(ui_->edt5->text() + u'\n' + ui_->edt6->text())
                                           : text2Lines(ui_->Memo2->toPlainText());
    it->datastring = text2Text(lines);
    {
        const QSignalBlocker b1(ui_->edt5), b2(ui_->edt6), b3(ui_->Memo2);
        if (ui_->edt5->text() != lines.line1)
            ui_->edt5->setText(lines.line1);
        if (ui_->edt6->text() != lines.line2)
            ui_->edt6->setText(lines.line2);
        const QString memo = lines.line2.isEmpty() ? lines.line1 : lines.line1 + u'\n' + lines.line2;
        if (ui_->Memo2->toPlainText() != memo) {
            ui_->Memo2->setPlainText(memo);
            ui_->Memo2->moveCursor(QTextCursor::End);
        }
    }
    // The eighth character of line 1 moves on to line 2.
    if (fromLineEdits && ui_->edt5->hasFocus() && lines.line1.size() == kText2LineLength &&
        !previewPlayer().autoplay())
        ui_->edt6->setFocus();
    renderEditedItem();
    recordChange(ProgramDocument::Change::Edit, editor_.currentItem);
    restartPreview();
}

bool Ttpform::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress && (watched == ui_->edt5 || watched == ui_->edt6 || watched == ui_->Memo2) &&
        filterTextKey(watched, static_cast<QKeyEvent*>(event)))
        return true;
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) &&
        (watched == ui_->listview2 || watched == ui_->ListView3) && filterListKey(watched, static_cast<QKeyEvent*>(event)))
        return true;
    if (type == QEvent::MouseButtonPress && watched == ui_->listview2->viewport() &&
        filterListClick(static_cast<QMouseEvent*>(event)))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

bool Ttpform::filterTextKey(QObject* field, QKeyEvent* key) {
    // Two-line items: only letters, digits and space; a full line 1 hands
    // the next character to line 2.
    const ProgramItem* it = editedItem(editor_);
    const QString text = key->text();
    const bool editing = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
                         key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Left ||
                         key->key() == Qt::Key_Right || key->key() == Qt::Key_Home || key->key() == Qt::Key_End ||
                         key->key() == Qt::Key_Tab || key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
                         (key->modifiers() & Qt::ControlModifier);
    if (it && it->nameint == kind::Text2 && !editing) {
        if (text.isEmpty())
            return false;
        if (text.size() != 1 || !isText2Character(text[0]))
            return true;  // dropped
        if (field == ui_->edt5 && ui_->edt5->text().size() >= kText2LineLength && !ui_->edt5->hasSelectedText()) {
            if (ui_->edt6->text().size() < kText2LineLength) {
                ui_->edt6->setFocus();
                ui_->edt6->insert(text);
            }
            return true;
        }
    }
    // A text item is one line.
    return it && it->nameint == kind::Texte && field == ui_->Memo2 &&
           (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
}

bool Ttpform::filterListKey(QObject* list, QKeyEvent* key) {
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    // Ctrl+D on a program list: the selected item's date window.
    if (key->type() == QEvent::KeyPress && ctrl && key->key() == Qt::Key_D) {
        editDateWindow(list == ui_->ListView3 ? ProgramKind::OnDuty : ProgramKind::Normal);
        return true;
    }
    // The normal list: Ctrl held, then a click on another entry copies the
    // date window of the entry selected when Ctrl went down.
    if (list != ui_->listview2)
        return false;
    if (key->type() == QEvent::KeyPress && ctrl) {
        if (!Ctrlpress_)
            Ctrlindex_ = ui_->listview2->currentRow();
        Ctrlpress_ = true;
    } else if (key->type() == QEvent::KeyRelease && !ctrl) {
        Ctrlpress_ = false;
        Ctrlindex_ = -1;
    }
    return false;
}

bool Ttpform::filterListClick(QMouseEvent* mouse) {
    if (!(mouse->modifiers() & Qt::ControlModifier))
        return false;
    const int from = Ctrlpress_ && Ctrlindex_ >= 0 ? Ctrlindex_ : ui_->listview2->currentRow();
    const int to = ui_->listview2->indexAt(mouse->position().toPoint()).row();
    if (from < 0 || to < 0 || from == to)
        return false;
    copyDateWindowTo(from, to);
    return true;
}

// ---- painting the editor ----

void Ttpform::fillEffectList(int count, int entry) {
    if (ui_->lst2->count() != count) {
        ui_->lst2->clear();
        for (int k = 0; k < count && k < ui_->ComboBox1->count(); ++k)
            ui_->lst2->addItem(ui_->ComboBox1->itemText(k));
    }
    ui_->lst2->setCurrentRow(entry);
    ui_->ComboBox1->setCurrentIndex(entry);
}

void Ttpform::loadItemText() {
    const ProgramItem* it = editedItem(editor_);
    if (!it)
        return;
    const bool updating = updatingEditor_;
    updatingEditor_ = true;
    const QSignalBlocker b1(ui_->Memo2), b2(ui_->edt5), b3(ui_->edt6);
    if (it->nameint == kind::Texte) {
        QFont f(QStringLiteral("Arial"));
        f.setPointSize(it->fontsize == 17 ? 16 : qMax(6, it->fontsize));
        f.setBold((it->fontbold & 1) != 0);
        f.setItalic(it->fontItalic != 0);
        f.setUnderline(it->fontunderline != 0);
        ui_->Memo2->setFont(f);
        if (ui_->Memo2->toPlainText() != it->datastring)
            ui_->Memo2->setPlainText(it->datastring);
        ui_->Memo2->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    } else if (it->nameint == kind::Text2) {
        QFont f(QStringLiteral("Fixedsys"));
        f.setStyleHint(QFont::TypeWriter);
        f.setPointSize(14);
        ui_->Memo2->setFont(f);
        ui_->edt5->setFont(f);
        ui_->edt6->setFont(f);
        // A new two-line item holds one space: nothing typed yet.
        const Text2Lines lines = text2Lines(it->datastring.trimmed().isEmpty() ? QString() : it->datastring);
        ui_->edt5->setText(lines.line1);
        ui_->edt6->setText(lines.line2);
        const QString memo = lines.line2.isEmpty() ? lines.line1 : lines.line1 + u'\n' + lines.line2;
        if (ui_->Memo2->toPlainText() != memo)
            ui_->Memo2->setPlainText(memo);
    } else if (!kind::isAnimation(it->nameint)) {
        ui_->memo1->setText(it->datastring);
    }
    updatingEditor_ = updating;
}

void Ttpform::layoutEditor(const EditorControls& c) {
    ui_->pgc1->setCurrentIndex(c.page);
    ui_->pgc1->setGeometry(2, 73, 254, c.page == 2 ? 142 : c.pageHeight);
    int y = 73 + ui_->pgc1->height() + 2;
    const std::pair<LcPanel*, bool> panels[] = {
        {ui_->Pstatic, c.staticShown}, {ui_->CrossOp, c.crossShown}, {ui_->pnlInverSer, c.inverseShown}};
    for (auto [panel, shown] : panels) {
        panel->setVisible(shown || !c.started || c.tab < 0);
        if (panel->isVisible()) {
            panel->move(2, y);
            y += 28;
        }
    }
    ui_->lst2->setVisible(c.effectShown);
    ui_->lst2->setGeometry(2, y, 254, qMax(40, 401 - y));

    // The text page.
    const bool textPage = c.page == 1;
    ui_->edt4->setVisible(textPage && c.textShown);
    ui_->edt4->setText(msg(u"Typetext"));
    ui_->memo1->setVisible(textPage && c.displayShown);
    ui_->memo1->setGeometry(0, 4, 254, 36);
    for (QPushButton* b : {ui_->Button7, ui_->Button8, ui_->Button9})
        b->setVisible(textPage && c.variantButtonsShown);
    ui_->Button7->setGeometry(0, 46, 82, 28);
    ui_->Button8->setGeometry(86, 46, 82, 28);
    ui_->Button9->setGeometry(172, 46, 82, 28);
    ui_->Memo2->setVisible(textPage && c.textShown);
    if (c.lineEditsShown) {
        ui_->edt5->setGeometry(0, 22, 130, 32);
        ui_->edt6->setGeometry(0, 56, 130, 32);
        ui_->Memo2->setGeometry(134, 22, 120, 54);
    } else {
        ui_->Memo2->setGeometry(0, 22, 193, 89);
    }
    ui_->edt5->setVisible(textPage && c.lineEditsShown);
    ui_->edt6->setVisible(textPage && c.lineEditsShown);
    ui_->cbb1->setVisible(textPage && c.sizeListShown);
    for (QPushButton* b : {ui_->Button4, ui_->Button10, ui_->Button11})
        b->setVisible(textPage && c.styleButtonsShown);
}

void Ttpform::showEditor() {
    const EditorControls c = editorControls(editor_, ui_->ComboBox1->count());
    updatingEditor_ = true;
    ui_->lblTextLimit->hide();  // said again by the next key that is too many
    layoutEditor(c);

    // Kind buttons: on once a program is begun; two lines for LD and HD crosses.
    for (QPushButton* b : {ui_->btn1, ui_->btn2, ui_->btn3, ui_->btn4, ui_->btn5})
        b->setEnabled(kindButtonsEnabled_);
    ui_->btn6->setEnabled(kindButtonsEnabled_ && twoLineTexts());
    showTwoLinesReason();
    if (c.tab >= 0)
        ChgBtnColr(c.tab);
    ui_->lbl4->setEnabled(kindButtonsEnabled_);

    // The option panels: enabled while they act on the item, captions grey otherwise.
    const std::tuple<LcPanel*, RadioGroup*, QCheckBox*, bool, bool> options[] = {
        {ui_->Pstatic, ui_->rg1, ui_->chk1, c.staticEnabled, c.staticOn},
        {ui_->CrossOp, ui_->rg2, ui_->CheckBox1, c.crossEnabled, c.crossOn},
        {ui_->pnlInverSer, ui_->cxrdgrp1, ui_->chk2, c.inverseEnabled, c.inverseOn},
    };
    for (auto [panel, group, box, enabled, on] : options) {
        panel->setEnabled(enabled);
        paintText(panel, enabled ? QColor(Qt::black) : kGrey);
        box->setChecked(on);
        group->setItemIndex(on ? 0 : 1);
    }
    ui_->lst2->setEnabled(c.effectEnabled);
    ui_->ComboBox1->setEnabled(c.effectEnabled);
    fillEffectList(c.effectCount, c.effectEntry);
    ui_->inTb->setEnabled(c.speedEnabled);
    ui_->stoptb->setEnabled(c.pauseEnabled);
    paintText(ui_->pnl19, c.speedEnabled ? QColor(Qt::black) : kGrey);
    paintText(ui_->pnl20, c.pauseEnabled ? QColor(Qt::black) : kGrey);
    ui_->pnl19->setEnabled(c.speedEnabled);
    ui_->pnl20->setEnabled(c.pauseEnabled);
    ui_->inTb->setValue(c.speedPosition);
    ui_->stoptb->setValue(c.pausePosition);
    const std::pair<QPushButton*, int> variants[] = {
        {ui_->Button7, variant::X}, {ui_->Button8, variant::Z}, {ui_->Button9, variant::D}};
    for (auto [button, v] : variants)
        paintText(button, c.variant == v ? kGreen : QColor(Qt::black));
    ui_->cbb1->setCurrentIndex(c.sizeEntry);
    ui_->Button4->setChecked(c.bold);
    ui_->Button10->setChecked(c.italic);
    ui_->Button11->setChecked(c.underline);
    ui_->OK->setEnabled(c.okEnabled);

    // The animation list shows the item's animation.
    if (c.tab == mbAnimination) {
        if (ui_->lst1->count() != catalogue_.size())
            fillAnimationList();
        const ProgramItem* it = editedItem(editor_);
        ui_->lst1->setCurrentRow(it ? it->nameint - 1 : -1);
    }
    updatingEditor_ = false;
    loadItemText();
    updatePanes();
}

}  // namespace lc
