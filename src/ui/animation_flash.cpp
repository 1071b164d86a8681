// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/animation_flash.h"
#include "ui/mnemonics.h"

#include "i18n/messages.h"
#include "i18n/words.h"
#include "ui/dialog_keys.h"
#include "ui/main_window.h"
#include "ui/preview_host.h"
#include "ui/window_registry.h"
#include "ui_animation_flash.h"
#include "ui_tpform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>

namespace lc {

namespace {

// Lets the user tick several animations, adjust each one and preview it, then hands the whole
// selection to the document. openModal calls prepare, which fills choice_ and the list; showEntry
// and checkEntry then follow the user's picks, and ok passes choice_ to addAnimations, so
// cancelling leaves the program as it was. Positions count from 1, while list rows count from 0.
// The shared flag updating_ is raised while code changes the widgets, so that their signals are
// not taken for user input.
const QColor kGrey(128, 128, 128);

}  // namespace

TfrmAnimationFlash::TfrmAnimationFlash(Ttpform* main)
    : QDialog(main), main_(main), ui_(std::make_unique<Ui::TfrmAnimationFlash>()) {
    ui_->setupUi(this);
    setDialogKeys(this, ui_->btnOk);
    WindowRegistry::add(this);
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    ui_->shckwvflsh1->setBaseFolder(main_->home().root());
    ui_->lv1->setStyleSheet(
        QStringLiteral("QListWidget::item:selected { background: #0000ff; color: white; }"));

    // The chooser's own frame and hold timers; the two effect timers of the
    // player are never started for animations.
    Anim_tmr = new QTimer(this);
    Anim_tmr->setObjectName(QStringLiteral("Anim_tmr"));
    flashplay = new QTimer(this);
    flashplay->setObjectName(QStringLiteral("flashplay"));
    host_ = new QtPreviewHost({new QTimer(this), new QTimer(this), Anim_tmr, flashplay}, cross_,
                              ui_->shckwvflsh1->gifMovie(), this);
    connect(host_, &QtPreviewHost::ticked, ui_->shckwvflsh1, qOverload<>(&QWidget::update));

    connect(ui_->lv1, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!updating_)
            checkEntry(ui_->lv1->row(item) + 1, item->checkState() == Qt::Checked);
    });
    connect(ui_->lv1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!updating_ && row >= 0)
            showEntry(row + 1);
    });
    // The slider position is stored in the entry as a speed byte, and showEntry then reads it back
    // and restarts the preview. A current_ of 0 means no entry is shown, so there is nothing to
    // write to.
    connect(ui_->trckbrSpeed, &QSlider::valueChanged, this, [this](int position) {
        if (updating_ || current_ < 1)
            return;
        choice_.entry(current_).inspeed = uint8_t(speedForPosition(position));
        showEntry(current_);
    });
    connect(ui_->trckbrstop, &QSlider::valueChanged, this, [this](int position) {
        if (updating_ || current_ < 1)
            return;
        choice_.entry(current_).stoptime = uint8_t(pauseForPosition(position));
        showEntry(current_);
    });
    // Choice 0 is the static one and stores Check_BB as 1; choice 1 stores 0. An index of -1 means
    // nothing is selected and leaves the entry unchanged.
    connect(ui_->rg1, &RadioGroup::itemIndexChanged, this, [this](int index) {
        if (updating_ || current_ < 1 || index < 0)
            return;
        choice_.entry(current_).Check_BB = index == 0 ? 1 : 0;
        showEntry(current_);
    });
    connect(ui_->btnOk, &QPushButton::clicked, this, &TfrmAnimationFlash::ok);
    showMessage_ = [this](const QString& text) { QMessageBox::information(this, windowTitle(), text); };

    ui_->lv1->installEventFilter(this);
    // An application filter runs before the target's own handling, which is how a press on the
    // main window's btn1 can be taken over here.
    qApp->installEventFilter(this);
}

TfrmAnimationFlash::~TfrmAnimationFlash() {
    // qApp is null once the application object has been destroyed, so a late destruction must not
    // touch it.
    if (qApp)
        qApp->removeEventFilter(this);
}

void TfrmAnimationFlash::enableEntryControls(bool on) {
    for (QWidget* w : {static_cast<QWidget*>(ui_->btnOk), static_cast<QWidget*>(ui_->rg1),
                       static_cast<QWidget*>(ui_->trckbrstop)})
        w->setEnabled(on);
    // The speed slider is only switched off here. showEntry decides about switching it on, because
    // a static entry has no use for a speed.
    if (!on)
        ui_->trckbrSpeed->setEnabled(false);
    for (LcPanel* caption : {ui_->pnlSpeed, ui_->pnlPause, ui_->pnlStatic}) {
        QPalette pal = caption->palette();
        pal.setColor(QPalette::WindowText, on ? QColor(Qt::black) : kGrey);
        caption->setPalette(pal);
    }
}

void TfrmAnimationFlash::prepare() {
    list_ = main_->currentList();
    const int limit = list_ == ProgramKind::OnDuty ? main_->speAniTotal() : main_->aniTotal();
    Ui::Ttpform* m = main_->form();
    ui_->pnlSpeed->setCaption(m->pnl19->caption());
    ui_->pnlPause->setCaption(m->pnl20->caption());
    ui_->pnlStatic->setCaption(m->Pstatic->caption());
    ui_->rg1->setItemText(0, m->rg1->items().value(0));
    ui_->rg1->setItemText(1, m->rg1->items().value(1));
    setButtonText(ui_->btnOk, m->OK->text());
    QString header = m->lbl8->text();
    QString limitMessage = m->lbl9->text();
    // For the on-duty list any "15" in the borrowed texts becomes that list's own limit: with a
    // limit of 5, "15" turns into "5". The normal list keeps the texts as they are.
    if (list_ == ProgramKind::OnDuty) {
        header.replace(QLatin1String("15"), QString::number(limit));
        limitMessage.replace(QLatin1String("15"), QString::number(limit));
    }
    ui_->pnl5->setCaption(header);
    ui_->lbl5->setText(limitMessage);
    // Everything starts disabled, and only showEntry enables it. With an empty catalogue OK
    // therefore stays off.
    enableEntryControls(false);

    // The player needs its context before the showEntry call below starts the first preview.
    host_->player().setContext(main_->previewContext());
    const QStringList names = main_->catalogue().names();
    choice_.start(main_->editor().table(list_), names, limit);
    updating_ = true;
    ui_->lv1->clear();
    // Entry p takes its text from names[p - 1], so choice_ must not hold more entries than there
    // are names.
    for (int p = 1; p <= choice_.size(); ++p) {
        auto* item = new QListWidgetItem(names[p - 1], ui_->lv1);
        item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        item->setCheckState(choice_.isChecked(p) ? Qt::Checked : Qt::Unchecked);
    }
    updating_ = false;
    current_ = 0;
    if (choice_.size() > 0) {
        // Selecting the row is muted so that the entry is shown once, by the direct call that
        // follows.
        updating_ = true;
        ui_->lv1->setCurrentRow(0);
        updating_ = false;
        showEntry(1);
    }
    paintEntries();
}

// Every change to an entry's settings ends here, so the controls and the preview are set from
// choice_ and not from what the widgets last held.
void TfrmAnimationFlash::showEntry(int position) {
    if (position < 1 || position > choice_.size())
        return;
    current_ = position;
    const ProgramItem& e = choice_.entry(position);
    const bool still = e.Check_BB == 1;
    updating_ = true;
    // A stored value without a slider position is shown at 3. Since updating_ blocks the
    // write-back, the stored value itself stays until the user moves the slider.
    ui_->trckbrSpeed->setValue(Speedchange(0, e.inspeed).value_or(3));
    ui_->trckbrstop->setValue(Speedchange(1, e.stoptime).value_or(3));
    ui_->rg1->setItemIndex(still ? 0 : 1);
    if (ui_->lv1->currentRow() != position - 1)
        ui_->lv1->setCurrentRow(position - 1);
    updating_ = false;
    enableEntryControls(true);
    // This must follow enableEntryControls(true), which leaves the speed slider as it was.
    ui_->trckbrSpeed->setEnabled(!still);
    host_->player().statics(e, still ? 1 : 0);
    ui_->shckwvflsh1->update();
    paintEntries();
}

bool TfrmAnimationFlash::checkEntry(int position, bool on) {
    if (position < 1 || position > choice_.size())
        return false;
    // After a mouse click the box is already ticked when choice_ refuses, so it has to be cleared
    // again. The list is put right before the message appears, as the default message box blocks
    // until it is closed.
    if (!choice_.setChecked(position, on)) {
        updating_ = true;
        ui_->lv1->item(position - 1)->setCheckState(Qt::Unchecked);
        updating_ = false;
        paintEntries();
        showMessage_(ui_->lbl5->text());
        return false;
    }
    updating_ = true;
    // A click has already set the box, but Space and direct callers have not, so it is set here
    // for both.
    ui_->lv1->item(position - 1)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    updating_ = false;
    if (on)
        showEntry(position);
    paintEntries();
    return true;
}

void TfrmAnimationFlash::paintEntries() {
    const bool full = choice_.limitReached();
    // Changing an item's colour also emits itemChanged, which without the flag would lead back
    // into checkEntry.
    updating_ = true;
    // Once the limit is reached the unticked entries turn grey, since no more can be added; ticked
    // ones stay black. Unticking one turns them black again.
    for (int p = 1; p <= choice_.size() && p <= ui_->lv1->count(); ++p)
        ui_->lv1->item(p - 1)->setForeground(!choice_.isChecked(p) && full ? kGrey : QColor(Qt::black));
    updating_ = false;
}

void TfrmAnimationFlash::ok() {
    const int appended = main_->document().addAnimations(list_, choice_);
    const ProgramTable& table = main_->editor().table(list_);
    // Checked entries past the free slots are said, not silently dropped.
    QStringList leftOut;
    // Ticked entries are counted in list order and those beyond the appended number are collected.
    // If entries 1, 4 and 6 are ticked and 2 were appended, taken reaches 3 at entry 6, and only
    // its name is reported.
    for (int p = 1, taken = 0; p <= choice_.size(); ++p)
        if (choice_.isChecked(p) && ++taken > appended)
            leftOut << ui_->lv1->item(p - 1)->text();
    // Closing first hides the chooser, which stops the preview before any message is shown.
    accept();
    if (!leftOut.isEmpty())
        showMessage_(
            words(word::AnimationsLeftOut).arg(leftOut.size()).arg(leftOut.join(QStringLiteral(", "))));
    main_->setEnableof(list_ == ProgramKind::Normal);
    // The count is read after the append, so count - 1 is the last item of the updated list. An
    // empty list has nothing to select and is only redrawn.
    if (table.count > 0)
        main_->selectListItem(list_, table.count - 1);
    else
        main_->refreshLists();
}

void TfrmAnimationFlash::openModal() {
    // Its OK replaces the item being typed: never without a question.
    if (!main_->mayDropTypedItem())
        return;
    prepare();
    // With the main window centred at (600, 400) and a chooser of 400 by 300, rect().center() is
    // (199, 149), so the top left corner goes to (401, 251).
    move(main_->geometry().center() - rect().center());
    if (runModal_)
        runModal_();
    else
        exec();
}

bool TfrmAnimationFlash::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->lv1 && event->type() == QEvent::KeyPress) {
        // The list by keyboard: the arrows move, Space ticks, Tab leaves it,
        // Return is OK and Escape cancels; letters do nothing (no search).
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keys on the number pad carry an extra modifier; dropping it makes them count as plain
        // keys.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        switch (key->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                // False lets the list move its selection, while true swallows the key. Shift or
                // Ctrl with an arrow therefore does nothing.
                return mods != Qt::NoModifier;
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                return false;
            case Qt::Key_Space:
                if (mods == Qt::NoModifier && ui_->lv1->currentRow() >= 0) {
                    const int row = ui_->lv1->currentRow();
                    // The wanted state is the opposite of the present one, and checkEntry may
                    // still refuse it at the limit.
                    checkEntry(row + 1, ui_->lv1->item(row)->checkState() != Qt::Checked);
                }
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // With no entry shown OK is disabled, and Return is swallowed without closing the
                // window.
                if (ui_->btnOk->isEnabled())
                    ui_->btnOk->click();
                return true;
            case Qt::Key_Escape:
                reject();
                return true;
            default:
                return true;
        }
    }
    if (event->type() == QEvent::MouseButtonPress && watched == main_->form()->btn1 &&
        main_->form()->btn1->isEnabled() && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        openModal();
        return true;  // the button never sees the press
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAnimationFlash::hideEvent(QHideEvent* event) {
    // OK, Escape and the close button all end in hiding the window, so this one place stops the
    // player for each of them.
    host_->player().stopAll();
    QDialog::hideEvent(event);
}

}  // namespace lc
