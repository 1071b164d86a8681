// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/kept_work_controller.h"

#include "i18n/messages.h"
#include "i18n/words.h"
#include "program/editor_state.h"
#include "program/program_document.h"
#include "program/program_operations.h"
#include "ui/prompts.h"

#include <QTimer>
#include <QWidget>

namespace lc {

namespace {
int slot(ProgramKind kind) {
    return kind == ProgramKind::OnDuty ? 1 : 0;
}
}  // namespace

KeptWorkController::KeptWorkController(const DataHome& home, ProgramDocument& document,
                                       const Prompts& prompts, QWidget* window,
                                       std::function<QString(ProgramKind)> schedule,
                                       std::function<void(ProgramKind)> opened)
    : QObject(window),
      home_(home),
      document_(document),
      editor_(document.state()),
      prompts_(prompts),
      window_(window),
      schedule_(std::move(schedule)),
      opened_(std::move(opened)),
      timer_(new QTimer(window)) {
    timer_->setObjectName(QStringLiteral("keepTimer"));
    timer_->setInterval(2000);
    connect(timer_, &QTimer::timeout, this, &KeptWorkController::keepNow);
}

void KeptWorkController::start() {
    if (!keptWork(home_.root()).isEmpty()) {
        offered_ = false;
        QTimer::singleShot(0, this, [this] { offer(); });
    } else {
        timer_->start();
    }
}

void KeptWorkController::offer() {
    if (offered_ || asking_ || !window_->isVisible())
        return;  // closed before the question could be asked, or being asked
    const QList<ProgramKind> kinds = keptWork(home_.root());
    std::optional<bool> answer = false;
    if (!kinds.isEmpty()) {
        asking_ = true;
        answer = prompts_.askKeep(words(word::AskKeptWork));
        asking_ = false;
    }
    if (!answer) {
        // Not answered: the question was closed, or the program is ending.
        // The copies stay; a window still open asks again.
        if (window_->isVisible())
            QTimer::singleShot(0, this, [this] { offer(); });
        return;
    }
    offered_ = true;
    if (*answer) {
        for (const ProgramKind kind : kinds) {
            QString error;
            if (!document_.takeBackWork(home_.root(), kind, &error)) {
                prompts_.inform(newMsg(word::OpenFailed) + u'\n' + error);
                continue;
            }
            kept_[slot(kind)] = editor_.table(kind);
            opened_(kind);
        }
    } else {
        for (const ProgramKind kind : kinds)
            dropKeptWork(home_.root(), kind);
    }
    timer_->start();
}

void KeptWorkController::keepNow() {
    for (const ProgramKind kind : {ProgramKind::Normal, ProgramKind::OnDuty}) {
        ProgramTable& kept = kept_[slot(kind)];
        if (!editor_.modified(kind) || editor_.table(kind).count == 0) {
            // Saved, opened unchanged or emptied: nothing to bring back.
            dropKeptWork(home_.root(), kind);
            kept = ProgramTable{};
            continue;
        }
        if (editor_.table(kind).sameItems(kept))
            continue;
        QString error;
        if (!keepWork(home_.root(), kind, editor_, schedule_(kind), home_.settings(), &error)) {
            if (!failed_) {
                failed_ = true;
                prompts_.inform(words(word::KeepWorkFailed).arg(error));
            }
            continue;
        }
        failed_ = false;
        kept = editor_.table(kind);
    }
}

void KeptWorkController::stop() {
    timer_->stop();
    // Saved or dropped on purpose: the kept copies go. Copies of an earlier
    // run that were never offered (a quit before the question) stay for the
    // next start.
    if (offered_)
        for (const ProgramKind kind : {ProgramKind::Normal, ProgramKind::OnDuty})
            dropKeptWork(home_.root(), kind);
    offered_ = true;
}

}  // namespace lc
