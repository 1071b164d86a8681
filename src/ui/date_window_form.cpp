// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/date_window_form.h"

#include "i18n/words.h"
#include "program/program_lists.h"
#include "ui/accessible_names.h"
#include "ui/dialog_keys.h"
#include "ui/outcome_words.h"
#include "ui/window_registry.h"
#include "ui_date_window_form.h"

namespace lc {

// Edits the start and end of a date window in two pickers. The caller runs prepare() before each
// showing and reads outcome(), start() and end() afterwards. All three buttons lead to finish(),
// which lets Set through only when checkDateWindow accepts the dates. Label4 carries either the
// form's hint or the reason for a refusal, and showingError_ remembers which.
TFDTsel::TFDTsel(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TFDTsel>()) {
    ui_->setupUi(this);
    setDialogKeys(this, ui_->Button1);
    WindowRegistry::add(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // A window's dates are stored as two-digit years.
    for (QDateTimeEdit* e : {ui_->DateTimePicker1, ui_->DateTimePicker2})
        e->setDateTimeRange(QDateTime(QDate(2000, 1, 1), QTime(0, 0)),
                            QDateTime(QDate(2099, 12, 31), QTime(23, 59)));
    connect(ui_->Button1, &QPushButton::clicked, this, [this] { finish(Outcome::Set); });
    connect(ui_->Button2, &QPushButton::clicked, this, [this] { finish(Outcome::Cleared); });
    connect(ui_->Button3, &QPushButton::clicked, this, [this] { finish(Outcome::Cancelled); });
}

TFDTsel::~TFDTsel() = default;

void TFDTsel::prepare(const QString& caption, const QDateTime& start, const QDateTime& end) {
    // Preset, so that closing with Escape or the window frame, which bypasses finish(), reads as
    // cancelled.
    outcome_ = Outcome::Cancelled;
    // After a refused OK the label holds the error; reading it then would make the error the new
    // hint, so the hint saved earlier is kept.
    if (!showingError_)
        hint_ = ui_->Label4->text();
    showingError_ = false;
    ui_->Label4->setText(hint_);
    ui_->Label4->setStyleSheet(QString());
    ui_->Label3->setText(caption);
    // Dates as the operator's language writes them everywhere else.
    for (QDateTimeEdit* e : {ui_->DateTimePicker1, ui_->DateTimePicker2})
        e->setDisplayFormat(words(word::DateFormat) + QStringLiteral(" HH:mm"));
    // Both ends must be valid, otherwise the offer is today 08:00 to seven days later 20:00.
    if (start.isValid() && end.isValid()) {
        setWindow(start, end);
    } else {
        const QDate today = QDate::currentDate();
        setWindow(QDateTime(today, QTime(8, 0)), QDateTime(today.addDays(7), QTime(20, 0)));
    }
    ui_->Button2->setEnabled(start.isValid());
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
}

void TFDTsel::setWindow(const QDateTime& start, const QDateTime& end) {
    ui_->DateTimePicker1->setDateTime(start);
    ui_->DateTimePicker2->setDateTime(end);
}

QDateTime TFDTsel::start() const {
    return ui_->DateTimePicker1->dateTime();
}

QDateTime TFDTsel::end() const {
    return ui_->DateTimePicker2->dateTime();
}

void TFDTsel::finish(Outcome outcome) {
    QString error;
    // Only Set is checked, so Clear and Cancel work even while the pickers hold an unacceptable
    // window.
    if (outcome == Outcome::Set && !checkDateWindow(start(), end(), &error)) {
        // The window stays open with the reason.
        showingError_ = true;
        ui_->Label4->setText(error);
        ui_->Label4->setStyleSheet(QStringLiteral("color: %1;").arg(kFailedColour.name()));
        announce(ui_->Label4);
        return;
    }
    outcome_ = outcome;
    // Set and Cleared both accept the dialog, so its result code cannot tell them apart; outcome()
    // does.
    if (outcome == Outcome::Cancelled)
        reject();
    else
        accept();
}

}  // namespace lc
