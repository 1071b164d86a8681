// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/schedule_dialog.h"

#include "i18n/messages.h"
#include "i18n/words.h"
#include "settings/ini_file.h"
#include "ui/send_session.h"

#include <QKeyEvent>
#include <QShortcut>

namespace lc {

// Tracks a dialog's fields as snapshots, for undo and for reporting what it closed with. The
// derived dialog supplies currentSnapshot() and restoreSnapshot(); loaded() sets the baseline, and
// changed() then pushes the previous state at each difference. Closing runs done(), which abandons
// the send chain unless confirmed() cleared notValidated_ first.
ScheduleDialog::ScheduleDialog(QWidget* parent, SendSession& session, const DataHome& home)
    : QDialog(parent), session_(session), home_(home) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Wherever the focus is (a field's own filter hands the key here too).
    auto* undoKey = new QShortcut(QKeySequence::Undo, this);
    connect(undoKey, &QShortcut::activated, this, [this] { undo(); });
}

void ScheduleDialog::loaded(const QString& snapshot) {
    snapshot_ = snapshot;
    notValidated_ = true;
    resetChanges();
}

void ScheduleDialog::resetChanges() {
    undo_.clear();
    current_ = currentSnapshot();
}

void ScheduleDialog::changed() {
    const QString now = currentSnapshot();
    if (now == current_)
        return;  // refused, or no difference: nothing to take back
    // With A loaded and the fields changed to B, then C, undo_ holds A and B while current_ is C;
    // one undo() returns to B.
    undo_.push_back(current_);
    current_ = now;
}

bool ScheduleDialog::undo() {
    if (undo_.empty())
        return false;
    // Set before the restore, so a changed() call made once the fields hold this snapshot finds no
    // difference and pushes nothing.
    current_ = undo_.back();
    undo_.pop_back();
    restoreSnapshot(current_);
    return true;
}

bool ScheduleDialog::handleUndoKey(QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    if (!static_cast<QKeyEvent*>(event)->matches(QKeySequence::Undo))
        return false;
    // The field would take the key for its own undo: the dialog's it is.
    event->accept();
    // One press can arrive as ShortcutOverride and then as KeyPress; acting on the second alone
    // takes back one change, not two.
    if (event->type() == QEvent::KeyPress)
        undo();
    return true;
}

bool ScheduleDialog::store(const Said& invalid, const std::function<bool(IniFile&)>& write) {
    if (!invalid.isEmpty()) {
        session_.inform(words(invalid));
        return false;
    }
    IniFile ini = home_.settings().open();
    if (!write(ini)) {
        session_.inform(words(word::SettingsWriteFailed).arg(home_.settingsPath()));
        return false;
    }
    return true;
}

void ScheduleDialog::confirmed(const QString& snapshot) {
    snapshot_ = snapshot;
    // Must precede close(), which reaches done() and would otherwise abandon the chain.
    notValidated_ = false;
    close();
}

void ScheduleDialog::done(int result) {
    lastClosed_ = snapshot_;
    if (notValidated_)
        session_.abandon();
    QDialog::done(result);
}

}  // namespace lc
