// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/device_windows.h"

#include "ui/accessible_names.h"
#include "ui/outcome_words.h"

#include "device/device_list.h"
#include "i18n/messages.h"
#include "i18n/words.h"
#include "settings/settings_keys.h"
#include "ui/dialog_keys.h"
#include "ui/window_registry.h"
#include "ui_add_cross.h"
#include "ui_frmdel.h"

#include <QMouseEvent>

namespace lc {

// Two dialogs change the list of crosses, each through a short-lived DeviceList on the data home's
// root, so neither keeps a list that could go stale. The delete window refills itself when shown
// and after each deletion, and keeps the style setting in step with the names listed. The add
// window normalises and checks a serial before it is added, and reports success with crossAdded().
Tfrmdel::Tfrmdel(const DataHome& home, QWidget* parent)
    : QDialog(parent), home_(home), ui_(std::make_unique<Ui::Tfrmdel>()) {
    ui_->setupUi(this);
    setDialogKeys(this, nullptr);
    WindowRegistry::add(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    connect(ui_->Button1, &QPushButton::clicked, this, &Tfrmdel::deleteSelected);
    ui_->img1->installEventFilter(this);
}

Tfrmdel::~Tfrmdel() = default;

void Tfrmdel::fill() {
    ui_->lv1->clear();
    bool fp = false;
    const Settings settings = home_.settings();
    for (const QString& f : DeviceList(home_.root()).fileNames()) {
        // The last four characters, the file extension with its dot, are left off;
        // deleteSelected() hands these shortened names to remove().
        ui_->lv1->addItem(f.chopped(4));
        // Once one name starts with "FP" the flag stays set, so names A1, FP2, B3 write 0, 1, 1
        // and the last write counts.
        fp = fp || f.startsWith(QLatin1String("FP"));
        settings.write(keys::style, fp ? 1 : 0);
    }
}

void Tfrmdel::showEvent(QShowEvent* event) {
    fill();
    QDialog::showEvent(event);
}

void Tfrmdel::deleteSelected() {
    setWindowTitle(QString());
    QStringList names;
    // The texts are copied out first, because fill() clears the list and destroys its items.
    for (QListWidgetItem* item : ui_->lv1->selectedItems())
        names << item->text();
    DeviceList(home_.root()).remove(names);
    fill();
}

void Tfrmdel::closeEvent(QCloseEvent* event) {
    // fill() writes the style only inside its loop, so an empty list needs its 0 written here.
    if (ui_->lv1->count() == 0)
        home_.settings().write(keys::style, 0);
    QDialog::closeEvent(event);
}

bool Tfrmdel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->img1 && event->type() == QEvent::MouseButtonDblClick) {
        emit allCrossesRequested();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

TfrmAddCross::TfrmAddCross(const DataHome& home, QWidget* parent)
    : QDialog(parent), home_(home), ui_(std::make_unique<Ui::TfrmAddCross>()) {
    ui_->setupUi(this);
    setDialogKeys(this, ui_->Button1);
    WindowRegistry::add(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    connect(ui_->Button1, &QPushButton::clicked, this, [this] {
        // A refused serial leaves the dialog open with the typed text, ready to be corrected.
        if (add())
            accept();
    });
}

TfrmAddCross::~TfrmAddCross() = default;

bool TfrmAddCross::add() {
    const QString serial = ui_->edtSerial->text().trimmed().toUpper();
    QString error;
    const Said badSerial = DeviceList::serialProblem(serial);
    const bool wellFormed = badSerial.isEmpty();
    // A malformed serial never reaches the list, as the test stops at its first half. wellFormed
    // then picks the message: the serial's own problem or the failed add.
    if (!wellFormed || !DeviceList(home_.root()).add(serial, home_.settingsPath(), &error)) {
        // Said in the operator's language; the file's own words follow a failed write.
        ui_->lblError->setText(wellFormed ? words(word::CrossNotAdded).arg(error) : words(badSerial));
        QPalette pal = ui_->lblError->palette();
        pal.setColor(QPalette::WindowText, kFailedColour);
        ui_->lblError->setPalette(pal);
        announce(ui_->lblError);
        return false;
    }
    ui_->lblError->clear();
    ui_->edtSerial->clear();
    emit crossAdded();
    return true;
}

}  // namespace lc
