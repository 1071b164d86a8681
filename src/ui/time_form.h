// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "schedule/opening_hours.h"
#include "ui/schedule_dialog.h"
#include "ui/widgets/value_picker.h"

#include <memory>

class QLineEdit;
class QCheckBox;

namespace Ui {
class TtimeForm;
}

namespace lc {

// The opening-hours dialog: seven days of two periods or non-stop, and the
// switch-off line. Values come only from the pickers.
class TtimeForm : public ScheduleDialog {
    Q_OBJECT

public:
    TtimeForm(QWidget* parent, SendSession& session, const DataHome& home);
    ~TtimeForm() override;

    Ui::TtimeForm* form() const { return ui_.get(); }
    // Time fields 1–56, then 57/58 the switch-off hour and minute, 59/60 the switch-on.
    QLineEdit* timeField(int number) const;
    QCheckBox* nonStopBox(int day) const;

    // The schedule as the fields hold it.
    WeeklySchedule schedule() const;
    void setSchedule(const WeeklySchedule& s);

    // Loads the settings into the fields and rebuilds the snapshot (what
    // showing the dialog does; the main window also runs it at start).
    void FormShow();
    // A value picked from a field's list: as a step (fields 1–56), the
    // switch line's rules for 57–60.
    void pickValue(int number, int value);
    // A value stepped with the arrow keys or typed: that field, and later
    // times of its day only as far as needed (fields 1–56); the switch
    // line's rules for 57–60.
    void stepValue(int number, int value);
    // "Valider": stores the schedule, closes, and starts the send of
    // "WORKING HOURS CONTROL"; a schedule that cannot be stored is said and
    // the dialog stays.
    void Valider();
    // Loads a weekly snapshot into the fields and the settings; false, with
    // *error, when it cannot be written.
    bool Writeini(const QString& snapshot, QString* error = nullptr);

signals:
    // "Valider" after "WORKING HOURS CONTROL": the working-hours send starts.
    void sendRequested();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    QString currentSnapshot() const override { return schedule().snapshot(); }
    void restoreSnapshot(const QString& snapshot) override;

private:
    void applyEnabling();
    int fieldNumberOf(QObject* o) const;

    std::unique_ptr<Ui::TtimeForm> ui_;
    TypedDigits typed_;
    TypedDigits::Result lastTyped_ = TypedDigits::Result::NotADigit;
};

}  // namespace lc
