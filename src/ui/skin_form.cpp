// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/skin_form.h"

#include "ui/dialog_keys.h"
#include "ui/window_registry.h"
#include "ui_skin_form.h"

namespace lc {

// Shows one skin name in a list and closes on its button; the constructor passes an empty name so
// that the list starts with an entry.
TsknForm::TsknForm(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TsknForm>()) {
    ui_->setupUi(this);
    setDialogKeys(this, ui_->Button1);
    WindowRegistry::add(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    connect(ui_->Button1, &QPushButton::clicked, this, &QDialog::close);
    setSkinName(QString());
}

TsknForm::~TsknForm() = default;

// An empty name is listed as "Standard", but skin_ keeps it empty, so skinName() returns what was
// set.
void TsknForm::setSkinName(const QString& name) {
    skin_ = name;
    ui_->ListBox1->clear();
    ui_->ListBox1->addItem(name.isEmpty() ? QStringLiteral("Standard") : name);
    ui_->ListBox1->setCurrentRow(0);
}

}  // namespace lc
