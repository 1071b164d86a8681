// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/program_item.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmAskOpen;
}

namespace lc {

// "Guide" asks which program a stored file is opened as: the normal or the
// on-duty program.
class TfrmAskOpen : public QDialog {
    Q_OBJECT

public:
    explicit TfrmAskOpen(QWidget* parent = nullptr);
    ~TfrmAskOpen() override;

    Ui::TfrmAskOpen* form() const { return ui_.get(); }
    // Asks modally; ProgramKind::None when the window was closed.
    ProgramKind choose();
    // The buttons: the answer, then the window closes.
    void answer(ProgramKind kind);

private:
    std::unique_ptr<Ui::TfrmAskOpen> ui_;
    ProgramKind answer_ = ProgramKind::None;
};

}  // namespace lc
