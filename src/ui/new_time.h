// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "schedule/special_days.h"
#include "ui/schedule_dialog.h"
#include "ui/widgets/value_picker.h"

#include <memory>

class QLineEdit;
class QCheckBox;
class QDateEdit;

namespace Ui {
class TnewTime;
}

namespace lc {

// The special-days dialog: three on-duty periods, each from a start date
// and time to an end date and time, or unused.
class TnewTime : public ScheduleDialog {
    Q_OBJECT

public:
    TnewTime(QWidget* parent, SendSession& session, const DataHome& home);
    ~TnewTime() override;

    Ui::TnewTime* form() const { return ui_.get(); }
    QLineEdit* timeField(int j) const;   // 1..12
    QDateEdit* datePicker(int i) const;  // 1..6
    QCheckBox* unusedBox(int r) const;   // 1..3

    SpecialDays days() const;
    void setDays(const SpecialDays& d);

    // Loads the settings (showing the date format message when a stored
    // date does not read) and rebuilds the snapshot.
    void FormShow();
    // A time picked, stepped with the arrow keys or typed into field j:
    // that field, and later entries only as far as needed.
    void pickTime(int j, const QString& text);
    void stepTime(int j, const QString& text);
    // Picker i shows a new date (chosen, stepped or typed): later entries
    // move forward by whole days as far as needed.
    void dateChosen(int i, QDate date);
    // Picker i's date is finished (Enter, the focus moving on): it is
    // brought up to the entry ahead of it when it lies before it.
    void dateFinished(int i);
    // "Valider": stores the periods and closes; periods that cannot be
    // stored are said and the dialog stays.
    void Valider();
    // "From a calendar…": asks for the rota's calendar, then fills the rows.
    void chooseCalendar();
    // Fills the three rows with the calendar's next periods from now (the
    // operator confirms them as ever); a calendar that cannot be read is
    // said and changes nothing. False when it was refused.
    bool fillFromCalendar(const QString& path);
    // Loads a special-days snapshot into the dialog and the settings; false,
    // with *error, when it cannot be written.
    bool Writeini(const QString& snapshot, QString* error = nullptr);
    // Today's date for the "past dates become today" rule (tests set it).
    void setToday(QDate today) { today_ = today; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QString currentSnapshot() const override { return days().snapshot(); }
    void restoreSnapshot(const QString& snapshot) override;

private:
    void applyEnabling();
    void showMessage(const QString& text);
    QDate today() const { return today_.isValid() ? today_ : QDate::currentDate(); }

    std::unique_ptr<Ui::TnewTime> ui_;
    bool updating_ = false;
    QDate today_;
    TypedDigits typed_;
    std::array<QDate, 6> shownDates_;  // the dates as last put into the pickers
};

}  // namespace lc
