// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/time_form.h"

#include "i18n/messages.h"
#include "settings/ini_file.h"
#include "ui/accessible_names.h"
#include "ui/dialog_keys.h"
#include "ui/send_session.h"
#include "ui/widgets/value_picker.h"
#include "ui/window_registry.h"
#include "ui_time_form.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>

namespace lc {

// Edits the weekly opening hours held in sixty two-digit fields and eight check boxes. The widgets
// are the working copy: schedule() reads them into a WeeklySchedule, an edit changes that value,
// and setSchedule() writes the whole of it back. Showing the dialog loads the fields from the
// settings, and Valider() stores them. eventFilter() turns clicks and keys into pickValue() or
// stepValue(), which report a change only after the fields hold the new values.
TtimeForm::TtimeForm(QWidget* parent, SendSession& session, const DataHome& home)
    : ScheduleDialog(parent, session, home), ui_(std::make_unique<Ui::TtimeForm>()) {
    // Must run first: timeField() and nonStopBox() find the widgets by object name, and the loops
    // below use the results at once.
    ui_->setupUi(this);
    setDialogKeys(this, ui_->Button1);
    WindowRegistry::add(this);
    for (int n = 1; n <= 60; ++n) {
        QLineEdit* f = timeField(n);
        // The keys, clicks and focus losses of a field pass through eventFilter(). The context
        // menu is off because its Paste would put in text that no schedule rule has seen.
        f->installEventFilter(this);
        f->setContextMenuPolicy(Qt::NoContextMenu);
    }
    for (int d = 1; d <= 7; ++d) {
        // toggled also fires when setSchedule() ticks a box, so the enabling follows a load.
        // clicked fires only for the operator, so a load is not reported as a change.
        connect(nonStopBox(d), &QCheckBox::toggled, this, [this] { applyEnabling(); });
        connect(nonStopBox(d), &QCheckBox::clicked, this, [this] { changed(); });
    }
    // Each field is heard with its day, its period and what it holds.
    const QStringList fieldParts{QStringLiteral("msg:AccStartHour"), QStringLiteral("msg:AccStartMinute"),
                                 QStringLiteral("msg:AccEndHour"), QStringLiteral("msg:AccEndMinute")};
    // Field numbers run through the seven days of period 1 (1 to 28), then period 2 (29 to 56),
    // four to a day. Day 3, period 2, k = 1 gives 28 + 12 - 3 + 1 = 38, the start minute.
    for (int d = 1; d <= 7; ++d) {
        const QString day = QStringLiteral("Label%1").arg(d);
        for (int p = 1; p <= 2; ++p)
            for (int k = 0; k < 4; ++k)
                setNameParts(
                    timeField(28 * (p - 1) + 4 * d - 3 + k),
                    {day, p == 1 ? QStringLiteral("Label8") : QStringLiteral("Label9"), fieldParts[k]});
        setNameParts(nonStopBox(d), {day, QStringLiteral("Label10")});
    }
    // Fields 57 to 60 lie outside the day grid, so they take their names from the switch-off box
    // and from Label11 instead of a day and a period.
    setNameParts(timeField(57), {QStringLiteral("CheckBox8"), QStringLiteral("msg:AccHour")});
    setNameParts(timeField(58), {QStringLiteral("CheckBox8"), QStringLiteral("msg:AccMinute")});
    setNameParts(timeField(59), {QStringLiteral("Label11"), QStringLiteral("msg:AccHour")});
    setNameParts(timeField(60), {QStringLiteral("Label11"), QStringLiteral("msg:AccMinute")});
    connect(ui_->CheckBox8, &QCheckBox::toggled, this, [this] { applyEnabling(); });
    connect(ui_->CheckBox8, &QCheckBox::clicked, this, [this] { changed(); });
    connect(ui_->Button1, &QPushButton::clicked, this, &TtimeForm::Valider);
    connect(ui_->Button2, &QPushButton::clicked, this, [this] {
        QMessageBox box(QMessageBox::Question, QString(), newMsg(u"AskTimeClose"), QMessageBox::Ok, this);
        box.exec();
    });
}

// Defined here because unique_ptr needs the complete Ui::TtimeForm to delete it, and the header
// only declares that type.
TtimeForm::~TtimeForm() = default;

// Searches the children by name, so the form must keep fields named Edit1 to Edit60. Another
// number gives null, which most callers do not test for.
QLineEdit* TtimeForm::timeField(int number) const {
    return findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(number));
}

// Days count from 1 to 7. CheckBox8 follows the same naming but belongs to the switch-off line, so
// it is not a day.
QCheckBox* TtimeForm::nonStopBox(int day) const {
    return findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(day));
}

// Reads disabled fields as well, so the hours of a non-stop day stay in the schedule and reappear
// when its box is cleared.
WeeklySchedule TtimeForm::schedule() const {
    WeeklySchedule s;
    for (int n = 1; n <= WeeklySchedule::kFields; ++n)
        s.field(n) = timeField(n)->text();
    // Days count from 1 but nonStop from 0: day 7 is stored at index 6.
    for (int d = 1; d <= 7; ++d)
        s.nonStop[size_t(d - 1)] = nonStopBox(d)->isChecked();
    s.switchOff = ui_->CheckBox8->isChecked();
    s.offHour = timeField(57)->text();
    s.offMinute = timeField(58)->text();
    s.onHour = timeField(59)->text();
    s.onMinute = timeField(60)->text();
    return s;
}

void TtimeForm::setSchedule(const WeeklySchedule& s) {
    for (int n = 1; n <= WeeklySchedule::kFields; ++n)
        timeField(n)->setText(s.field(n));
    for (int d = 1; d <= 7; ++d)
        nonStopBox(d)->setChecked(s.nonStop[size_t(d - 1)]);
    ui_->CheckBox8->setChecked(s.switchOff);
    timeField(57)->setText(s.offHour);
    timeField(58)->setText(s.offMinute);
    timeField(59)->setText(s.onHour);
    timeField(60)->setText(s.onMinute);
    // Needed even though toggled already runs it: Qt emits toggled only when a box changes, so a
    // schedule with the same ticks as before would otherwise leave the enabling unset.
    applyEnabling();
}

void TtimeForm::applyEnabling() {
    // A non-stop day's fields are disabled; the switch-off line follows its box.
    for (int d = 1; d <= 7; ++d)
        for (int p = 1; p <= 2; ++p)
            for (int slot = 0; slot < 4; ++slot)
                timeField(WeeklySchedule::fieldNumber(d, p, slot))->setEnabled(!nonStopBox(d)->isChecked());
    // One box governs both pairs, the switch-off time (57, 58) and the switch-on time (59, 60).
    for (int n = 57; n <= 60; ++n)
        timeField(n)->setEnabled(ui_->CheckBox8->isChecked());
}

void TtimeForm::FormShow() {
    setSchedule(WeeklySchedule::fromSettings(home_.settings().open()));
    // The snapshot is taken from the fields, not from the settings, so it is built the same way as
    // the one currentSnapshot() gives later.
    loaded(schedule().snapshot());
}

void TtimeForm::showEvent(QShowEvent* event) {
    // Comes before the focus search below, which depends on the fields enabled by the loaded
    // schedule. It also replaces edits left unstored by an earlier showing.
    FormShow();
    QDialog::showEvent(event);
    // Each showing starts at the first time that can be changed, not
    // wherever the focus was left the last time.
    for (int d = 1; d <= 7; ++d)
        if (QLineEdit* first = timeField(WeeklySchedule::fieldNumber(d, 1, 0)); first->isEnabled()) {
            // If day 1 is non-stop, the search goes on to day 2, whose first field is 5. With
            // seven non-stop days no field is free and Button1 gets the focus.
            first->setFocus(Qt::OtherFocusReason);
            return;
        }
    ui_->Button1->setFocus(Qt::OtherFocusReason);
}

// Works on the whole schedule, because a picked time can move others. The switch line has a rule
// for each of its four fields; the remaining numbers go to pick().
void TtimeForm::pickValue(int number, int value) {
    WeeklySchedule s = schedule();
    switch (number) {
        case 57:
            s.pickSwitchOffHour(value);
            break;
        case 58:
            s.pickSwitchOffMinute(value);
            break;
        case 59:
            s.pickSwitchOnHour(value);
            break;
        case 60:
            s.pickSwitchOnMinute(value);
            break;
        default:
            s.pick(number, value);
            break;
    }
    setSchedule(s);
    changed();
}

// Fields above 56 have no step rule of their own and take the path of a picked value. When step()
// returns false, the fields stay as they are and changed() is not called.
void TtimeForm::stepValue(int number, int value) {
    if (number > WeeklySchedule::kFields)
        return pickValue(number, value);
    WeeklySchedule s = schedule();
    if (!s.step(number, value))
        return;
    setSchedule(s);
    changed();
}

// A snapshot that cannot be read leaves the fields alone. changed() is not called, so putting back
// an earlier state does not count as a new edit.
void TtimeForm::restoreSnapshot(const QString& snapshot) {
    WeeklySchedule s = schedule();
    if (s.loadSnapshot(snapshot))
        setSchedule(s);
}

// One copy of the schedule is checked, written and confirmed, so the three cannot differ. If
// store() fails, the send kind is kept, and a corrected second try still starts the send.
void TtimeForm::Valider() {
    const WeeklySchedule s = schedule();
    if (!store(s.invalidField(), [&](IniFile& ini) { return s.writeSettings(ini); }))
        return;
    confirmed(s.snapshot());
    // The signal goes out before the kind is reset, so a directly connected slot still finds
    // Hours. After the reset, a later Valider() only stores, unless the kind is set again.
    if (session_.sendKind() == SendKind::Hours)
        emit sendRequested();
    session_.setSendKind(SendKind::Program);
}

bool TtimeForm::Writeini(const QString& snap, QString* error) {
    WeeklySchedule s = schedule();
    // A snapshot too short to read (an older program file's) changes nothing.
    if (!s.loadSnapshot(snap))
        return true;
    // The fields take the snapshot before the file is written, so they keep the new hours even
    // when the write fails and false is returned.
    setSchedule(s);
    IniFile ini = home_.settings().open();
    if (!s.writeSettings(ini)) {
        if (error)
            *error = QStringLiteral("the opening hours could not be written to %1").arg(home_.settingsPath());
        return false;
    }
    return true;
}

// Gives 12 for Edit12, and 0 for CheckBox3 or a name whose tail is not a number. Zero therefore
// means that the object is not a time field.
int TtimeForm::fieldNumberOf(QObject* o) const {
    const QString n = o->objectName();
    if (!n.startsWith(QLatin1String("Edit")))
        return 0;
    return n.mid(4).toInt();
}

bool TtimeForm::eventFilter(QObject* watched, QEvent* event) {
    // Tested first, since the key handling below would otherwise discard the undo key.
    if (handleUndoKey(event))
        return true;
    const int number = fieldNumberOf(watched);
    if (number < 1 || number > 60)
        return QDialog::eventFilter(watched, event);
    auto* field = static_cast<QLineEdit*>(watched);
    // Odd fields are hours and even ones minutes. This holds in both periods and on the switch
    // line, because the offsets 4 and 28 are even: 29 and 57 are hours, 30 and 58 minutes.
    const QStringList values = number % 2 == 1 ? hourValues(false) : minuteValues(false);
    const auto apply = [this, number](int v) { stepValue(number, v); };
    switch (event->type()) {
        case QEvent::FocusOut:
            // Settles a digit still waiting for its second one. The event then goes on, because
            // the line edit must also learn that it lost the focus.
            typed_.finish(field, apply);
            break;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && field->isEnabled()) {
                // Taking the focus first makes the field left behind settle its pending digit
                // before this list opens.
                field->setFocus();
                openValuePicker(field, values,
                                [this, number](const QString& v) { pickValue(number, v.toInt()); });
                return true;
            }
            break;
        case QEvent::KeyPress: {
            // Up and Down step the field like a spin box, Space, F4 or Alt+Down
            // open the list, two digits type a time. Tab, Enter and Escape work
            // as in any dialog; other keys are discarded.
            const auto* key = static_cast<QKeyEvent*>(event);
            // The limit is 23 for an hour and 59 for a minute. The result is kept because the
            // KeyRelease case needs it to decide whether to move on.
            lastTyped_ = field->isEnabled() ? typed_.key(field, key->text(), number % 2 == 1 ? 23 : 59, apply)
                                            : TypedDigits::Result::NotADigit;
            if (lastTyped_ != TypedDigits::Result::NotADigit)
                return true;
            switch (key->key()) {
                case Qt::Key_Return:
                case Qt::Key_Enter:
                    // A single digit typed counts before "Valider" reads the fields.
                    typed_.finish(field, apply);
                    return false;
                case Qt::Key_Tab:
                case Qt::Key_Backtab:
                case Qt::Key_Escape:
                    return false;
                case Qt::Key_Up:
                case Qt::Key_Down:
                    // A step changes this field, and no other more than it must.
                    if (key->modifiers() & Qt::AltModifier)
                        break;
                    // Takes the neighbour of the current text in the list of values, then applies
                    // it as a typed time would be.
                    stepValue(number,
                              steppedValue(values, field->text(), key->key() == Qt::Key_Up ? 1 : -1).toInt());
                    return true;
                default:
                    break;
            }
            if (key->key() == Qt::Key_Space || key->key() == Qt::Key_F4 ||
                (key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier)))
                openValuePicker(field, values,
                                [this, number](const QString& v) { pickValue(number, v.toInt()); });
            // Letters, Backspace and Delete end here, so the line edit never edits its text by
            // itself.
            return true;
        }
        case QEvent::KeyRelease:
            // A typed character (discarded) moves on once the field is full;
            // moving or stepping keys do not.
            if (static_cast<QKeyEvent*>(event)->text().trimmed().isEmpty())
                return false;
            // Half a time typed, or a time refused: the field keeps the focus.
            if (lastTyped_ == TypedDigits::Result::Waiting || lastTyped_ == TypedDigits::Result::Refused)
                return true;
            if (number <= WeeklySchedule::kFields && field->text().size() == 2) {
                // On to the next field of the day, then the day's non-stop box.
                const int day = ((number - 1) % 28) / 4 + 1;
                // order is the place within the day, 0 to 7. Field 38 is day 3 with order 4 + 1 =
                // 5, so the focus goes to period 2, slot 2, field 39. Order 3 leads to slot 0 of
                // period 2, and order 7 to the non-stop box.
                const int order = (number > 28 ? 4 : 0) + (number - 1) % 4;
                if (order < 7)
                    timeField(WeeklySchedule::fieldNumber(day, order < 3 ? 1 : 2, (order + 1) % 4))
                        ->setFocus();
                else
                    nonStopBox(day)->setFocus();
            }
            return true;
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace lc
