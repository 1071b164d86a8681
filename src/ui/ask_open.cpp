// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ask_open.h"

#include "ui/dialog_keys.h"
#include "ui/window_registry.h"
#include "ui_ask_open.h"

namespace lc {

// A small modal question: each button stores its program kind through answer() and closes the
// window, and choose() hands the stored kind back once exec() returns.
TfrmAskOpen::TfrmAskOpen(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TfrmAskOpen>()) {
    ui_->setupUi(this);
    setDialogKeys(this, nullptr);
    WindowRegistry::add(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    connect(ui_->Button1, &QPushButton::clicked, this, [this] { answer(ProgramKind::Normal); });
    connect(ui_->Button2, &QPushButton::clicked, this, [this] { answer(ProgramKind::OnDuty); });
}

TfrmAskOpen::~TfrmAskOpen() = default;

ProgramKind TfrmAskOpen::choose() {
    // Reset before each showing, so closing the window without a button gives None and not the
    // answer of the last time.
    answer_ = ProgramKind::None;
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    exec();
    return answer_;
}

void TfrmAskOpen::answer(ProgramKind kind) {
    answer_ = kind;
    accept();
}

}  // namespace lc
