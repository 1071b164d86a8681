// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/new_time.h"

#include "i18n/messages.h"
#include "i18n/words.h"
#include "rota/rota.h"
#include "schedule/schedule_fields.h"
#include "settings/ini_file.h"
#include "ui/dialog_keys.h"
#include "ui/language_panels.h"
#include "ui/send_session.h"
#include "ui/widgets/value_picker.h"
#include "ui/window_registry.h"
#include "ui_new_time.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>

namespace lc {

// Edits three periods, each a start and an end with date, hour and minute, and an unused mark per
// row. The widgets hold the working values: an edit reads them into a SpecialDays with days(),
// lets that object work out the change and what follows from it, and puts the whole result back
// with setDays(). User changes end in changed(), while loading from the settings ends in loaded()
// or resetChanges(). Nothing reaches the settings until Valider() stores the periods, or
// Writeini() does so from a snapshot.
TnewTime::TnewTime(QWidget* parent, SendSession& session, const DataHome& home)
    : ScheduleDialog(parent, session, home), ui_(std::make_unique<Ui::TnewTime>()) {
    ui_->setupUi(this);
    setDialogKeys(this, ui_->Button1);
    WindowRegistry::add(this);
    for (int j = 1; j <= 12; ++j) {
        timeField(j)->installEventFilter(this);
        // Text pasted in is taken as it stands (what cannot be sent is said at VALIDER).
        connect(timeField(j), &QLineEdit::textEdited, this, [this, j](const QString& t) { pickTime(j, t); });
    }
    for (int i = 1; i <= 6; ++i) {
        datePicker(i)->installEventFilter(this);
        // dateChanged also fires when code sets a date, so updating_ keeps setDays() from coming
        // back here while the pickers are only half filled.
        connect(datePicker(i), &QDateEdit::dateChanged, this, [this, i](QDate d) {
            if (!updating_)
                dateChosen(i, d);
        });
        connect(datePicker(i), &QDateEdit::editingFinished, this, [this, i] {
            if (!updating_)
                dateFinished(i);
        });
    }
    for (int r = 1; r <= 3; ++r) {
        // toggled also follows setChecked(), so the row's fields match however the box was set.
        // clicked comes only from the operator, so filling the dialog does not count as a change.
        connect(unusedBox(r), &QCheckBox::toggled, this, [this] { applyEnabling(); });
        connect(unusedBox(r), &QCheckBox::clicked, this, [this] { changed(); });
    }
    connect(ui_->Button1, &QPushButton::clicked, this, &TnewTime::Valider);
    connect(ui_->btnCalendar, &QPushButton::clicked, this, &TnewTime::chooseCalendar);
    // First texts: starts 00:00, ends 23:55, dates today.
    setDays(SpecialDays(today()));
}

TnewTime::~TnewTime() = default;

QLineEdit* TnewTime::timeField(int j) const {
    return findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(j));
}
QDateEdit* TnewTime::datePicker(int i) const {
    return findChild<QDateEdit*>(QStringLiteral("DateTimePicker%1").arg(i));
}
QCheckBox* TnewTime::unusedBox(int r) const {
    return findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(r));
}

// Object names count from 1 and the arrays from 0, hence the i - 1 in each loop.
SpecialDays TnewTime::days() const {
    SpecialDays d(today());
    for (int i = 1; i <= 6; ++i)
        d.dates[size_t(i - 1)] = datePicker(i)->date();
    for (int j = 1; j <= 12; ++j)
        d.times[size_t(j - 1)] = timeField(j)->text();
    for (int r = 1; r <= 3; ++r)
        d.unused[size_t(r - 1)] = unusedBox(r)->isChecked();
    return d;
}

void TnewTime::setDays(const SpecialDays& d) {
    updating_ = true;
    // Kept for dateChosen(): by the time a picker reports a new date, the old one can no longer be
    // read from it.
    shownDates_ = d.dates;
    for (int i = 1; i <= 6; ++i)
        datePicker(i)->setDate(d.dates[size_t(i - 1)]);
    for (int j = 1; j <= 12; ++j)
        timeField(j)->setText(d.times[size_t(j - 1)]);
    for (int r = 1; r <= 3; ++r)
        unusedBox(r)->setChecked(d.unused[size_t(r - 1)]);
    updating_ = false;
    // Needed even after the boxes are set: a box whose state did not change sends no toggled
    // signal.
    applyEnabling();
}

void TnewTime::applyEnabling() {
    // Row r owns pickers 2r-1 and 2r and time fields 4r-3 to 4r. Row 2, for example, has pickers 3
    // and 4 and fields 5 to 8.
    for (int r = 1; r <= 3; ++r) {
        const bool on = !unusedBox(r)->isChecked();
        datePicker(2 * r - 1)->setEnabled(on);
        datePicker(2 * r)->setEnabled(on);
        for (int j = 4 * r - 3; j <= 4 * r; ++j)
            timeField(j)->setEnabled(on);
    }
}

void TnewTime::showMessage(const QString& text) {
    QMessageBox box(QMessageBox::Information, QString(), text, QMessageBox::Ok, this);
    box.exec();
}

void TnewTime::FormShow() {
    SpecialDays d = days();
    QString failure;
    const bool ok = d.loadSettings(home_.settings().open(), today(), &failure);
    // Dates read before a bad one are shown; the rest keeps the dialog's values.
    setDays(d);
    // After a failed load the values on show are not what the settings hold, so they are marked as
    // unconfirmed rather than passed to loaded(). The message comes last, once the dialog is in
    // its final state.
    if (!ok) {
        shownUnconfirmed();
        resetChanges();
        showMessage(failure);
        return;
    }
    loaded(days().snapshot());
}

void TnewTime::showEvent(QShowEvent* event) {
    // Longer date captions of a language push the fields over.
    widenLabelColumn(this, {ui_->lblStart1, ui_->lblStart2, ui_->lblStart3});
    widenLabelColumn(this, {ui_->lblEnd1, ui_->lblEnd2, ui_->lblEnd3});
    // Dates as the operator's language writes them (the settings keep theirs).
    for (int i = 1; i <= 6; ++i)
        datePicker(i)->setDisplayFormat(words(word::DateFormat));
    QDialog::showEvent(event);
    // Must run before the focus is chosen, because loading decides which rows are unused and so
    // which pickers are enabled.
    FormShow();
    // Each showing starts at the first date that can be changed, on its
    // day, not wherever the focus was left the last time.
    for (int i = 1; i <= 6; ++i)
        if (QDateEdit* first = datePicker(i); first->isEnabled()) {
            first->setCurrentSection(QDateTimeEdit::DaySection);
            first->setFocus(Qt::OtherFocusReason);
            return;
        }
    // Reached when all three rows are unused and no picker can take the focus.
    ui_->Button1->setFocus(Qt::OtherFocusReason);
}

void TnewTime::pickTime(int j, const QString& text) {
    SpecialDays d = days();
    d.pickTime(j, text);
    setDays(d);
    changed();
}

void TnewTime::stepTime(int j, const QString& text) {
    SpecialDays d = days();
    d.stepTime(j, text);
    setDays(d);
    changed();
}

// If picker 2 goes from the 10th to the 12th, days() already reads the 12th. The 10th is put back
// first, so that setDate() sees the move from the old date to the new one.
void TnewTime::dateChosen(int i, QDate date) {
    SpecialDays d = days();
    // From the date the picker showed before: which rows lasted some time.
    d.dates[size_t(i - 1)] = shownDates_[size_t(i - 1)];
    d.setDate(i, date);
    setDays(d);
    changed();
}

void TnewTime::dateFinished(int i) {
    SpecialDays d = days();
    d.holdDate(i);
    // Leaving a picker without any correction must not count as a change, so the two states are
    // compared before anything is set.
    if (d.snapshot() == days().snapshot())
        return;
    setDays(d);
    changed();
}

void TnewTime::restoreSnapshot(const QString& snapshot) {
    SpecialDays d = days();
    if (d.loadSnapshot(snapshot))
        setDays(d);
}

void TnewTime::Valider() {
    // A date still being edited counts as finished.
    for (int i = 2; i <= 6; ++i)
        dateFinished(i);
    const SpecialDays d = days();
    // When store() refuses, the send kind stays as it was and the dialog is not confirmed.
    if (!store(d.invalidField(), [&](IniFile& ini) { return d.writeSettings(ini); }))
        return;
    session_.setSendKind(SendKind::Program);
    confirmed(d.snapshot());
}

void TnewTime::chooseCalendar() {
    const QString path = QFileDialog::getOpenFileName(this, words(word::RotaChoose), QString(),
                                                      words(word::RotaFiles) + QStringLiteral(";;*"));
    if (!path.isEmpty())
        fillFromCalendar(path);
}

bool TnewTime::fillFromCalendar(const QString& path) {
    rota::Reading reading;
    QString error;
    if (!rota::readCalendarFile(path, QDateTime::currentDateTime(), QTimeZone::systemTimeZone(), &reading,
                                &error)) {
        showMessage(words(word::RotaRefused).arg(error));
        return false;
    }
    // Reached only after a successful reading, so a refused file leaves the rows as they were.
    setDays(SpecialDays::fromPeriods(reading.next, today()));
    changed();
    // What was changed to fit the cross is said; the rows speak for themselves otherwise.
    if (reading.next.empty())
        showMessage(words(word::RotaNone));
    else if (!reading.notes.isEmpty())
        showMessage(words(word::RotaFilled) + QStringLiteral("\n\n") + reading.notes.join(u'\n'));
    return true;
}

bool TnewTime::Writeini(const QString& snap, QString* error) {
    SpecialDays d = days();
    QString failure;
    // A snapshot without dates (an older program file's) changes nothing.
    if (!SpecialDays::holdsDates(snap))
        return true;
    const bool ok = d.loadSnapshot(snap, &failure);
    setDays(d);
    // An unreadable snapshot is told to the operator here and the settings are left alone. The
    // false result is kept for a failed write, the one case that fills *error.
    if (!ok) {
        showMessage(failure);
        return true;
    }
    IniFile ini = home_.settings().open();
    if (!d.writeSettings(ini)) {
        if (error)
            *error = QStringLiteral("the special days could not be written to %1").arg(home_.settingsPath());
        return false;
    }
    return true;
}

bool TnewTime::eventFilter(QObject* watched, QEvent* event) {
    if (handleUndoKey(event))
        return true;
    auto* field = qobject_cast<QLineEdit*>(watched);
    // The number follows the four letters of "Edit", so Edit7 gives 7. Odd fields are hours and
    // even ones minutes. The date pickers share this filter but give a null field, so only the
    // undo key is handled for them.
    const int j = field ? field->objectName().mid(4).toInt() : 0;
    const auto apply = [this, j](int v) { stepTime(j, twoDigits(v)); };
    // Finishes a lone typed digit when the focus leaves. The event itself still goes on to the
    // field.
    if (field && event->type() == QEvent::FocusOut)
        typed_.finish(field, apply);
    // Up and Down step a time field like a spin box; two digits type a time.
    if (field && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A single digit typed counts before VALIDER reads the fields.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            typed_.finish(field, apply);
        // Digits are tried before the other keys, with 23 as the highest hour and 59 as the
        // highest minute.
        switch (typed_.key(field, key->text(), j % 2 == 1 ? 23 : 59, apply)) {
            case TypedDigits::Result::NotADigit:
                break;
            case TypedDigits::Result::Applied:
                // An hour typed: on to its minutes.
                if (j % 2 == 1)
                    timeField(j + 1)->setFocus(Qt::TabFocusReason);
                return true;
            default:
                return true;
        }
        // Space, F4 or Alt+Down open the list, as a click does.
        if (key->key() == Qt::Key_Space || key->key() == Qt::Key_F4 ||
            (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier))) {
            // Checked ahead of the printable characters, which would otherwise swallow Space, and
            // ahead of the arrow steps, which leave Alt+Down alone.
            openValuePicker(field, j % 2 == 1 ? hourValues(true) : minuteValues(true),
                            [this, j](const QString& v) { pickTime(j, v); });
            return true;
        }
        // Other characters are not times.
        if (!key->text().isEmpty() && key->text()[0].isPrint() && !(key->modifiers() & Qt::ControlModifier))
            return true;
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
            !(key->modifiers() & Qt::AltModifier)) {
            stepTime(j, steppedValue(j % 2 == 1 ? hourValues(true) : minuteValues(true), field->text(),
                                     key->key() == Qt::Key_Up ? 1 : -1));
            return true;
        }
    }
    if (field && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && field->isEnabled()) {
        openValuePicker(field, j % 2 == 1 ? hourValues(true) : minuteValues(true),
                        [this, j](const QString& v) { pickTime(j, v); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace lc
