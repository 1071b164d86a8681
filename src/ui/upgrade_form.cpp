// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/upgrade_form.h"
#include "ui/mnemonics.h"

#include "device/commands.h"
#include "device/device_list.h"
#include "i18n/messages.h"
#include "i18n/words.h"
#include "send/cross_version.h"
#include "send/send_plan.h"
#include "settings/settings_keys.h"
#include "ui/device_job.h"
#include "ui/dialog_keys.h"
#include "ui/language_controller.h"
#include "ui/port_controller.h"
#include "ui/window_registry.h"
#include "ui_upgrade_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QThread>
#include <QTreeWidgetItem>

namespace lc {

namespace {

// Leads the operator through an upgrade: read the versions of the listed crosses, unpack a chosen
// package, then send it. Each step unlocks the next through enableButtons(). Device work runs as a
// job of the port controller and unpacking on a thread of its own, with results passed back in
// shared objects once the work has ended. At most one of them runs at a time, as running_ and
// unpacking_ show, and while it does, Cancel and closing only ask it to stop. The ending may also
// ask the program to quit so that an updater can replace it.
enum Column { kCross = 0, kVersion = 1, kUpgrade = 2 };

// Who signed a package, in the operator's language; a signature that does
// not verify is refused with its reason.
QString originWords(const signing::Verdict& v) {
    switch (v.origin) {
        case signing::Origin::Trusted:
            return words(word::SignedTrusted).arg(v.keyId);
        case signing::Origin::UnknownKey:
            return words(word::SignedUnknownKey).arg(v.keyId);
        case signing::Origin::Unsigned:
            return words(word::Unsigned);
        case signing::Origin::Invalid:
            break;
    }
    // Reached for a signature that does not verify. The reason comes from the verdict itself
    // instead of the word list.
    return v.words();
}

}  // namespace

TfrmUpgrade::TfrmUpgrade(PortController& port, LanguageController& language, const DataHome& home,
                         QWidget* parent)
    : QDialog(parent),
      port_(port),
      language_(language),
      home_(home),
      ui_(std::make_unique<Ui::TfrmUpgrade>()) {
    ui_->setupUi(this);
    setDialogKeys(this, nullptr);
    WindowRegistry::add(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ui_->lv1->setColumnWidth(kCross, 170);
    ui_->lv1->setColumnWidth(kVersion, 150);
    connect(ui_->btn1, &QPushButton::clicked, this, &TfrmUpgrade::btn1Click);
    connect(ui_->btn2, &QPushButton::clicked, this, &TfrmUpgrade::btn2Click);
    connect(ui_->btn3, &QPushButton::clicked, this, &TfrmUpgrade::btn3Click);
    // One button, three meanings, chosen by what is under way. Stopping is only a request: the
    // flags stay set until the job or thread reports its end, so the window remains busy until
    // then.
    connect(ui_->btnCancel, &QPushButton::clicked, this, [this] {
        if (unpacking_) {
            unpackCancel_.cancel();
        } else if (running_) {
            port_.jobs().cancel();  // after the current block
            ui_->lblStatus->setText(words(word::UpgradeStopping));
        } else {
            close();
        }
    });
    // Connected once for the life of the window. The runner belongs to the port controller, so
    // without the running_ test a job started elsewhere would move this bar.
    connect(&port_.jobs(), &DeviceJobRunner::progress, this, [this](int percent) {
        if (running_)
            ui_->pb1->setValue(qBound(0, percent, 100));
    });
    // Choosing a file, telling and asking are kept as callables, so the steps below do not depend
    // on how the operator is reached. An empty path means that nothing was chosen.
    choosePackage_ = [this](const QString& folder) {
        return QFileDialog::getOpenFileName(this, QString(), folder, QStringLiteral("*.cross"));
    };
    inform_ = [this](const QString& message) { QMessageBox::information(this, windowTitle(), message); };
    askConsent_ = [this](const QString& question) {
        QMessageBox box(QMessageBox::Warning, windowTitle(), question, QMessageBox::Yes | QMessageBox::No,
                        this);
        box.setObjectName(QStringLiteral("UnsignedProgramQuestion"));
        box.setDefaultButton(QMessageBox::No);  // Enter does not install it
        // Escape, or closing the box, counts as No.
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    };
}

TfrmUpgrade::~TfrmUpgrade() {
    // An unpacking still under way is stopped (it changes nothing then).
    if (unpacker_) {
        // The thread holds a pointer to unpackCancel_, a member of this window. Waiting for its
        // end keeps that pointer valid as long as it is used.
        unpackCancel_.cancel();
        unpacker_->wait();
    }
}

bool TfrmUpgrade::busy() const {
    return running_ || unpacking_;
}

// Each showing starts from nothing: the versions must be read again and a package chosen again,
// whatever an earlier showing had reached.
void TfrmUpgrade::showEvent(QShowEvent* event) {
    ui_->lv1->clear();
    // Only the serial is known at first, so the other two columns stay empty until a reading or a
    // package fills them. Each item belongs to the tree, which deletes it in clear().
    for (const QString& serial : DeviceList(home_.root()).serials())
        new QTreeWidgetItem(ui_->lv1, {serial});
    ui_->pb1->setValue(0);
    ui_->Edit1->clear();
    ui_->lblStatus->clear();
    versionRead_ = false;
    restart_ = false;
    allowUnsigned_ = false;
    signatureWords_.clear();
    package_ = {};
    enableButtons();
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    QDialog::showEvent(event);
}

// Works only from the present state, so it has to be called after each change of running_,
// unpacking_, versionRead_ or the text of Edit1.
void TfrmUpgrade::enableButtons() {
    const bool idle = !busy();
    ui_->btn1->setEnabled(idle && ui_->lv1->topLevelItemCount() > 0);
    // One version read is enough to choose a package.
    ui_->btn2->setEnabled(idle && versionRead_);
    // Edit1 holds a path only after a successful unpacking, so its text serves as the sign that a
    // package is ready.
    ui_->btn3->setEnabled(idle && !ui_->Edit1->text().isEmpty());
    setButtonText(ui_->btnCancel, idle ? words(word::UpgradeClose) : words(word::UpgradeCancel));
}

void TfrmUpgrade::btn1Click() {
    if (busy())
        return;
    // The serials are copied out, so the job works on plain strings and leaves the list widget
    // alone.
    QStringList serials;
    for (int r = 0; r < ui_->lv1->topLevelItemCount(); ++r)
        serials << ui_->lv1->topLevelItem(r)->text(kCross);
    // The versions read are kept in the history: nothing is asked that it
    // could not keep.
    if (QString why; !historyCanRecord(home_, &why)) {
        // Leaves before running_ is set, so there is no state to undo.
        inform_(words(word::HistoryRefused).arg(why));
        return;
    }
    // Shared by the job, which fills it, and the finished handler, which reads it. It lives until
    // both have let go of it.
    auto replies = std::make_shared<std::vector<CrossVersion>>();
    // Set before start(), so the window already counts as busy when the job begins; a refused
    // start takes it back.
    running_ = true;
    enableButtons();
    const bool started = port_.jobs().start(
        port_.choice(), [serials, replies, home = home_](Protocol& p, const CancelToken& cancel) {
            // Adds one reply for each serial in list order, so the index of a reply is also its
            // row. Cancelling between two crosses leaves the list shorter.
            for (const QString& s : serials) {
                if (cancel.cancelled())
                    break;
                // Each row as an upgrade addresses it (GB2 as GB0, GB3 as GB1).
                replies->push_back(readCrossVersion(p, home, s, upgrade::upgradeAddress(s)));
                // Whole percents after each cross: with three of them 33, 66 and 100.
                if (p.reporter())
                    p.reporter()->progress(int(replies->size() * 100 / serials.size()));
            }
        });
    if (!started) {
        running_ = false;
        enableButtons();
        return;
    }
    // Connected only once the job has started, so a refused start leaves no handler behind. Being
    // single-shot, it is gone after one ending; otherwise each click would add another.
    connect(
        &port_.jobs(), &DeviceJobRunner::finished, this,
        [this, replies] {
            running_ = false;
            QStringList notKept;
            // Bounded by both counts, as a cancelled job has fewer replies than there are rows.
            // The rows after the last reply keep their texts.
            for (int r = 0; r < int(replies->size()) && r < ui_->lv1->topLevelItemCount(); ++r) {
                QTreeWidgetItem* row = ui_->lv1->topLevelItem(r);
                const CrossVersion& v = (*replies)[size_t(r)];
                // No answer empties the row. An answer that could not be read as a version leaves
                // the row as it was and does not set versionRead_.
                if (!v.reply.answered) {
                    row->setText(kVersion, QString());
                    row->setText(kUpgrade, QString());
                } else if (v.read()) {
                    row->setText(kVersion, v.label);
                    versionRead_ = true;
                }
                // Kept in the history, for the state of each cross; what was not kept is said.
                if (!v.notKept.isEmpty())
                    notKept << words(v.notKept);
            }
            // Comes before the message, which holds this function until it is answered, so the
            // buttons are right behind it.
            enableButtons();
            if (!notKept.isEmpty())
                inform_(notKept.join(u'\n'));
            emit operationEnded();
        },
        Qt::SingleShotConnection);
}

void TfrmUpgrade::btn2Click() {
    if (busy())
        return;
    const QString chosen = choosePackage_(home_.root());
    if (chosen.isEmpty())
        return;
    usePackage(chosen);
}

void TfrmUpgrade::usePackage(const QString& path) {
    // The first try never allows unsigned program files; only unpacked() may repeat it with that
    // permission.
    unpack(path, false);
}

// The package is unpacked on a thread of its own: the window stays
// responsive, shows how far it has come and can stop it.
void TfrmUpgrade::unpack(const QString& path, bool allowUnsigned) {
    struct Unpacked {
        bool ok = false;
        QString folder;
        QString error;
        upgrade::PackageOrigin origin;
    };
    // Written by the thread and read only after it has finished, so it needs no lock.
    auto result = std::make_shared<Unpacked>();
    upgrade::UnpackOptions options;
    options.trusted = signing::KeyRing(home_.trustedKeyFolders());
    options.allowUnsignedProgram = allowUnsigned;
    // A stop asked for during an earlier unpacking would otherwise end this one at once.
    unpackCancel_.reset();
    options.cancel = &unpackCancel_;
    QPointer<QProgressBar> bar = ui_->pb1;
    // Runs on the unpacking thread, so it must not touch the bar directly. last starts at -1 so
    // that a first 0 is shown. Repeated percents are dropped before they reach the event queue,
    // though the hook still sees them.
    options.progress = [bar, hook = unpackHook_, last = -1](int percent) mutable {
        if (hook)
            hook(percent);
        if (percent == last)
            return;
        last = percent;
        // Queued, so the value is set on the thread of the bar. The QPointer turns null if the bar
        // is deleted before the call arrives.
        QMetaObject::invokeMethod(
            bar,
            [bar, percent] {
                if (bar)
                    bar->setValue(percent);
            },
            Qt::QueuedConnection);
    };
    const QString upgradeRoot = home_.filePath(u"UpGrade");
    unpacking_ = true;
    ui_->pb1->setValue(0);
    ui_->lblStatus->setText(words(word::UpgradeUnpacking));
    enableButtons();
    // Takes its values by copy and works without the window, apart from the cancel token that
    // options points to.
    unpacker_ = QThread::create([path, upgradeRoot, options, result] {
        result->ok = upgrade::unpackPackage(path, upgradeRoot, &result->folder, &result->error, options,
                                            &result->origin);
    });
    // With this as its context, the handler runs on the window's thread and not at all once the
    // window is gone.
    connect(unpacker_, &QThread::finished, this, [this, path, allowUnsigned, result] {
        unpacker_->deleteLater();
        // Cleared together with unpacking_ before unpacked() is called, because unpacked() may
        // start a second unpacking that sets both again. Clearing them afterwards would lose track
        // of the new thread.
        unpacker_ = nullptr;
        unpacking_ = false;
        unpacked(path, allowUnsigned, result->ok, result->folder, result->error, result->origin);
    });
    unpacker_->start();
}

// Takes the outcome of one unpacking. The question comes last in the condition, so it is asked
// only if the first try failed for want of consent and was not cancelled. The second try cannot
// ask again, which limits a package to two.
void TfrmUpgrade::unpacked(const QString& path, bool allowUnsigned, bool ok, const QString& folder,
                           const QString& error, const upgrade::PackageOrigin& origin) {
    // Program files nobody trusted signed: only on the operator's word,
    // and the question's default is No.
    if (!ok && !allowUnsigned && !unpackCancel_.cancelled() && origin.needsConsent() &&
        askConsent_(words(word::UpgradeUnsignedProgram).arg(originWords(origin.verdict)))) {
        unpack(path, true);
        return;
    }
    // True only for a package that was unpacked with the operator's consent.
    allowUnsigned_ = ok && allowUnsigned;
    signatureWords_ = origin.checked ? originWords(origin.verdict) : QString();
    if (!ok) {
        // An empty Edit1 is what disables btn3 in enableButtons().
        ui_->Edit1->clear();
        ui_->pb1->setValue(0);
        const QString message = words(word::UpgradeRefused).arg(error);
        ui_->lblStatus->setText(message);
        enableButtons();
        // Sent before the message opens, so listeners do not have to wait until it is closed.
        emit operationEnded();
        inform_(message);
        return;
    }
    ui_->pb1->setValue(100);
    ui_->Edit1->setText(path);
    // Read from the folder it was unpacked into; Edit1 shows the path of the package file.
    package_ = upgrade::readPackage(folder);
    param_ = folder;
    for (int r = 0; r < ui_->lv1->topLevelItemCount(); ++r) {
        QTreeWidgetItem* row = ui_->lv1->topLevelItem(r);
        // The new label depends on the serial, so each row is asked for separately.
        row->setText(kUpgrade, package_.newLabelFor(row->text(kCross)));
    }
    // Who made it is always said; what was left out too.
    QStringList status{words(word::UpgradeSignature).arg(signatureWords_)};
    // The origin comes first, followed by one part for each thing skipped, all in a single line
    // separated by semicolons.
    status += package_.skipped;
    ui_->lblStatus->setText(status.join(QStringLiteral("; ")));
    enableButtons();
    emit operationEnded();
}

void TfrmUpgrade::btn3Click() {
    // The folder is tested as well as busy(), because without an unpacked package there is nothing
    // to send.
    if (busy() || package_.folder.isEmpty())
        return;
    QStringList serials;
    for (int r = 0; r < ui_->lv1->topLevelItemCount(); ++r)
        serials << ui_->lv1->topLevelItem(r)->text(kCross);
    std::vector<upgrade::CrossUpload> rows = package_.uploadsFor(serials);
    // Pairs uploads and rows by index, so uploadsFor() has to keep the order of the serials. A
    // cross whose version was not read passes an empty label.
    for (int r = 0; r < int(rows.size()); ++r)
        rows[size_t(r)].currentLabel = ui_->lv1->topLevelItem(r)->text(kVersion);
    // Copied, like the rows, so the job does not read members of the window while it runs.
    const int shares = package_.animationFolders;
    const upgrade::AnimationInstaller install = upgrade::installerFor(home_.root());
    auto result = std::make_shared<upgrade::LoadResult>();
    running_ = true;
    ui_->pb1->setValue(0);
    ui_->lblStatus->clear();
    enableButtons();
    const bool started = port_.jobs().start(
        port_.choice(), [rows, shares, install, result](Protocol& p, const CancelToken& cancel) {
            *result = upgrade::load(p, &cancel, rows, shares, install);
        });
    if (!started) {
        running_ = false;
        enableButtons();
        return;
    }
    connect(
        &port_.jobs(), &DeviceJobRunner::finished, this,
        [this, result] {
            // Cleared before finished(), which calls enableButtons() first and would otherwise
            // find the window still busy.
            running_ = false;
            finished(*result);
        },
        Qt::SingleShotConnection);
}

// Turns the ending of an upload into one message, shown in the status line and in a box. The cases
// that set the bar to 100 mark a run that is over; a cancelled one and one with nothing newer
// leave it where it stood.
void TfrmUpgrade::finished(const upgrade::LoadResult& result) {
    enableButtons();
    QString message;
    switch (result.ending) {
        case upgrade::Ending::FirmwareFailed:
            ui_->pb1->setValue(100);
            message = words(word::UpgradeFailed);
            break;
        case upgrade::Ending::AnimationFailed:
            ui_->pb1->setValue(100);
            message = words(word::UpgradeAnimationFailed);
            // The detail is added on a line of its own, and only if there is one.
            if (!result.error.isEmpty())
                message += u'\n' + result.error;
            break;
        case upgrade::Ending::Cancelled:
            message = words(word::UpgradeStopped);
            break;
        case upgrade::Ending::Latest:
            message = words(word::UpgradeLatest);
            break;
        case upgrade::Ending::NoVersion:
            ui_->pb1->setValue(100);
            // Names the crosses here, which is why the general note after the switch leaves this
            // ending out: they would be listed twice.
            message = words(word::UpgradeNoVersion).arg(result.unread.join(QStringLiteral(", ")));
            break;
        case upgrade::Ending::Complete:
            ui_->pb1->setValue(100);
            // The program itself is updated only from a package's app/ folder,
            // and never over what a system package manager installed.
            switch (upgrade::programUpdateFor(package_, QCoreApplication::applicationDirPath())) {
                case upgrade::ProgramUpdate::Updater:
                    // Only remembered here. The program must not quit before the message below has
                    // been shown.
                    restart_ = true;
                    message = words(word::UpgradeRestart);
                    break;
                case upgrade::ProgramUpdate::SystemPackageManager:
                    message = words(word::UpgradeComplete) + u'\n' + words(word::UpgradeSystemPackage);
                    break;
                case upgrade::ProgramUpdate::None:
                    message = words(word::UpgradeComplete);
                    break;
            }
            break;
    }
    // A cross whose version was not read is never said to be up to date.
    if (result.ending != upgrade::Ending::NoVersion && !result.unread.isEmpty())
        message += u'\n' + words(word::UpgradeNoVersion).arg(result.unread.join(QStringLiteral(", ")));
    ui_->lblStatus->setText(message);
    // The animations' names and the title may have changed: shown again.
    emit titleMayHaveChanged();
    language_.applyEverywhere(language_.current());
    emit operationEnded();
    inform_(message);
    // Comes after the message box, so the operator has read why the program ends. The dialog
    // closes first, then the program is asked to quit.
    if (restart_) {
        accept();
        emit quitRequested();  // the program ends; ledcross-updater takes over
    }
}

// While work is under way the event is ignored, so the window stays. It does not close by itself
// when the work has stopped; the operator has to close it again.
void TfrmUpgrade::closeEvent(QCloseEvent* event) {
    if (unpacking_) {
        unpackCancel_.cancel();  // the window stays until it has stopped
        event->ignore();
        return;
    }
    if (running_) {
        // Closing stops the upload after the current block; the window stays until then.
        port_.jobs().cancel();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape reaches a dialog here and not through closeEvent(), so the same two tests are needed.
// Without them the window would vanish while its job or thread was still running.
void TfrmUpgrade::reject() {
    if (unpacking_) {
        unpackCancel_.cancel();
        return;
    }
    if (running_) {
        port_.jobs().cancel();
        return;
    }
    QDialog::reject();
}

}  // namespace lc
