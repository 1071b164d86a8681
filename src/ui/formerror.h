// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/outcome.h"
#include "device/reporter.h"
#include "settings/data_home.h"

#include <QDialog>
#include <memory>

namespace Ui {
class Tformerror;
}

namespace lc {

class DeviceJobRunner;

// The communication window: status line (green on success, red with the
// help panel on failure), progress bar, a Stop button and an OK button. It
// closes only while closing is allowed, which a finished operation grants
// once. Stop (or Escape) ends the running operation at once: the step under
// way and the rest are recorded as cancelled, and the window stays to show
// what was done. A program send that left crosses holding part of the
// program says which, and offers to send it again.
class Tformerror : public QDialog {
    Q_OBJECT

public:
    Tformerror(const DataHome& home, QWidget* parent = nullptr);
    ~Tformerror() override;

    Ui::Tformerror* form() const { return ui_.get(); }
    void showStatus(const QString& text, StatusColour colour);
    // An exchange's outcome, in the words of the chosen language.
    void showExchangeStatus(ExchangeStatus status);
    void showNote(const Said& what);
    void setProgress(int percent);
    void showFailurePanel();
    bool closeAllowed() const { return closeAllowed_; }
    void allowClose(bool allowed = true);
    // Follows a running job: its reports, and closing allowed when it ends.
    void follow(DeviceJobRunner* runner);
    // A new operation for these crosses (more rows come with their steps).
    void startOperation(const QStringList& crosses);
    // A step of a cross ended: its row says how the cross is doing.
    void showStep(const StepOutcome& step);
    // Each cross of the operation and what it came to, as shown.
    QStringList crossRows() const;
    const Outcome& outcome() const { return outcome_; }
    // A device operation ended: the window may be closed (and closes when
    // the operator asked for it while the operation ran).
    void operationFinished();
    QString statusText() const;
    bool statusIsGreen() const;
    // Stops the running operation (the Stop button, Escape).
    void stopOperation();

signals:
    // "Send again" after a send that left crosses with part of the program:
    // the window has closed.
    void sendAgainRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void layOut();

    DataHome home_;
    std::unique_ptr<Ui::Tformerror> ui_;
    bool closeAllowed_ = false;
    DeviceJobRunner* runner_ = nullptr;
    bool closeWhenDone_ = false;
    Outcome outcome_;
    bool running_ = false;
    bool stopAsked_ = false;
    int statusLineHeight_ =
        -1;  // the status line's height for one line  // the operator stopped the running operation
};

}  // namespace lc
