// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/formerror.h"

#include "device/ports.h"
#include "i18n/messages.h"
#include "i18n/words.h"
#include "settings/settings_keys.h"
#include "ui/accessible_names.h"
#include "ui/device_job.h"
#include "ui/dialog_keys.h"
#include "ui/language_panels.h"
#include "ui/outcome_words.h"
#include "ui/window_registry.h"
#include "ui_formerror.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <algorithm>

namespace lc {

Tformerror::Tformerror(const DataHome& home, QWidget* parent)
    : QDialog(parent), home_(home), ui_(std::make_unique<Ui::Tformerror>()) {
    ui_->setupUi(this);
    setDialogKeys(this, ui_->Button1);
    WindowRegistry::add(this);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QPalette pal = ui_->Panel1->palette();
    pal.setColor(QPalette::Window, Qt::white);
    ui_->Panel1->setPalette(pal);
    ui_->Panel1->setAutoFillBackground(true);
    connect(ui_->Button1, &QPushButton::clicked, this, &QDialog::close);
    connect(ui_->btnStop, &QPushButton::clicked, this, &Tformerror::stopOperation);
    connect(ui_->btnSendAgain, &QPushButton::clicked, this, [this] {
        if (!closeAllowed_)
            return;
        close();
        emit sendAgainRequested();
    });
    ui_->btnStop->setEnabled(false);
    ui_->btnSendAgain->hide();
}

void Tformerror::stopOperation() {
    if (!runner_ || !runner_->busy() || !running_)
        return;
    stopAsked_ = true;
    runner_->abort();
    ui_->btnStop->setEnabled(false);
    showStatus(words(word::SendStopping), StatusColour::Red);
}

Tformerror::~Tformerror() = default;

void Tformerror::showStatus(const QString& text, StatusColour colour) {
    ui_->Label1->setText(text);
    // A long line (a port problem, what the transmitter said) is shown
    // whole on as many lines as it needs; what is below moves down.
    ui_->Label1->setWordWrap(true);
    if (statusLineHeight_ < 0)
        statusLineHeight_ = ui_->Label1->height();  // as the window was laid out
    const int height = qMax(statusLineHeight_, ui_->Label1->heightForWidth(ui_->Label1->width()));
    if (const int grow = height - ui_->Label1->height(); grow != 0) {
        ui_->Label1->resize(ui_->Label1->width(), height);
        for (QWidget* below : {static_cast<QWidget*>(ui_->ProgressBar1),
                               static_cast<QWidget*>(ui_->lstCrosses), static_cast<QWidget*>(ui_->Panel1)})
            below->move(below->x(), below->y() + grow);
        layOut();
    }
    QPalette pal = ui_->Label1->palette();
    pal.setColor(QPalette::WindowText, colour == StatusColour::Green ? kDoneColour : kFailedColour);
    ui_->Label1->setPalette(pal);
    if (colour == StatusColour::Red)
        announce(ui_->Label1);  // a failure is said at once
}

void Tformerror::showNote(const Said& what) {
    showStatus(words(what), StatusColour::Red);
}

void Tformerror::showExchangeStatus(ExchangeStatus status) {
    // While a job runs an accepted exchange is no success yet: the next step
    // or cross may still fail. The end of the job says how it went.
    if (status == ExchangeStatus::Refused)
        showStatus(msg(u"AnswerError"), StatusColour::Red);
    else if (!running_)
        showStatus(msg(u"SendingOk"), StatusColour::Green);
}

void Tformerror::startOperation(const QStringList& crosses) {
    outcome_ = Outcome{};
    running_ = true;
    stopAsked_ = false;
    ui_->btnStop->setEnabled(true);
    ui_->btnSendAgain->hide();
    ui_->Button1->setAccessibleDescription(QString());
    ui_->btnSendAgain->setAccessibleDescription(QString());
    ui_->lstCrosses->clear();
    for (const QString& serial : crosses)
        ui_->lstCrosses->addItem(serial + QStringLiteral(" — ") + words(word::CrossWaiting));
}

void Tformerror::showStep(const StepOutcome& step) {
    outcome_.steps.push_back(step);
    QListWidgetItem* row = nullptr;
    for (int i = 0; i < ui_->lstCrosses->count() && !row; ++i)
        if (ui_->lstCrosses->item(i)->text().startsWith(step.serial + u' '))
            row = ui_->lstCrosses->item(i);
    if (!row) {
        row = new QListWidgetItem(ui_->lstCrosses);
    }
    // A cross that failed a step says so from then on; else it is under way.
    const StepOutcome* failed = outcome_.firstFailure(step.serial);
    row->setText(step.serial + QStringLiteral(" — ") +
                 (failed ? crossSummary(outcome_, step.serial) : words(word::CrossSending)));
    row->setForeground(failed ? kFailedColour : QColor(Qt::black));
    ui_->lstCrosses->scrollToItem(row);
}

QStringList Tformerror::crossRows() const {
    QStringList out;
    for (int i = 0; i < ui_->lstCrosses->count(); ++i)
        out << ui_->lstCrosses->item(i)->text();
    return out;
}

QString Tformerror::statusText() const {
    return ui_->Label1->text();
}

bool Tformerror::statusIsGreen() const {
    return ui_->Label1->palette().color(QPalette::WindowText) == kDoneColour;
}

void Tformerror::setProgress(int percent) {
    ui_->ProgressBar1->setValue(qBound(0, percent, 100));
}

void Tformerror::showFailurePanel() {
    ui_->Panel1->show();
    const QString language = home_.settings().read(keys::Language);
    const QList<QWidget*> panels{ui_->pnl1, ui_->pnl2, ui_->pnl3, ui_->pnl4};
    // The support line ends with the distributor's address, whole.
    const QString address = home_.settings().read(keys::SupportMail);
    for (QLabel* line : {ui_->lblHelp1_2, ui_->lblHelp2_2, ui_->lblHelp3_2, ui_->lblHelp4_2}) {
        line->setText(withSupportAddress(line->text(), address));
        line->setWordWrap(true);
        line->resize(line->width(), 44);
        line->parentWidget()->resize(line->parentWidget()->width(), 98);
    }
    showLanguagePanel(panels, language);
    ui_->Panel1->resize(ui_->Panel1->width(), stackVisiblePanels(panels, 6));
    // Comes last, since layOut reads whether Panel1 is hidden and where its resized bottom edge
    // lies.
    layOut();
}

void Tformerror::layOut() {
    // The help panel, when shown, below the crosses; then Stop and OK.
    int y = ui_->lstCrosses->geometry().bottom() + 8;
    if (!ui_->Panel1->isHidden())
        y = ui_->Panel1->geometry().bottom() + 8;
    ui_->Button1->move(ui_->Button1->x(), y);
    ui_->btnStop->move(ui_->btnStop->x(), y);
    ui_->btnSendAgain->move(ui_->btnSendAgain->x(), y);
    setFixedHeight(y + ui_->Button1->height() + 12);
}

void Tformerror::allowClose(bool allowed) {
    closeAllowed_ = allowed;
    ui_->Button1->setEnabled(allowed);
}

void Tformerror::follow(DeviceJobRunner* runner) {
    runner_ = runner;
    connect(runner, &DeviceJobRunner::status, this, &Tformerror::showExchangeStatus, Qt::UniqueConnection);
    connect(runner, &DeviceJobRunner::note, this, &Tformerror::showNote, Qt::UniqueConnection);
    connect(runner, &DeviceJobRunner::progress, this, &Tformerror::setProgress, Qt::UniqueConnection);
    connect(runner, &DeviceJobRunner::failurePanel, this, &Tformerror::showFailurePanel,
            Qt::UniqueConnection);
    connect(runner, &DeviceJobRunner::step, this, &Tformerror::showStep, Qt::UniqueConnection);
    connect(runner, &DeviceJobRunner::finished, this, &Tformerror::operationFinished, Qt::UniqueConnection);
}

void Tformerror::showEvent(QShowEvent* event) {
    // The help panel of an earlier failure does not carry over to the next showing; layOut then
    // closes the gap it left.
    ui_->Panel1->hide();
    layOut();
    ui_->Button1->setEnabled(closeAllowed_);
    QDialog::showEvent(event);
}

void Tformerror::operationFinished() {
    running_ = false;
    ui_->btnStop->setEnabled(false);
    // Every step had its turn, unless the operator stopped it: then the bar
    // keeps the share that was done.
    if (!outcome_.stopped())
        setProgress(100);
    // Success only when every step of every cross was accepted; else which
    // crosses failed, and where.
    if (!outcome_.steps.empty()) {
        QStringList failed;
        for (int i = 0; i < ui_->lstCrosses->count(); ++i) {
            QListWidgetItem* row = ui_->lstCrosses->item(i);
            const QString serial = row->text().section(u' ', 0, 0);
            const bool reached = std::any_of(outcome_.steps.begin(), outcome_.steps.end(),
                                             [&](const StepOutcome& s) { return s.serial == serial; });
            const bool ok = reached && !outcome_.firstFailure(serial);
            row->setText(serial + QStringLiteral(" — ") +
                         (reached ? crossSummary(outcome_, serial) : words(word::ResultSkipped)));
            row->setForeground(ok ? kDoneColour : kFailedColour);
            if (!ok)
                failed << serial;
        }
        const auto lost = std::find_if(outcome_.steps.begin(), outcome_.steps.end(),
                                       [](const StepOutcome& s) { return s.result == StepResult::Lost; });
        if (lost != outcome_.steps.end())
            showStatus(ports::lostText(lost->detail), StatusColour::Red);
        else if (outcome_.stopped())
            showStatus(words(word::SendStopped), StatusColour::Red);
        else if (failed.isEmpty() && stopAsked_)
            // A stop that came once the last byte was out stopped nothing:
            // said as such, never as the success of a send left alone.
            showStatus(words(word::SendDoneBeforeStop), StatusColour::Green);
        else if (failed.isEmpty())
            showStatus(msg(u"SendingOk"), StatusColour::Green);
        else if (failed.size() == ui_->lstCrosses->count())
            showStatus(words(said(word::SendFailedAll, {failed.join(QStringLiteral(", "))})),
                       StatusColour::Red);
        else
            showStatus(words(word::SendFailedFor).arg(failed.join(QStringLiteral(", "))), StatusColour::Red);
        // Crosses that no longer show their earlier program, nor the whole
        // new one: said first, with the offer to send again.
        const QStringList partial = outcome_.partialPrograms();
        if (!partial.isEmpty() && lost == outcome_.steps.end()) {
            showStatus(words(said(word::PartialProgram, {partial.join(QStringLiteral(", "))})),
                       StatusColour::Red);
            ui_->btnSendAgain->setText(words(word::SendAgain));
            ui_->btnSendAgain->show();
        }
    }
    allowClose(true);
    // The outcome is said where the focus goes: on OK (or Send again), not
    // on a Stop that went grey.
    QPushButton* next = ui_->btnSendAgain->isVisible() ? ui_->btnSendAgain : ui_->Button1;
    next->setAccessibleDescription(ui_->Label1->text());
    if (isVisible())
        next->setFocus(Qt::OtherFocusReason);
    announce(ui_->Label1);
    if (closeWhenDone_) {
        closeWhenDone_ = false;
        close();
    }
}

void Tformerror::closeEvent(QCloseEvent* event) {
    if (!closeAllowed_) {
        // Closing while an operation runs stops it; the window goes with it.
        if (runner_ && runner_->busy()) {
            closeWhenDone_ = true;
            stopAsked_ = true;
            runner_->abort();
        }
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);  // goes through reject()
}

void Tformerror::reject() {
    // Escape and "OK" follow the same rule; a close consumes the permission.
    // Escape while an operation runs stops it, and the window stays to say
    // what was done.
    if (!closeAllowed_) {
        stopOperation();
        return;
    }
    // showEvent copies this flag to Button1, so the next showing starts with OK disabled unless
    // closing has been allowed again.
    closeAllowed_ = false;
    QDialog::reject();
}

}  // namespace lc
