// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/send_session.h"

#include "device/device_list.h"
#include "i18n/messages.h"
#include "i18n/words.h"
#include "send/send_plan.h"

#include "ui/bright_forms.h"
#include "ui/formerror.h"
#include "ui/new_time.h"
#include "ui/regedit_show.h"
#include "ui/time_form.h"
#include "ui_formerror.h"

#include <memory>

namespace lc {

// Drives a send from the button press to the recorded result. send() settles the crosses,
// showDialogs() runs the modal dialogs and questions, and start() turns their results into a plan
// that runJob() hands to the device job runner. The dialogs report back through shared state:
// abandon() sets cancelled_ while inChain_ is true, and the flag is read after each exec(). stop()
// ends a chain that sends nothing, while a started one resets the send kind when the job finishes.
SendSession::SendSession(const DataHome& home, const EditorState& editor, DeviceJobRunner& jobs,
                         QObject* parent)
    : QObject(parent), home_(home), editor_(editor), jobs_(jobs) {}

// With no program send under way, an edited OnDuty program gives OnDuty and any other kind, None
// included, gives Normal.
ProgramKind SendSession::programKind() const {
    if (sending_ != ProgramKind::None)
        return sending_;
    return editor_.kind == ProgramKind::OnDuty ? ProgramKind::OnDuty : ProgramKind::Normal;
}

// Outside a chain only the send kind is reset, so closing a dialog opened from a menu leaves
// cancelled_ alone.
void SendSession::abandon() {
    if (inChain_)
        cancelled_ = true;
    sendKind_ = SendKind::Program;
}

// The member is assigned before the signal, so a slot that reads selection() already sees the new
// crosses.
void SendSession::applySelection(const Selection& selection) {
    selection_ = selection;
    emit selectionChanged(selection_);
}

void SendSession::setRestore(bool on, const QStringList& serials) {
    restore_ = on;
    restoredSerials_ = serials;
}

// Runs the window modally and reads its own cancelled() rather than cancelled_, which may still
// hold the result of an earlier chain. Without a selection window the answer is false, as for a
// cancel.
bool SendSession::chooseCrosses() {
    if (!chain_.selection)
        return false;
    chain_.selection->prepare(restore_, restoredSerials_);
    chain_.selection->exec();
    // Only this showing counts: an earlier window left without OK is over.
    const bool cancelled = chain_.selection->cancelled();
    // Accumulated, so an OK here cannot erase a cancel already noted in this chain.
    if (inChain_)
        cancelled_ = cancelled_ || cancelled;
    return !cancelled;
}

bool SendSession::selectAtStartOfWork() {
    const QStringList serials = DeviceList(home_.root()).serials();
    if (serials.isEmpty()) {
        // A program is made for a cross: there must be one first.
        if (inform_)
            inform_(newMsg(word::NoCross));
        return false;
    }
    if (serials.size() == 1) {
        Selection s = selection_;
        s.chooseSingle(serials.first());
        applySelection(s);
        return true;
    }
    // Dropped first, so the window lists the device list and not the serials of a restored history
    // entry.
    setRestore(false);
    if (!chooseCrosses())
        return false;
    // Lets a later send() with several crosses skip the selection window.
    selection_.selectionMade = true;
    return true;
}

// The unique connection keeps one request from being relayed twice when the same communication
// window is handed over again.
void SendSession::setChain(const Chain& chain) {
    chain_ = chain;
    if (chain_.communication)
        connect(chain_.communication, &Tformerror::sendAgainRequested, this, &SendSession::askSendAgain,
                Qt::UniqueConnection);
}

void SendSession::stop() {
    if (chain_.communication)
        chain_.communication->allowClose(true);
    sendKind_ = SendKind::Program;
    inChain_ = false;
    sending_ = ProgramKind::None;
}

// One listed cross without a restore is taken at once. Otherwise the window opens for a restore or
// when no selection has been made yet: with three crosses and selectionMade set, the send goes
// straight on to the dialogs.
void SendSession::send(ProgramKind kind) {
    const QStringList serials = DeviceList(home_.root()).serials();
    beginChain();
    // Set before any dialog opens, because programKind() answers from it; a clock, brightness or
    // hours send leaves it None.
    sending_ = sendKind_ == SendKind::Program ? kind : ProgramKind::None;
    if (serials.size() == 1 && !restore_) {
        selection_.chooseSingle(serials.first());
    } else if ((serials.size() == 1 || restore_ || !selection_.selectionMade) && !chooseCrosses()) {
        stop();
        return;
    }
    showDialogs(kind);
}

// Only a program send shows dialogs here; clock, brightness and hours go directly to start(), and
// an unknown kind ends the chain.
void SendSession::showDialogs(ProgramKind kind) {
    switch (sendKind_) {
        case SendKind::Program:
            chain_.brightness->exec();
            if (cancelled_)
                return stop();
            if (kind == ProgramKind::Normal)
                chain_.hours->exec();
            else
                chain_.days->exec();
            if (cancelled_)
                return stop();
            // The schedule just confirmed is what a saved file keeps.
            if (ask_(msg(u"Savehint")) && save_)
                save_(kind);
            // Declining to save still leads here; declining this question is what stops the send.
            if (!ask_(msg(u"Sendhint")))
                return stop();
            start(kind);
            return;
        case SendKind::Clock:
        case SendKind::Brightness:
        case SendKind::Hours:
            start(kind);
            return;
        default:
            return stop();
    }
}

void SendSession::start(ProgramKind kind) {
    // Kept in a local because the rest of the method and the job set-up need the kind of this send
    // throughout.
    const SendKind sendKind = sendKind_;
    if (sendKind == SendKind::Program)
        lastProgramSent_ = kind;
    // The chain's dialogs are over: what closes from now on cancels nothing.
    inChain_ = false;
    sending_ = ProgramKind::None;
    SendRequest request;
    request.sendKind = sendKind;
    request.programKind = kind;
    request.selection = selection_;
    request.program = &editor_;
    // What the dialogs of this chain confirmed goes out (they stored it too).
    if (sendKind == SendKind::Brightness) {
        // A brightness send takes the program kind from the dialog that was closed, replacing the
        // `kind` passed in.
        request.programKind = chain_.brightness->lastClosedKind();
        request.brightness = chain_.brightness->lastClosed();
    }
    if (sendKind == SendKind::Program)
        request.brightness = chain_.brightness->lastClosed();
    if (sendKind == SendKind::Hours || (sendKind == SendKind::Program && kind == ProgramKind::Normal))
        request.scheduleSnapshot = chain_.hours->lastClosedSnapshot();
    if (sendKind == SendKind::Program && kind == ProgramKind::OnDuty)
        request.scheduleSnapshot = chain_.days->lastClosedSnapshot();

    // A send the crosses cannot take goes nowhere, and is not recorded.
    SendPlan plan;
    Said refusal;
    if (!makePlan(request, home_, &plan, &refusal)) {
        stop();
        inform_(words(refusal));
        return;
    }
    // Called only after the plan is accepted, so a refused send does not touch the program. The
    // plan is already built by then and does not see what this step changes.
    if (sendKind == SendKind::Program && prepare_)
        prepare_(kind);
    // On the job's thread: the port checked, the plan recorded before any
    // byte goes out (what cannot be recorded is not sent), sent, and how it
    // ended recorded beside it.
    auto planned = std::make_shared<const SendPlan>(std::move(plan));
    // Shared by the job, which writes the outcome, and the finished handler, which reads it;
    // shared ownership keeps it alive after start() returns.
    auto run = std::make_shared<SendRun>();
    runJob(
        msg(u"Sending"), sendKind == SendKind::Brightness,
        [planned, run, home = home_](Protocol& p, const CancelToken& cancel) {
            *run = sendRecorded(*planned, home, p, &cancel);
        },
        planned->record.targets);
    // Single-shot, because each send connects its own handler with its own `run`; a lasting one
    // would report this outcome again after later jobs.
    connect(
        &jobs_, &DeviceJobRunner::finished, this,
        [this, run] {
            sendKind_ = SendKind::Program;
            Tformerror* comm = chain_.communication;
            switch (run->ending) {
                case SendRun::Ending::PortProblem:
                    break;  // said by the port window
                case SendRun::Ending::NotRecorded:
                    if (comm) {
                        // runJob() forbade closing, so it has to be allowed again before close().
                        comm->allowClose(true);
                        comm->close();
                    }
                    inform_(words(word::HistoryRefused).arg(run->error));
                    break;
                case SendRun::Ending::Sent:
                    // The program did go out here; an error concerns only the history, so the
                    // window stays open and shows it in red.
                    if (!run->error.isEmpty() && comm)
                        comm->showStatus(words(word::HistoryFailed).arg(run->error), StatusColour::Red);
                    break;
            }
        },
        Qt::SingleShotConnection);
}

bool SendSession::runJob(const QString& status, bool okEnabled, DeviceJobRunner::Job job,
                         const QStringList& crosses) {
    // Checked before the window is touched, so a refused call leaves the running job's rows and
    // progress as they are.
    if (jobs_.busy())
        return false;
    if (Tformerror* comm = chain_.communication) {
        comm->allowClose(false);
        comm->follow(&jobs_);
        comm->startOperation(crosses);
        comm->showStatus(status, StatusColour::Green);
        comm->setProgress(0);
        comm->show();
        comm->raise();
        comm->form()->Button1->setEnabled(okEnabled);
    }
    // Without a chooser the port comes from the settings. This runs even when there is no
    // communication window, so a job does not depend on one.
    const ports::Choice choice =
        choosePort_ ? choosePort_() : ports::fromSettings(home_.settings(), true, {});
    return jobs_.start(choice, std::move(job));
}

}  // namespace lc
