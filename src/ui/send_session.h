// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/ports.h"
#include "device/selection.h"
#include "program/editor_state.h"
#include "settings/data_home.h"
#include "ui/device_job.h"

#include <QObject>
#include <functional>

namespace lc {

class TFRegeditShow;
class TfrmNewBright;
class TtimeForm;
class TnewTime;
class Tformerror;

// One send chain of the window: the send kind the menus set, the crosses
// chosen, the dialogs shown in turn (selection, brightness, schedule, the
// two questions), the cancel that any of them sets by closing unconfirmed,
// the restore flag of the history, then the send planned, recorded and run
// by the core. Owned by the main window and handed to the chain's dialogs.
class SendSession : public QObject {
    Q_OBJECT

public:
    // The dialogs of the chain, handed over once they exist.
    struct Chain {
        TFRegeditShow* selection = nullptr;
        TfrmNewBright* brightness = nullptr;
        TtimeForm* hours = nullptr;
        TnewTime* days = nullptr;
        Tformerror* communication = nullptr;
    };

    SendSession(const DataHome& home, const EditorState& editor, DeviceJobRunner& jobs,
                QObject* parent = nullptr);

    void setChain(const Chain& chain);
    const Chain& chain() const { return chain_; }
    // How the chain asks, tells, saves the program and finds the port: the
    // main window gives its own, tests their recordings.
    void setQuestionAsker(std::function<bool(const QString&)> ask) { ask_ = std::move(ask); }
    // A program send is planned and goes out: the program takes what the
    // send gives it (the window's document makes it a step).
    void setSendPreparer(std::function<void(ProgramKind)> prepare) { prepare_ = std::move(prepare); }
    void setInformer(std::function<void(const QString&)> inform) { inform_ = std::move(inform); }
    void setProgramSaver(std::function<void(ProgramKind)> save) { save_ = std::move(save); }
    void setPortChooser(std::function<ports::Choice()> choose) { choosePort_ = std::move(choose); }

    const DataHome& home() const { return home_; }
    // Tells the operator something (a dialog of the chain that refuses).
    void inform(const QString& text) const {
        if (inform_)
            inform_(text);
    }
    // The program the brightness and schedule dialogs work for: the one a
    // program send under way sends, else the one edited.
    ProgramKind programKind() const;

    // 0 program, 1 clock, 2 brightness, 3 opening hours; set by the menus,
    // back to 0 when a send ends or a dialog is abandoned.
    SendKind sendKind() const { return sendKind_; }
    void setSendKind(SendKind kind) { sendKind_ = kind; }
    // A new chain starts uncancelled; a dialog of the chain closed without
    // being confirmed stops it. A dialog closed so outside a chain (opened
    // from a menu) cancels nothing that comes after it.
    void beginChain() {
        cancelled_ = false;
        inChain_ = true;
    }
    void abandon();
    bool cancelFlag() const { return cancelled_; }

    // The crosses the next sends go to.
    const Selection& selection() const { return selection_; }
    void applySelection(const Selection& selection);
    // A history restore makes the next selection list its recorded crosses.
    void setRestore(bool on, const QStringList& serials = {});
    bool restoreFlag() const { return restore_; }
    // The start buttons' device-list check: one cross is chosen at once,
    // several through the selection window. False when the list is empty
    // or the window was left without OK.
    bool selectAtStartOfWork();
    // Shows the selection window; false when it was left without OK.
    bool chooseCrosses();

    // A send button: the crosses, the dialogs of the send kind, then the send.
    void send(ProgramKind kind);
    // Shows the communication window (a row for each of `crosses`) and runs
    // a device job on the port; false while another job runs.
    bool runJob(const QString& status, bool okEnabled, DeviceJobRunner::Job job,
                const QStringList& crosses = {});

signals:
    // The crosses chosen changed: their family and animations apply.
    void selectionChanged(const lc::Selection& selection);
    // The operator asked to send again the program whose send left crosses
    // holding part of it.
    void sendAgainAsked(lc::ProgramKind kind);

private:
    void askSendAgain() { emit sendAgainAsked(lastProgramSent_); }
    void showDialogs(ProgramKind kind);
    void start(ProgramKind kind);
    void stop();

    DataHome home_;
    const EditorState& editor_;
    DeviceJobRunner& jobs_;
    std::function<void(ProgramKind)> prepare_;
    Chain chain_;
    std::function<bool(const QString&)> ask_;
    std::function<void(const QString&)> inform_;
    std::function<void(ProgramKind)> save_;
    std::function<ports::Choice()> choosePort_;
    SendKind sendKind_ = SendKind::Program;
    ProgramKind lastProgramSent_ = ProgramKind::Normal;
    bool cancelled_ = false;
    bool inChain_ = false;
    // The program a send under way sends.
    ProgramKind sending_ = ProgramKind::None;
    bool restore_ = false;
    QStringList restoredSerials_;
    Selection selection_;
};

}  // namespace lc
