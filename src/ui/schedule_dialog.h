// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "i18n/words.h"
#include "settings/data_home.h"

#include <QDialog>
#include <functional>
#include <vector>

namespace lc {

class IniFile;
class SendSession;

// What the two schedule dialogs share: the snapshot a dialog was shown
// with, the one it last closed with (the history records it), the settings
// write of its confirm, closing without confirming (the close button,
// Escape), which abandons the send chain that showed it, and Ctrl+Z, which
// takes back the operator's changes one by one since it was shown.
class ScheduleDialog : public QDialog {
    Q_OBJECT

public:
    QString snapshot() const { return snapshot_; }
    QString lastClosedSnapshot() const { return lastClosed_; }
    bool notValidated() const { return notValidated_; }

    // Takes back the operator's last change (Ctrl+Z); false when there is none.
    bool undo();

protected:
    ScheduleDialog(QWidget* parent, SendSession& session, const DataHome& home);

    // The fields as a snapshot, and back: what Ctrl+Z restores.
    virtual QString currentSnapshot() const = 0;
    virtual void restoreSnapshot(const QString& snapshot) = 0;
    // Call after each change the operator makes (a pick, a step, a box
    // ticked): what the fields held before it is kept for Ctrl+Z.
    void changed();
    // The fields as shown now are where Ctrl+Z stops.
    void resetChanges();
    // Ctrl+Z while a field has the focus: taken back here, not by the field.
    bool handleUndoKey(QEvent* event);

    // The fields were loaded from the settings: the snapshot shown, not yet confirmed.
    void loaded(const QString& snapshot);
    void shownUnconfirmed() { notValidated_ = true; }
    // Stores a schedule in the settings. A schedule with a field that cannot
    // be kept (`invalid` names it) or whose write fails is refused and said;
    // the dialog stays open.
    bool store(const Said& invalid, const std::function<bool(IniFile&)>& write);
    // The schedule was confirmed and stored: its snapshot is kept, the dialog closes.
    void confirmed(const QString& snapshot);
    // Every way of closing comes here.
    void done(int result) override;

    SendSession& session_;
    DataHome home_;

private:
    QString snapshot_;
    QString lastClosed_;
    bool notValidated_ = false;
    std::vector<QString> undo_;  // the fields before each change, oldest first
    QString current_;            // the fields after the last change
};

}  // namespace lc
