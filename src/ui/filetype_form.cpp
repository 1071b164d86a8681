// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/filetype_form.h"

#include "program/item_editor.h"
#include "ui/dialog_keys.h"
#include "ui/main_window.h"
#include "ui/window_registry.h"
#include "ui_filetype_form.h"

#include <QStandardItemModel>

namespace lc {

namespace {

// The kind entries in the order of the list.
constexpr TLedProgram kTabs[] = {mbtext, mbtext2, mbAnimination, mbdate, mbtime, mbtemp};
// Position of the two-line kind both in kTabs and in ComboBox1; the three must be changed
// together.
constexpr int kTwoLinesEntry = 1;

}  // namespace

TfiletypeForm::TfiletypeForm(Ttpform* main)
    : QDialog(main), main_(main), ui_(std::make_unique<Ui::TfiletypeForm>()) {
    ui_->setupUi(this);
    setDialogKeys(this, ui_->Button1);
    WindowRegistry::add(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // currentIndexChanged also fires when code changes the entry, while activated fires only for
    // the user's choice, so refilling the animation names does not call chooseAnimation().
    connect(ui_->ComboBox1, &QComboBox::currentIndexChanged, this, &TfiletypeForm::chooseKind);
    connect(ui_->ComboBox2, &QComboBox::activated, this, &TfiletypeForm::chooseAnimation);
    connect(ui_->Button1, &QPushButton::clicked, this, &TfiletypeForm::ok);
}

TfiletypeForm::~TfiletypeForm() = default;

QString TfiletypeForm::kindLabel(int entry) const {
    return ui_->ComboBox1->itemText(entry);
}

void TfiletypeForm::setAnimationNames(const QStringList& names) {
    ui_->ComboBox2->clear();
    ui_->ComboBox2->addItems(names);
    // Filling an empty combo box selects its first name; this undoes it, so that an animation has
    // to be picked deliberately.
    ui_->ComboBox2->setCurrentIndex(-1);
}

void TfiletypeForm::showEvent(QShowEvent* event) {
    // The animations the current catalogue makes, position for position.
    setAnimationNames(main_->catalogue().names());
    ui_->Edit1->setText(QStringLiteral("Texte%1").arg(main_->editor().normal.count));
    ui_->ComboBox1->setCurrentIndex(0);
    // Two lines only where the program's crosses show them.
    if (auto* model = qobject_cast<QStandardItemModel*>(ui_->ComboBox1->model()))
        if (QStandardItem* twoLines = model->item(kTwoLinesEntry))
            twoLines->setEnabled(main_->twoLineTexts());
    // Called directly because setCurrentIndex(0) emits nothing when the entry was already 0, and
    // OK would keep its state from the last showing.
    chooseKind(0);
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    QDialog::showEvent(event);
}

// Sets what OK depends on: entry 2 needs a chosen animation, entry 1 needs crosses that show two
// lines, and the other entries enable it at once.
void TfiletypeForm::chooseKind(int entry) {
    const bool animation = entry == 2;
    ui_->ComboBox2->setEnabled(animation);
    ui_->Label2->setEnabled(animation);
    // An animation item needs its animation first.
    ui_->Button1->setEnabled((!animation || ui_->ComboBox2->currentIndex() >= 0) &&
                             (entry != kTwoLinesEntry || main_->twoLineTexts()));
}

void TfiletypeForm::chooseAnimation(int index) {
    ui_->ComboBox2->setCurrentIndex(index);
    // Evaluates OK again, since the animation just chosen may be what it was waiting for.
    chooseKind(ui_->ComboBox1->currentIndex());
}

void TfiletypeForm::ok() {
    const int entry = ui_->ComboBox1->currentIndex();
    // Guards the index into the six entries of kTabs; a combo box without a selection gives -1.
    if (entry < 0 || entry > 5)
        return;
    // The dialog is closed before the main window acts on the choice.
    accept();
    if (kTabs[entry] == mbAnimination) {
        // The main window is given the position counted from 1, so the first name in the list is
        // passed as 1.
        main_->chooseAnimation(ui_->ComboBox2->currentIndex() + 1);
    } else {
        main_->kindButton(kTabs[entry]);
    }
}

}  // namespace lc
