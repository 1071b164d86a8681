// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/transport.h"
#include "settings/data_home.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmPortErr;
}

namespace lc {

// Shown when the port cannot be opened or configured: the help panel of
// the chosen language, whose link opens the FAQ.
class TfrmPortErr : public QDialog {
    Q_OBJECT

public:
    TfrmPortErr(const DataHome& home, QWidget* parent = nullptr);
    ~TfrmPortErr() override;

    Ui::TfrmPortErr* form() const { return ui_.get(); }
    // Says why the port did not open and what to do, in the operator's
    // language; the help panel of the transmitter's driver only when the
    // cause is not known (a missing, busy or forbidden port is no driver
    // problem).
    void showProblem(const PortProblem& problem);

signals:
    void faqRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void layOut();
    DataHome home_;
    std::unique_ptr<Ui::TfrmPortErr> ui_;
    PortProblem problem_;
};

}  // namespace lc
