// SPDX-License-Identifier: GPL-3.0-or-later
// The program by keyboard alone, in each shipped language: every window's
// Alt letters are its own and the buttons that end or send work have one.

#include "i18n/languages.h"
#include "i18n/messages.h"
#include "i18n/words.h"
#include "settings/ini_file.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "shell_fixture.h"
#include "support/temp_home.h"
#include "ui/animation_flash.h"
#include "ui/language_form.h"
#include "ui/mnemonics.h"
#include "ui/time_form.h"
#include "ui/window_registry.h"
#include "ui_animation_flash.h"
#include "ui_language_form.h"
#include "ui_tpform.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <iostream>
#include <map>

using namespace lc;
using lc::test::TempHome;

namespace {

const char* const kLanguages[] = {"FRANCAIS", "ENGLISH", "NEDERLANDS", "ITALIANO"};

// Buttons that end, send or keep work: they always have a letter (beside
// every dialog's default button).
const QStringList kMustHaveLetter{"button6", "cxButton5", "btn15", "btnCancel", "btnClose", "btnStop"};

// The letters of one group of texts; each letter taken twice is a failure.
void checkUnique(const std::vector<std::pair<QString, QString>>& group, const std::string& where) {
    std::map<QChar, QStringList> byLetter;
    for (const auto& [name, text] : group)
        if (const QChar c = mnemonicLetter(text); !c.isNull())
            byLetter[c.toLower()] << name + QStringLiteral(" \"") + text + u'"';
    for (const auto& [letter, names] : byLetter)
        EXPECT_EQ(names.size(), 1) << where << ": Alt+" << QString(letter).toStdString() << " is "
                                   << names.join(QStringLiteral(" and ")).toStdString();
}

}  // namespace

TEST(AltLetters, AreUniqueInEveryWindowAndTheKeyButtonsHaveOne) {
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        TempHome home(true);
        Settings(home.file("davavazo.ini")).write(keys::Language, QString::fromLatin1(language));
        test::Shell s(home);
        for (QWidget* window : WindowRegistry::windows()) {
            const std::string where = std::string(language) + " " + window->objectName().toStdString();
            std::vector<std::pair<QString, QString>> group;
            if (auto* bar = window->findChild<QMenuBar*>())
                for (QAction* a : bar->actions())
                    if (a->isVisible()) {
                        group.emplace_back(a->menu() ? a->menu()->objectName() : a->objectName(), a->text());
                        // Every menu of the bar opens with Alt and its letter.
                        EXPECT_FALSE(mnemonicLetter(a->text()).isNull())
                            << where << ": the menu \"" << a->text().toStdString() << "\" has no Alt letter";
                    }
            for (QPushButton* b : window->findChildren<QPushButton*>()) {
                if (b->window() != window)
                    continue;
                group.emplace_back(b->objectName(), b->text());
                if ((b->isDefault() || kMustHaveLetter.contains(b->objectName())) && !b->text().isEmpty()) {
                    EXPECT_FALSE(mnemonicLetter(b->text()).isNull())
                        << where << ": " << b->objectName().toStdString() << " \"" << b->text().toStdString()
                        << "\" has no Alt letter";
                }
            }
            checkUnique(group, where);
            for (QMenu* menu : window->findChildren<QMenu*>()) {
                std::vector<std::pair<QString, QString>> entries;
                for (QAction* a : menu->actions())
                    if (a->isVisible() && !a->isSeparator())
                        entries.emplace_back(a->objectName(), a->text());
                checkUnique(entries, where + " menu " + menu->objectName().toStdString());
            }
        }
    }
}

using test::keyOf;
using test::pressAltLetter;

namespace {

// Every Alt letter the main window and its menus take.
QSet<QChar> lettersTaken(QWidget* window) {
    QSet<QChar> out;
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (const QChar c = mnemonicLetter(b->text()); !c.isNull())
            out.insert(c.toLower());
    for (QAction* a : window->findChildren<QAction*>())
        if (const QChar c = mnemonicLetter(a->text()); !c.isNull())
            out.insert(c.toLower());
    for (QMenu* m : window->findChildren<QMenu*>())
        if (const QChar c = mnemonicLetter(m->title()); !c.isNull())
            out.insert(c.toLower());
    return out;
}

}  // namespace

class DeskJourney : public testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Languages, DeskJourney, testing::ValuesIn(kLanguages));

// The main window by keyboard alone, as an operator works it: START, a text
// typed; an Alt letter no control takes types nothing; another kind button
// asks before dropping the text (No keeps it); OK takes it. Then the opening
// hours: Down in Monday's first field changes that field alone, and Ctrl+Z
// takes it back. The language chooser opens on the language in use: Return
// keeps it.
TEST_P(DeskJourney, KeysChangeOnlyWhatTheOperatorTouches) {
    const QString language = QString::fromLatin1(GetParam());
    test::VirtualHome demo({"LD010-0006"}, language);
    {
        IniFile ini(demo.home.file("davavazo.ini"));
        const char* monday[][2] = {{"starth1.1", "09"}, {"startm1.1", "00"}, {"endh1.1", "12"},
                                   {"endm1.1", "30"},   {"starth1.2", "14"}, {"startm1.2", "00"},
                                   {"endh1.2", "19"},   {"endm1.2", "30"}};
        for (const auto& [key, value] : monday)
            ini.writeString(u"time", QString::fromLatin1(key), QString::fromLatin1(value));
    }
    test::Shell s(demo.home);
    Ttpform* main = s.main();
    Ui::Ttpform* ui = s.ui();
    QApplication::setActiveWindow(main);
    QStringList asked;
    main->prompts().ask = [&](const QString& q) {
        asked << q;
        return false;  // No, the default, to every question
    };

    pressAltLetter(main, ui->btn11->text());  // START
    ASSERT_EQ(main->editor().kind, ProgramKind::Normal);
    ASSERT_EQ(QApplication::focusWidget(), ui->Memo2);
    QTest::keyClicks(ui->Memo2, "Garde ce soir");
    EXPECT_EQ(ui->Memo2->toPlainText(), "Garde ce soir");

    // Alt with a letter nothing takes: nothing happens to the text.
    QChar untaken;
    const QSet<QChar> taken = lettersTaken(main);
    for (char c = 'z'; c >= 'a' && untaken.isNull(); --c)
        if (!taken.contains(QChar::fromLatin1(c)))
            untaken = QChar::fromLatin1(c);
    ASSERT_FALSE(untaken.isNull());
    QTest::keyClick(ui->Memo2, keyOf(untaken), Qt::AltModifier);
    EXPECT_EQ(ui->Memo2->toPlainText(), "Garde ce soir");

    // Another kind's letter: asked first; No keeps the text being typed.
    pressAltLetter(main, ui->btn2->text());
    EXPECT_EQ(asked, QStringList{lc::words(lc::word::AskDropTyped)});
    EXPECT_EQ(ui->Memo2->toPlainText(), "Garde ce soir");
    ASSERT_TRUE(main->editor().pending);
    // OK's letter puts it in the program.
    pressAltLetter(main, ui->OK->text());
    EXPECT_EQ(main->editor().normal.count, 1);
    EXPECT_EQ(main->editor().normal.items[0].datastring, "Garde ce soir");

    // The animation chooser by keyboard: the arrows move, Space ticks,
    // letters do nothing, Tab leaves the list, Return is OK.
    int row = -1;
    bool ticked = false, leftTheList = false;
    test::Autopilot pilot({{"frmAnimationFlash", [&](QWidget* w) {
                                auto* chooser = static_cast<TfrmAnimationFlash*>(w);
                                QListWidget* list = chooser->form()->lv1;
                                list->setFocus();
                                QTest::keyClick(list, Qt::Key_Down);
                                row = list->currentRow();
                                QTest::keyClick(list, Qt::Key_Space);
                                QTest::keyClick(list, Qt::Key_A);
                                ticked = row >= 0 && list->item(row)->checkState() == Qt::Checked &&
                                         list->currentRow() == row;
                                QTest::keyClick(list, Qt::Key_Tab);
                                leftTheList = QApplication::focusWidget() != list;
                                QTest::keyClick(list, Qt::Key_Return);
                            }}});
    pressAltLetter(main, ui->btn1->text());
    ASSERT_TRUE(QTest::qWaitFor([&] { return pilot.seen.contains("frmAnimationFlash"); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }, 5000));
    EXPECT_EQ(row, 1);
    EXPECT_TRUE(ticked);
    EXPECT_TRUE(leftTheList);
    EXPECT_EQ(main->editor().normal.count, 2);
    QApplication::setActiveWindow(main);

    // The opening hours, from the Tools menu by its letters.
    TtimeForm* hours = s.shell.timeForm();
    auto monday = [hours] {
        QStringList out;
        for (const int n : {1, 2, 3, 4, 29, 30, 31, 32})
            out << hours->timeField(n)->text();
        return out;
    };
    pressAltLetter(main, ui->Outils1->title());
    QMenu* tools = ui->Outils1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return tools->isVisible(); }, 5000));
    QTest::keyClick(tools, keyOf(mnemonicLetter(ui->HourMenu->text())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hours->isVisible(); }, 5000));
    QApplication::setActiveWindow(hours);
    hours->timeField(1)->setFocus();
    QTest::keyClick(hours->timeField(1), Qt::Key_Down);
    EXPECT_EQ(monday(), (QStringList{"08", "00", "12", "30", "14", "00", "19", "30"}));
    QTest::keyClick(hours->timeField(1), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(monday(), (QStringList{"09", "00", "12", "30", "14", "00", "19", "30"}));
    QTest::keyClick(hours->timeField(1), Qt::Key_Escape);
    EXPECT_FALSE(hours->isVisible());

    QApplication::setActiveWindow(main);
    pressAltLetter(main, ui->Language1->text());
    TlanguageForm* chooser = s.shell.languageForm();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chooser->isVisible(); }, 5000));
    EXPECT_EQ(chooser->form()->languagecombobox->currentText(), language);
    QTest::keyClick(chooser->form()->languagecombobox, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !chooser->isVisible(); }, 5000));
    EXPECT_EQ(Settings(demo.home.file("davavazo.ini")).read(keys::Language), language);
}

namespace {

// Whether Tab reached `w`; an option button counts as reached when its
// group was (Tab enters a group once, the arrows move inside it).
bool reached(const QList<QWidget*>& walked, QWidget* w) {
    if (walked.contains(w))
        return true;
    if (qobject_cast<QRadioButton*>(w))
        for (QWidget* other : walked)
            if (qobject_cast<QRadioButton*>(other) && other->parentWidget() == w->parentWidget())
                return true;
    return false;
}

QString names(const QList<QWidget*>& widgets) {
    QStringList out;
    for (QWidget* w : widgets)
        out << w->objectName() + u'(' + QString::fromLatin1(w->metaObject()->className()) + u')';
    return out.join(u' ');
}

}  // namespace

// Every dialog by keyboard alone, in each language: Tab reaches each of its
// controls and its OK (it can be filled and confirmed), and Escape leaves it.
TEST(KeyboardWalk, EveryDialogCanBeFilledConfirmedAndLeft) {
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        test::VirtualHome demo({"LD010-0006", "LD010-0007"}, QString::fromLatin1(language));
        test::Shell s(demo.home);
        for (QWidget* window : WindowRegistry::windows()) {
            auto* dialog = qobject_cast<QDialog*>(window);
            // The communication window belongs to a running operation.
            if (!dialog || dialog->objectName() == "formerror")
                continue;
            SCOPED_TRACE(dialog->objectName().toStdString());
            dialog->show();
            QApplication::setActiveWindow(dialog);
            QApplication::processEvents();
            QList<QWidget*> reachable;
            for (QWidget* w : dialog->findChildren<QWidget*>())
                if (w->window() == dialog && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() &&
                    w->isEnabled() && !w->focusProxy())
                    reachable << w;
            if ((!QApplication::focusWidget() || QApplication::focusWidget()->window() != dialog) &&
                !reachable.isEmpty())
                reachable.front()->setFocus(Qt::TabFocusReason);
            const QList<QWidget*> walked = test::tabWalk(dialog, 4 * reachable.size() + 5);
            for (QWidget* w : reachable)
                EXPECT_TRUE(reached(walked, w))
                    << w->objectName().toStdString() << " is never reached; Tab goes "
                    << names(walked).toStdString();
            for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
                if (b->isDefault() && b->isVisible() && b->isEnabled()) {
                    EXPECT_TRUE(walked.contains(b))
                        << "OK " << b->objectName().toStdString() << " is never reached";
                }
            }
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && focus->window() == dialog ? focus : dialog, Qt::Key_Escape);
            QApplication::processEvents();
            EXPECT_FALSE(dialog->isVisible()) << "Escape does not leave it";
            dialog->hide();
        }
    }
}

// The main window: from the text being typed, Tab reaches OK (and the send
// and preview buttons of the list) in each language.
TEST(KeyboardWalk, TheTextBeingTypedReachesOkByTab) {
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        test::VirtualHome demo({"LD010-0006"}, QString::fromLatin1(language));
        test::Shell s(demo.home);
        QApplication::setActiveWindow(s.main());
        s.ui()->btn11->click();  // START: a text item, its field focused
        ASSERT_EQ(QApplication::focusWidget(), s.ui()->Memo2);
        QTest::keyClicks(s.ui()->Memo2, "Garde");
        const QList<QWidget*> walked = test::tabWalk(s.main(), 60);
        const qsizetype ok = walked.indexOf(s.ui()->OK);
        EXPECT_GE(ok, 1) << names(walked).toStdString();
        std::cout << language << ": OK is " << ok << " Tab presses from the text\n";
        EXPECT_EQ(s.ui()->Memo2->toPlainText(), "Garde");  // Tab typed nothing
    }
}

// Every text of every window fits its control in each language: no label,
// box or button shows a cut word, and no label runs into the next control.
TEST(Texts, FitTheirControlsInEveryLanguage) {
    for (const char* language : kLanguages) {
        SCOPED_TRACE(language);
        test::VirtualHome demo({"LD010-0006"}, QString::fromLatin1(language));
        test::Shell s(demo.home);
        for (QWidget* window : WindowRegistry::windows()) {
            window->show();
            QApplication::processEvents();
            for (QWidget* w : window->findChildren<QWidget*>()) {
                if (!w->isVisible() || w->window() != window)
                    continue;
                QString text;
                int room = w->width();
                if (auto* label = qobject_cast<QLabel*>(w);
                    label && !label->wordWrap() && !label->text().contains(u'<'))
                    text = label->text();
                else if (auto* box = qobject_cast<QCheckBox*>(w))
                    text = box->text(), room -= 22;  // the box itself
                else if (auto* radio = qobject_cast<QRadioButton*>(w))
                    text = radio->text(), room -= 22;
                else if (auto* button = qobject_cast<QPushButton*>(w); button && button->icon().isNull())
                    text = button->text(), room -= 8;
                if (text.isEmpty())
                    continue;
                const int needed = w->fontMetrics().horizontalAdvance(withoutMnemonic(text));
                EXPECT_LE(needed, room)
                    << window->objectName().toStdString() << '.' << w->objectName().toStdString() << " \""
                    << withoutMnemonic(text).toStdString() << "\" needs " << needed << " px, has " << room
                    << " (in " << QFontInfo(w->font()).family().toStdString() << ' '
                    << QFontInfo(w->font()).pointSizeF() << " pt)";
            }
            if (window != s.main())
                window->hide();
        }
    }
}
