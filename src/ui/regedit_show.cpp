// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/regedit_show.h"

#include "device/device_list.h"
#include "ui/dialog_keys.h"
#include "ui/send_session.h"
#include "ui/window_registry.h"
#include "ui_regedit_show.h"

namespace lc {

// Lets the operator tick device serials and hands the confirmed selection to the send session.
// prepare fills model_, from the device list or from restored serials, and refresh draws the list
// and the synchronisation controls from it. A tick goes from the widget into model_ and back out
// through refresh, while updating_ keeps refresh's own changes from being taken for ticks. armed_
// is set by prepare and cleared by ok or done, which is how done tells a cancelled dialog from a
// confirmed one.
TFRegeditShow::TFRegeditShow(QWidget* parent, SendSession& session, const DataHome& home)
    : QDialog(parent), session_(session), home_(home), ui_(std::make_unique<Ui::TFRegeditShow>()) {
    ui_->setupUi(this);
    setDialogKeys(this, ui_->Button1);
    WindowRegistry::add(this);
    // A window of its own, with its title, that can be moved out of the way.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    connect(ui_->CheckListBox1, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (updating_)
            return;
        const int i = ui_->CheckListBox1->row(item);
        model_.setChecked(i, item->checkState() == Qt::Checked);
        refresh();
    });
    // Item 0 is the answer that asks for synchronisation, as ok reads it; edt1 shows only with
    // that one.
    connect(ui_->rg1, &RadioGroup::itemIndexChanged, this, [this](int i) { ui_->edt1->setVisible(i == 0); });
    connect(ui_->Button1, &QPushButton::clicked, this, &TFRegeditShow::ok);
}

TFRegeditShow::~TFRegeditShow() = default;

void TFRegeditShow::prepare(bool restore, const QStringList& restoredSerials) {
    cancelled_ = false;
    if (restore) {
        model_.fillRestored(restoredSerials);
    } else {
        const DeviceList list(home_.root());
        QStringList usingSerials;
        const QStringList serials = list.serials();
        for (const QString& s : serials)
            if (list.isUsing(s))
                usingSerials << s;
        model_.fill(serials, usingSerials);
    }
    refresh();
    // Tells showEvent that the list is ready; otherwise it would fill it again from the device
    // list and lose restored serials.
    armed_ = true;
}

void TFRegeditShow::toggleEntry(int i) {
    model_.toggle(i);
    refresh();
}

void TFRegeditShow::refresh() {
    // Adding entries and setting their ticks fires itemChanged, whose handler calls refresh; the
    // flag stops that loop.
    updating_ = true;
    QListWidget* list = ui_->CheckListBox1;
    const auto& entries = model_.entries();
    if (list->count() != int(entries.size())) {
        list->clear();
        for (const auto& e : entries) {
            auto* item = new QListWidgetItem(e.serial, list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        }
    }
    for (int i = 0; i < int(entries.size()); ++i)
        list->item(i)->setCheckState(entries[size_t(i)].checked ? Qt::Checked : Qt::Unchecked);
    updating_ = false;
    // Synchronisation: offered for two or more crosses of one style, answer "no" first.
    const bool offered = model_.syncOffered();
    // Done on each refresh, so changing a tick also takes back a synchronisation already chosen.
    ui_->rg1->setItemIndex(1);
    ui_->grp1->setEnabled(offered);
    ui_->Label2->setEnabled(offered);
    ui_->rg1->setEnabled(offered);
    ui_->edt1->setEnabled(offered);
    ui_->edt1->setVisible(false);
    if (offered)
        ui_->edt1->setText(model_.firstChecked() + u' ' + ui_->lbl3->text());
}

void TFRegeditShow::ok() {
    // Cleared before accept(), which ends in done(); still armed, the dialog would be marked as
    // cancelled.
    armed_ = false;
    const DeviceList list(home_.root());
    // The ticks are stored for unticked entries too, so that a serial taken out of use stays out
    // at the next prepare.
    for (const auto& e : model_.entries())
        list.setUsing(e.serial, e.checked);
    session_.applySelection(model_.confirm(ui_->rg1->itemIndex() == 0));
    accept();
}

void TFRegeditShow::showEvent(QShowEvent* event) {
    // Shown without a prepared list: the device list as it stands.
    if (!armed_)
        prepare(false, {});
    // Over the main window, every time it is shown.
    if (parentWidget())
        move(parentWidget()->frameGeometry().center() - frameGeometry().center() + pos());
    QDialog::showEvent(event);
}

// Escape and the close button also end here, through reject(). Only a dialog still armed counts as
// cancelled, and disarming it makes the next showing read the device list anew unless prepare is
// called first.
void TFRegeditShow::done(int result) {
    if (armed_) {
        armed_ = false;
        cancelled_ = true;
    }
    QDialog::done(result);
}

}  // namespace lc
