// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/words.h"
#include "settings/ini_file.h"
#include "shell_fixture.h"
#include "sim/link_factory.h"
#include "support/temp_home.h"
#include "ui/app_shell.h"
#include "ui/bright_forms.h"
#include "ui/device_job.h"
#include "ui/language_form.h"
#include "ui/main_window.h"
#include "ui/mnemonics.h"
#include "ui/new_time.h"
#include "ui/send_session.h"
#include "ui/time_form.h"
#include "ui/window_registry.h"
#include "ui_bright_form.h"
#include "ui_new_bright.h"
#include "ui_new_time.h"
#include "ui_time_form.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace lc;
using lc::test::TempHome;

namespace {

// Drives the dialogs for weekly hours, dated periods, brightness and language as an operator
// would, by mouse and keyboard. A test gets a temporary home, writes its ini files there before
// the shell is built, shows a form, changes it, and then compares the form's own state with what a
// newly opened ini file holds. Two tests follow the data further: confirming a form starts a send,
// the port's jobs run, and the virtual cross is asked what it received. Those tests must wait for
// the jobs before they read its state. Focus checks need the form made the active window first.
struct Shell : test::Shell {
    explicit Shell(const TempHome& home) : test::Shell(home, false) {}
};

// The click has to return with the menu still open, as the lookup comes after it; a picker that
// ran its own blocking loop would never reach the return. The menu is found as a child of its
// field by object name, and the result is null when none opened, so callers assert on it before
// use.
QMenu* openPicker(QLineEdit* field) {
    QTest::mouseClick(field, Qt::LeftButton);
    return field->findChild<QMenu*>("valuePicker");
}

// Matches the entry's exact text, so an hour is asked for as "09", not "9". FAIL leaves only this
// function: the calling test is marked failed but runs on.
void choose(QMenu* menu, const QString& entry) {
    for (QAction* a : menu->actions())
        if (a->text() == entry) {
            a->trigger();
            return;
        }
    FAIL() << "no entry " << entry.toStdString();
}

}  // namespace

// A time picked or typed changes its field, and later times of the day
// only when it passes them.
TEST(TimeForm, APickedOrTypedTimeMovesLaterTimesOnlyAsFarAsNeeded) {
    TempHome home;
    home.write("davavazo.ini",
               "[time]\nstarth1.1=09\nstartm1.1=30\nendh1.1=12\nendm1.1=00\n"
               "starth1.2=14\nstartm1.2=00\nendh1.2=18\nendm1.2=00\n");
    Shell s(home);
    TtimeForm* form = s.shell.timeForm();
    form->show();
    // Qt gives keyboard focus only inside the active window, so without this the hasFocus check
    // below could not hold.
    QApplication::setActiveWindow(form);
    QLineEdit* startHour = form->timeField(1);
    EXPECT_TRUE(startHour->hasFocus());
    QTest::keyClicks(startHour, "x");  // no time
    EXPECT_EQ(startHour->text(), "09");

    QMenu* menu = openPicker(startHour);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions().size(), 24);
    choose(menu, "10");
    // Joins the eight fields of day 1 into one string. A day takes four fields per period (start
    // hour, start minute, end hour, end minute), and the second periods come after the first
    // periods of seven days, 7 x 4 = 28 fields further on: 1 to 4, then 29 to 32.
    const auto monday = [form] {
        QString out;
        for (int n : {1, 2, 3, 4, 29, 30, 31, 32})
            out += form->timeField(n)->text();
        return out;
    };
    // Reads 10:30-12:00 and 14:00-18:00. The new start is still before 12:00, so no later time had
    // to move.
    EXPECT_EQ(monday(), "1030120014001800");
    EXPECT_EQ(form->timeField(5)->text(), "09");  // Tuesday untouched
    EXPECT_EQ(form->timeField(57)->text() + form->timeField(58)->text(), "1800");
    // Two digits type an hour: past the afternoon's start, it follows.
    QTest::keyClicks(form->timeField(3), "15");
    // The morning now ends at 15:00, past the old 14:00 start, so the afternoon starts at 15:00
    // too. Its end at 18:00 is not passed and stays.
    EXPECT_EQ(monday(), "1030150015001800");
    // 25 is no hour: refused, the field keeps its time.
    QTest::keyClicks(form->timeField(31), "25");
    EXPECT_EQ(form->timeField(31)->text(), "18");

    QMenu* minutes = openPicker(form->timeField(2));
    ASSERT_NE(minutes, nullptr);
    // Minutes are offered in steps of five: 12 entries from a 60-minute hour, the last being 55.
    EXPECT_EQ(minutes->actions().size(), 12);
    EXPECT_EQ(minutes->actions().last()->text(), "55");
    minutes->close();
    // One digit, then Return: that hour, stored by "Valider".
    QTest::keyClicks(startHour, "8");
    QTest::keyClick(startHour, Qt::Key_Return);
    EXPECT_FALSE(form->isVisible());
    // The single digit is stored with its leading zero, and the value is read through a new
    // IniFile rather than from the form.
    EXPECT_EQ(IniFile(home.file("davavazo.ini")).readString(u"time", u"starth1.1", {}), "08");
}

// Covers two rules of the form: a key released in a full field hands the focus to the next field
// in day order, not in field-number order, and a day marked non-stop locks its own times but not
// those of other days.
TEST(TimeForm, FocusMovesThroughTheDayAndNonStopDisablesIt) {
    TempHome home;
    Shell s(home);
    TtimeForm* form = s.shell.timeForm();
    form->show();
    QApplication::setActiveWindow(form);
    form->timeField(4)->setFocus();
    // Only the release is sent, so the field's text does not change; the release alone makes the
    // focus move on from a field that already has two digits.
    QTest::keyRelease(form->timeField(4), Qt::Key_A);
    EXPECT_TRUE(form->timeField(29)->hasFocus());  // period 1 end minute → period 2 start hour
    // Field 32 is the last of day 1, so the focus goes to that day's non-stop box rather than to
    // field 33, which belongs to day 2.
    QTest::keyRelease(form->timeField(32), Qt::Key_A);
    EXPECT_TRUE(form->nonStopBox(1)->hasFocus());

    form->nonStopBox(3)->setChecked(true);
    EXPECT_FALSE(form->timeField(WeeklySchedule::fieldNumber(3, 2, 3))->isEnabled());
    EXPECT_TRUE(form->timeField(WeeklySchedule::fieldNumber(4, 1, 0))->isEnabled());
    // The week uses fields 1 to 56 (7 days x 2 periods x 4), so 57 belongs to no single day. One
    // non-stop day is still enough to disable it.
    EXPECT_FALSE(form->timeField(57)->isEnabled());
    form->form()->CheckBox8->setChecked(true);
    EXPECT_TRUE(form->timeField(60)->isEnabled());
}

// Follows one confirmation from the button to the cross: the form stores its values, emits
// sendRequested once, the session falls back to the Program kind, and the job delivers the hours.
// It then checks that leaving the form in other ways emits nothing and raises the cancel flag.
TEST(TimeForm, ValiderStoresAndStartsTheWorkingHoursSendOnlyFromTheMenu) {
    TempHome home;
    home.write("davavazo.ini", "[system]\nportname=virtual\n");
    home.write("Regedit/LD010-0008.ini", "[system]\nusing=0\n");
    Shell s(home);
    TtimeForm* form = s.shell.timeForm();
    QSignalSpy send(form, &TtimeForm::sendRequested);
    SendSession& session = s.main()->sendSession();
    // Set before the form is confirmed so that the later check means something: the kind must be
    // seen to change from Hours back to Program.
    session.setSendKind(SendKind::Hours);
    form->show();
    form->nonStopBox(2)->setChecked(true);
    form->form()->Button1->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(send.count(), 1);
    EXPECT_EQ(session.sendKind(), SendKind::Program);
    EXPECT_FALSE(session.cancelFlag());
    const QString timeness = form->schedule().Timeness();
    // A day takes 16 digits, two periods of two four-digit times, so day 2 starts at offset 16.
    // Marked non-stop, it is written as 00:00-23:59 followed by 23:59-00:00.
    EXPECT_EQ(timeness.mid(16, 16), "0000235923590000");
    // With a non-stop day in the week the stop time becomes "2400"; the same text is expected
    // below as the cross's switchOff.
    EXPECT_EQ(form->schedule().TimeStop(), "2400");
    const IniFile ini(home.file("davavazo.ini"));
    EXPECT_EQ(ini.readString(u"time", u"non-stop2", {}), "1");
    EXPECT_EQ(ini.readString(u"time", u"starth1.1", {}), "09");
    EXPECT_EQ(form->lastClosedSnapshot(), form->snapshot());
    // The working-hours send went to the one cross of the list.
    s.main()->port().jobs().wait();
    QApplication::processEvents();
    // States are looked up by the cross's name. This test uses LD010-0008 and the brightness test
    // LD010-0009, so neither reads what the other sent.
    EXPECT_EQ(processVirtualCross()->state("LD010-0008").weeklyHours, timeness.toLatin1());
    EXPECT_EQ(processVirtualCross()->state("LD010-0008").switchOff, "2400");

    // Closing without "Valider" cancels a send in progress: the close
    // button and Escape alike.
    for (bool escape : {false, true}) {
        session.beginChain();
        form->show();
        // Needed on both passes, because closing the form puts the kind back to Program.
        session.setSendKind(SendKind::Hours);
        if (escape)
            QTest::keyClick(form, Qt::Key_Escape);
        else
            form->close();
        EXPECT_FALSE(form->isVisible()) << escape;
        EXPECT_TRUE(session.cancelFlag()) << escape;
        EXPECT_EQ(session.sendKind(), SendKind::Program) << escape;
        // Still the one signal from the confirmation above: closing must not ask for another send.
        EXPECT_EQ(send.count(), 1) << escape;
    }
    s.main()->port().jobs().wait();
}

// Starts from a home with no stored dates, the case in which the form explains its date format in
// a message. Once confirmed, the dates are in the ini file and the second showing has nothing to
// explain.
TEST(NewTime, FirstUseShowsTheDateFormatAndValiderStoresReadableDates) {
    TempHome home;
    Shell s(home);
    TnewTime* form = s.shell.newTime();
    form->setToday(QDate(2026, 12, 12));
    QString shown;
    // Queued before show() because the message is modal and opens while show() runs: the timer
    // fires inside the message's own event loop, notes the text and closes it, which lets show()
    // return. If no message opens, the noted text stays empty and the check fails.
    QTimer::singleShot(0, [&shown] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    form->show();
    EXPECT_EQ(shown, "dd-MM-yyyy");
    form->form()->Button1->click();
    const IniFile ini(home.file("davavazo.ini"));
    EXPECT_TRUE(QDate::fromString(ini.readString(u"time", u"SpecialTimeYear1", {}), "dd-MM-yyyy").isValid());
    // Now it loads without a message and rebuilds the snapshot.
    form->show();
    EXPECT_EQ(form->snapshot().size(), 87);
    form->close();
}

// A start time picked leaves its end alone; a date stepped pushes later
// entries by whole days, keeping their times, so that no period collapses.
TEST(NewTime, APickOrADateSteppedMovesLaterEntriesOnlyAsFarAsNeeded) {
    TempHome home;
    home.write("davavazo.ini",
               "[time]\nSpecialTimeYear1=05-01-2027\nSpecialTimeYear2=06-01-2027\n"
               "SpecialTimeYear3=01-02-2027\nSpecialTimeYear4=02-02-2027\n"
               "SpecialTimeYear5=01-03-2027\nSpecialTimeYear6=03-03-2027\nSpecialTimeCheck3=1\n");
    Shell s(home);
    TnewTime* form = s.shell.newTime();
    // Fixes the form's idea of today, so that the stored 2027 dates lie ahead of it whenever the
    // test runs.
    form->setToday(QDate(2026, 12, 12));
    form->show();
    QApplication::setActiveWindow(form);
    QDateEdit* first = form->datePicker(1);
    ASSERT_TRUE(first->hasFocus());
    // Each of the six dates has an hour and a minute field: date n uses fields 2n-1 and 2n. Field
    // 5 is therefore the hour of date 3, the start of row 2, and field 7 the hour of date 4, its
    // end.
    QMenu* menu = openPicker(form->timeField(5));
    ASSERT_NE(menu, nullptr);
    choose(menu, "09");
    EXPECT_EQ(form->timeField(5)->text(), "09");
    EXPECT_EQ(form->timeField(7)->text(), "00");  // row 2's end stays
    // The first date's month, one up: 05-02 00:00.
    first->setFocus();
    // In a date edit, Tab first steps from the day section to the month section, so the Up that
    // follows adds a month and not a day.
    QTest::keyClick(first, Qt::Key_Tab);
    QTest::keyClick(first, Qt::Key_Up);
    // The push runs down the list in whole days. Row 1 now starts on 05-02 at 00:00, so its end
    // goes from 06-01 to 06-02. Row 2 started on 01-02 at 09:00, and 06-02 is the first day whose
    // 09:00 is not before that end. Its own end at 00:00 must come after 06-02 09:00, which gives
    // 07-02.
    EXPECT_EQ(first->date(), QDate(2027, 2, 5));
    EXPECT_EQ(form->datePicker(2)->date(), QDate(2027, 2, 6));  // a day long still
    EXPECT_EQ(form->datePicker(3)->date(), QDate(2027, 2, 6));  // row 2 at its own 09:00
    EXPECT_EQ(form->datePicker(4)->date(), QDate(2027, 2, 7));
    EXPECT_EQ(form->days().periods().size(), 2u);
    EXPECT_FALSE(form->datePicker(5)->isEnabled());  // row 3 unused
    form->form()->Button1->click();
    const QString timeness = form->days().Timeness();
    // Each date takes 12 characters, so dates 5 and 6 begin at 4 x 12 = 48 and 5 x 12 = 60. Being
    // equal, they give the unused row 3 a period of no length.
    EXPECT_EQ(timeness.mid(48, 12), timeness.mid(60, 12));
}

using lc::test::pressAltOf;

// Takes the form through a refused calendar, an accepted one, an undo and a confirmation. The file
// chooser and the messages are modal, so a repeating timer answers them while the test waits on
// the results.
TEST(NewTime, FromACalendarFillsTheRowsByKeyboardAndValiderKeepsThem) {
    TempHome home;
    const QDate today = QDate::currentDate();
    // Gives the six entries a stored date, so the form opens without its first-use message, and
    // makes them all today, so a filled row is easy to tell from an untouched one.
    QByteArray dates = "[time]\n";
    for (int i = 1; i <= 6; ++i)
        dates +=
            "SpecialTimeYear" + QByteArray::number(i) + "=" + today.toString("dd-MM-yyyy").toLatin1() + "\n";
    home.write("davavazo.ini", dates);
    const auto day = [&](int n) { return today.addDays(n).toString("yyyyMMdd").toLatin1(); };
    home.write("rota.ics",
               "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:test\r\n"
               "BEGIN:VEVENT\r\nUID:1\r\nDTSTART:" +
                   day(2) + "T190200\r\nDTEND:" + day(3) +
                   "T090000\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nUID:2\r\nDTSTART;VALUE=DATE:" + day(9) +
                   "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    home.write("bad.ics",
               "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:2026x\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    Shell s(home);
    TnewTime* form = s.shell.newTime();
    form->show();
    QApplication::setActiveWindow(form);

    // The file chooser gets a path typed and Return; a message is read and closed.
    QString file, said;
    QTimer answer;
    answer.setInterval(5);
    // Whichever modal window is up on a tick gets the answer for its type. The path typed is the
    // value of "file" at that moment, so "file" must be set before the calendar button is pressed.
    // The ASSERT inside leaves only this lambda, not the test.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (auto* chooser = qobject_cast<QFileDialog*>(w)) {
            auto* name = chooser->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            QTest::keyClicks(name, file);
            QTest::keyClick(name, Qt::Key_Return);
        } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
            said = box->text();
            test::shot(box, "rota-notes");
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    answer.start();

    // The unreadable DTSTART is the third line of this file, which is the line number the message
    // must name.
    file = home.file("bad.ics");
    pressAltOf(form, form->form()->btnCalendar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !said.isEmpty(); }, 10000));
    // In the language in use, naming the line.
    EXPECT_TRUE(said.contains(lc::words(lc::said(lc::word::RotaLine, {"3"})))) << said.toStdString();
    EXPECT_EQ(form->datePicker(1)->date(), today);  // refused: nothing changed

    // Emptied before each new import: a text left from the last message would satisfy the wait
    // below at once.
    said.clear();
    file = home.file("rota.ics");
    pressAltOf(form, form->form()->btnCalendar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->datePicker(1)->date() == today.addDays(2); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !said.isEmpty(); }, 10000));
    EXPECT_TRUE(said.contains(lc::words(lc::said(lc::word::RotaLine, {"4"}))) && said.contains("19:02") &&
                said.contains("19:00"))
        << said.toStdString();
    const auto rows = [&] {
        QStringList out;
        for (int i = 1; i <= 6; ++i)
            out << form->datePicker(i)->date().toString("dd-MM") + u' ' + form->timeField(2 * i - 1)->text() +
                       u':' + form->timeField(2 * i)->text();
        return out;
    };
    const auto dm = [&](int n) { return today.addDays(n).toString("dd-MM"); };
    // The timed event fills row 1. The all-day event fills row 2, from 00:00 to 23:55 of the same
    // day, the last five-minute step. Row 3 has no event: both its dates repeat the end of row 2,
    // which keeps the six in order, and it is ticked as unused.
    const QStringList filled{dm(2) + " 19:00", dm(3) + " 09:00", dm(9) + " 00:00",
                             dm(9) + " 23:55", dm(9) + " 23:55", dm(9) + " 23:55"};
    EXPECT_EQ(rows(), filled);
    EXPECT_TRUE(form->unusedBox(3)->isChecked());
    EXPECT_FALSE(form->timeField(9)->isEnabled());
    EXPECT_FALSE(form->unusedBox(1)->isChecked());
    test::shot(form, "rota-filled");
    // Nothing is stored until the operator confirms.
    EXPECT_EQ(IniFile(home.file("davavazo.ini")).readString(u"time", u"SpecialTimeYear1", {}),
              today.toString("dd-MM-yyyy"));
    // Ctrl+Z takes the whole fill back, as any change.
    form->timeField(1)->setFocus();
    QTest::keyClick(form->timeField(1), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form->datePicker(1)->date(), today);
    said.clear();
    pressAltOf(form, form->form()->btnCalendar);
    // The same file is read again after the undo, so the rows must match the first fill exactly.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows() == filled && !said.isEmpty(); }, 10000));
    // Return confirms, wherever the focus is.
    QApplication::setActiveWindow(form);
    form->timeField(5)->setFocus();
    QTest::keyClick(form->timeField(5), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->isVisible(); }, 10000));
    const IniFile ini(home.file("davavazo.ini"));
    EXPECT_EQ(ini.readString(u"time", u"SpecialTimeYear1", {}), today.addDays(2).toString("dd-MM-yyyy"));
    EXPECT_EQ(ini.readString(u"time", u"SpecialTimeCheck3", {}), "1");
    EXPECT_EQ(form->lastClosedSnapshot(), form->days().snapshot());
}

// Checks that the quick dialog's choice reaches the ini file, the other brightness form and the
// cross when confirmed, and that a choice left without OK reaches none of the stored values.
TEST(QuickBrightness, HighlightsTheStoredChoiceStoresOnOkAndCancelsOnClose) {
    TempHome home;
    home.write("davavazo.ini", "[system]\nportname=virtual\n");
    home.write("Regedit/LD010-0009.ini", "[system]\nusing=0\n");
    Shell s(home);
    TfrmNewBright* quick = s.shell.newBright();
    quick->show();
    EXPECT_EQ(quick->highlighted(), 0);  // no section: automatic
    quick->choose(3);
    EXPECT_EQ(quick->highlighted(), 3);
    QSignalSpy send(quick, &TfrmNewBright::sendRequested);
    SendSession& session = s.main()->sendSession();
    session.setSendKind(SendKind::Brightness);
    quick->form()->Button1->click();
    EXPECT_EQ(send.count(), 1);
    EXPECT_EQ(session.sendKind(), SendKind::Program);
    const IniFile ini(home.file("davavazo.ini"));
    // One choice is stored as two keys: the mode in brightauto and the level, the 3 chosen above,
    // in bright.
    EXPECT_EQ(ini.readInteger(u"bright", u"brightauto", 0), 2);
    EXPECT_EQ(ini.readInteger(u"bright", u"bright", 0), 3);
    EXPECT_EQ(quick->lastClosed().byte(), 35);
    EXPECT_TRUE(s.shell.brightForm()->form()->RadioButton5->isChecked());
    s.main()->port().jobs().wait();
    QApplication::processEvents();
    EXPECT_EQ(processVirtualCross()->state("LD010-0009").brightness, QByteArray::fromHex("DC33"));

    // Closing without OK during a send cancels it (the close button and
    // Escape alike); the stored brightness stays.
    for (bool escape : {false, true}) {
        session.beginChain();
        quick->show();
        // On the second pass this also shows that the 1 chosen before the first close was dropped,
        // as the dialog opens again at the stored 3.
        EXPECT_EQ(quick->highlighted(), 3);
        quick->choose(1);
        if (escape)
            QTest::keyClick(quick, Qt::Key_Escape);
        else
            quick->close();
        EXPECT_FALSE(quick->isVisible()) << escape;
        EXPECT_TRUE(session.cancelFlag()) << escape;
        EXPECT_EQ(quick->lastClosed().byte(), 35) << escape;
        EXPECT_EQ(IniFile(home.file("davavazo.ini")).readInteger(u"bright", u"bright", 0), 3);
    }
    s.main()->port().jobs().wait();
}

// The opening hours by keyboard alone: Tab moves on (also into a full
// field), Up and Down step a value, Space opens the list at the value,
// Enter stores, Escape leaves without storing.
TEST(TimeForm, IsSetAndLeftByKeyboardAlone) {
    TempHome home;
    home.write("davavazo.ini", "[time]\nstarth1.1=09\nstartm1.1=30\n");
    Shell s(home);
    TtimeForm* form = s.shell.timeForm();
    // Both passes share one home and one form, so the second starts from what the first stored.
    // Enter turns 09:30 into 10:25; Escape then leaves an edited 11:20 behind and the file must
    // still say 10:25.
    for (const bool enter : {true, false}) {
        SCOPED_TRACE(enter);
        form->show();
        QApplication::setActiveWindow(form);
        QLineEdit* hour = form->timeField(1);
        QLineEdit* minute = form->timeField(2);
        hour->setFocus();
        QTest::keyClick(hour, Qt::Key_Up);
        EXPECT_EQ(hour->text(), enter ? "10" : "11");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), minute);
        // A full field normally passes the focus on when a key is released. The release of the Tab
        // that led here must not count, or the focus would skip the minutes.
        QTest::keyRelease(minute, Qt::Key_Tab);  // the Tab's release lands in the full field
        EXPECT_EQ(QApplication::focusWidget(), minute);
        QTest::keyClick(minute, Qt::Key_Down);
        const QString minutes = enter ? "25" : "20";
        EXPECT_EQ(minute->text(), minutes);
        QTest::keyClick(minute, Qt::Key_Space);
        auto* list = minute->findChild<QMenu*>("valuePicker");
        ASSERT_NE(list, nullptr);
        ASSERT_NE(list->activeAction(), nullptr);
        EXPECT_EQ(list->activeAction()->text(), minutes);
        list->close();
        // The picker is found by name among the field's children, so one left over from this pass
        // could be taken for the new one in the next.
        delete list;
        QTest::keyClick(minute, enter ? Qt::Key_Return : Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible());
        const IniFile ini(home.file("davavazo.ini"));
        // The second pass left with Escape: its 11:20 is not stored.
        EXPECT_EQ(ini.readString(u"time", u"starth1.1", {}), "10");
        EXPECT_EQ(ini.readString(u"time", u"startm1.1", {}), "25");
    }
}

// Enter confirms the brightness dialog and the language chooser, wherever
// the focus is; no dialog lets a focused button other than its OK take Enter.
TEST(DialogKeys, EnterConfirmsAndOnlyOkTakesIt) {
    TempHome home(true);
    // The fixture's own class, named in full, since plain Shell is the wrapper above that passes
    // false as the second argument.
    test::Shell s(home);
    TfrmNewBright* quick = s.shell.newBright();
    quick->show();
    QApplication::setActiveWindow(quick);
    quick->choose(2);
    // The focus is put on a button other than OK on purpose: Return must still confirm the dialog,
    // with the level 2 chosen before.
    quick->form()->btn7->setFocus();
    QTest::keyClick(quick->form()->btn7, Qt::Key_Return);
    EXPECT_FALSE(quick->isVisible());
    EXPECT_EQ(IniFile(home.file("davavazo.ini")).readInteger(u"bright", u"bright", 0), 2);

    TlanguageForm* chooser = s.shell.languageForm();
    chooser->show();
    QApplication::setActiveWindow(chooser);
    QComboBox* languages = chooser->findChild<QComboBox*>("languagecombobox");
    ASSERT_NE(languages, nullptr);
    languages->setFocus();
    languages->setCurrentIndex(languages->findText("ENGLISH"));
    QTest::keyClick(languages, Qt::Key_Return);
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(IniFile(home.file("davavazo.ini")).readString(u"Language", u"Language", {}), "ENGLISH");

    for (QWidget* w : WindowRegistry::windows()) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (!dialog)
            continue;
        int defaults = 0;
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
            // Qt makes push buttons in a dialog autoDefault unless told otherwise, and such a
            // button takes Enter while it has the focus. One button added without switching this
            // off fails here, with the dialog and button named.
            EXPECT_FALSE(b->autoDefault())
                << dialog->objectName().toStdString() << ' ' << b->objectName().toStdString();
            defaults += b->isDefault() ? 1 : 0;
        }
        // None is accepted as well, for dialogs without a default button; two would leave it
        // unclear which one Enter presses.
        EXPECT_LE(defaults, 1) << dialog->objectName().toStdString();
    }
}
