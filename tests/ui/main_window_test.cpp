// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window.h"
#include "history/history_store.h"
#include "i18n/messages.h"
#include "i18n/words.h"
#include "program/item_editor.h"
#include "program/program_operations.h"
#include "settings/ini_file.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "shell_fixture.h"
#include "support/temp_home.h"
#include "ui/about_form.h"
#include "ui/app_shell.h"
#include "ui/ask_open.h"
#include "ui/bright_forms.h"
#include "ui/date_window_form.h"
#include "ui/device_windows.h"
#include "ui/history_form.h"
#include "ui/language_form.h"
#include "ui/mnemonics.h"
#include "ui/skin_form.h"
#include "ui/time_form.h"
#include "ui/window_registry.h"
#include "ui_history_form.h"
#include "ui_language_form.h"
#include "ui_tpform.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <map>

using namespace lc;
using lc::test::Shell;
using lc::test::TempHome;

namespace {

QRect geometryOf(QWidget* w) {
    return w->geometry();
}

// Every text the operator can read in every window of the program, by
// window and control: titles, captions, hints, list entries, menu entries.
std::map<QString, QString> everyText() {
    // Controls that share a name and class within one window share a key, unnamed ones included,
    // so their texts are appended in the order findChildren gives them rather than overwritten. An
    // empty label still leaves an entry, because += creates the key; a combo box without items
    // leaves none.
    std::map<QString, QString> out;
    for (QWidget* window : WindowRegistry::windows()) {
        const QString prefix = window->objectName() + u'.';
        out[prefix + "title"] = window->windowTitle();
        // findChildren returns descendants only, so the window itself is put in front; otherwise
        // its own tooltip would be left out.
        QList<QObject*> parts{window};
        for (QObject* o : window->findChildren<QObject*>())
            parts << o;
        for (QObject* o : parts) {
            const QString name =
                prefix + o->objectName() + u'/' + QLatin1String(o->metaObject()->className());
            // The hint is tested apart from the chain below, so that a button with a tooltip gives
            // two entries, its caption and its hint. The QWidget cast also keeps the hints of menu
            // actions out of the map.
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->toolTip().isEmpty())
                out[name + ".hint"] += w->toolTip();
            // The first matching class wins. List and menu entries end in a bar, so that the items
            // "a" and "bc" do not read the same as "ab" and "c".
            if (auto* l = qobject_cast<QLabel*>(o))
                out[name] += l->text();
            else if (auto* b = qobject_cast<QAbstractButton*>(o))
                out[name] += b->text();
            else if (auto* g = qobject_cast<QGroupBox*>(o))
                out[name] += g->title();
            else if (auto* c = qobject_cast<QComboBox*>(o))
                for (int i = 0; i < c->count(); ++i)
                    out[name] += c->itemText(i) + u'|';
            else if (auto* a = qobject_cast<QAction*>(o))
                out[name] += a->text() + u'|';
        }
    }
    return out;
}

}  // namespace

// Fixes the layout in pixels, together with what is enabled and visible before the operator has
// done anything. A failure here means that the form, or the code that adjusts it at start, has
// moved or switched something.
TEST(MainWindow, ThreeAreasAndTheirControlsSitWhereTheLayoutSays) {
    TempHome home;
    Shell s(home);
    Ui::Ttpform* ui = s.ui();
    EXPECT_EQ(s.main()->size(), QSize(708, 561));
    // Neighbouring areas overlap slightly: Area_A covers x 0 to 219 while Area_B starts at 218,
    // and Area_B ends at 218 + 259 - 1 = 476, the column where Area_C starts. Closing these gaps
    // to "tidy" numbers breaks the test.
    EXPECT_EQ(geometryOf(ui->Area_A), QRect(0, 0, 220, 498));
    EXPECT_EQ(geometryOf(ui->Area_B), QRect(218, 0, 259, 498));
    EXPECT_EQ(geometryOf(ui->Area_C), QRect(476, 0, 226, 498));
    for (QWidget* b : {ui->btn11, ui->btn12, ui->btn13, ui->btn14})
        EXPECT_EQ(b->size(), QSize(214, 48)) << b->objectName().toStdString();
    EXPECT_LT(ui->btn11->y(), ui->btn12->y());
    // The numbers fit a square of three by three cells of 64 pixels. Cross_UP sits at x = 8 + 64 =
    // 72 in the top row, and Cross_down in the same column at y = 205 + 2 * 64 = 333, the bottom
    // row.
    EXPECT_EQ(geometryOf(ui->ShockwaveFlash1), QRect(8, 205, 192, 192));
    EXPECT_EQ(geometryOf(ui->Cross_UP), QRect(72, 205, 64, 64));
    EXPECT_EQ(geometryOf(ui->Cross_down), QRect(72, 333, 64, 64));
    EXPECT_EQ(geometryOf(ui->OK), QRect(2, 456, 254, 40));
    EXPECT_EQ(ui->listview2->size(), QSize(193, 251));
    EXPECT_EQ(ui->ListView3->size(), QSize(193, 130));
    for (QWidget* b : {ui->btn1, ui->btn2, ui->btn3, ui->btn4, ui->btn5, ui->btn6}) {
        EXPECT_EQ(b->size(), QSize(83, 21));
        // isEnabled also answers false when a parent is disabled, so this holds whether the button
        // or its container was switched off.
        EXPECT_FALSE(b->isEnabled());
    }
    EXPECT_FALSE(ui->Area_C->isEnabled());
    // isVisibleTo asks whether the control would show if the main window did, so the answer does
    // not depend on the window being on screen at this moment.
    EXPECT_FALSE(ui->ListView1->isVisibleTo(s.main()));
    EXPECT_FALSE(ui->ComboBox1->isVisibleTo(s.main()));
    for (QAction* hidden : {ui->N2, ui->mniN4})
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    // Opening, saving and the animation names are in the menu.
    for (QAction* shown : {ui->Open1, ui->Save1, ui->Set1})
        EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
    // A menu is hidden from the bar through its menuAction; the visibility of the QMenu itself
    // only tells whether it is popped up.
    EXPECT_FALSE(ui->Style1->menuAction()->isVisible());
    EXPECT_FALSE(ui->Help1->menuAction()->isVisible());
    EXPECT_TRUE(ui->History1->isVisible());
}

// Looks the timers up by object name among the children of the main window, so renaming one or
// giving it another parent breaks the test as surely as changing its interval.
TEST(MainWindow, TimersExistDisabledWithTheirIntervals) {
    TempHome home;
    Shell s(home);
    const std::pair<QTimer*, int> timers[] = {
        {s.main()->findChild<QTimer*>("tmrShowText"), 50},
        {s.main()->findChild<QTimer*>("tmrtimeDraw"), 1000},
        {s.main()->findChild<QTimer*>("Anim_tmr"), 1000},
        {s.main()->findChild<QTimer*>("flashplay"), 1000},
    };
    for (auto [t, interval] : timers) {
        EXPECT_FALSE(t->isActive()) << t->objectName().toStdString();
        // A QTimer keeps its interval while stopped, so the value can be checked without starting
        // it.
        EXPECT_EQ(t->interval(), interval) << t->objectName().toStdString();
    }
}

// The files are written before the Shell is built, because the values checked right afterwards are
// the ones read while it starts.
TEST(MainWindow, ShowReadsSettingsEffectNamesAndDeviceCount) {
    TempHome home;
    home.write("davavazo.ini",
               "[system]\nCaption=My Cross\nAniTotal=9\n[mode]\ncount=3\nno=Aucun\nmode2=Flash\n");
    // One device file has using=0 and the other using=1, and both count. The directory made below
    // also ends in .ini but is no file, so the expected number of devices is 2, not 3.
    home.write("Regedit/LD010-0006.ini", "[system]\nusing=0\n");
    home.write("Regedit/LD010-0007.ini", "[system]\nusing=1\n");
    QDir().mkpath(home.file("Regedit/folder.ini"));
    Shell s(home);
    EXPECT_EQ(s.main()->productTitle(), "My Cross");
    EXPECT_EQ(s.main()->windowTitle(), "My Cross");
    EXPECT_EQ(s.main()->aniTotal(), 9);
    EXPECT_EQ(s.main()->speAniTotal(), 2);
    EXPECT_EQ(s.main()->deviceCount(), 2);
    // The two lists are built from the same [mode] section: count=3 gives three numbered names,
    // and mode2 replaces the second in both. The "no" entry heads only the second list, which
    // therefore has four items.
    QStringList in, out;
    for (int i = 0; i < s.ui()->ComboBox1->count(); ++i)
        in << s.ui()->ComboBox1->itemText(i);
    for (int i = 0; i < s.ui()->ComboBox2->count(); ++i)
        out << s.ui()->ComboBox2->itemText(i);
    EXPECT_EQ(in, (QStringList{QString::fromUtf8("Arrivée1"), "Flash", QString::fromUtf8("Arrivée3")}));
    EXPECT_EQ(out,
              (QStringList{"Aucun", QString::fromUtf8("Départ1"), "Flash", QString::fromUtf8("Départ3")}));
    // The placeholder bitmap exists and font installation was recorded.
    EXPECT_TRUE(QFile::exists(home.file("1.bmp")));
    // The default passed is 0, so reading 1 proves that the key was really written to the file.
    EXPECT_EQ(IniFile(home.file("davavazo.ini")).readInteger(u"system", u"font", 0), 1);
}

// Starts with French already chosen in the settings, so it covers the translation done during the
// start and not a later switch by the operator.
TEST(MainWindow, LanguageAtStartTranslatesAndSplitsYesNo) {
    TempHome home;
    home.write("davavazo.ini", "[Language]\nLanguage=FRANCAIS\n");
    home.write("language/FRANCAIS.ini",
               "[Translations]\ntpform.btn11.Caption=NOUVEAU\ntpform.OK.Hint=Valider\n"
               "sknForm.Caption=\" - Apparence\"\n"
               "[Message]\nYES_NO=OUI NON\nStartPreview=Aperçu\n");
    Shell s(home);
    // The caption in use may carry an ampersand marking its Alt letter, which the language file
    // here does not contain, so it is removed before comparing.
    EXPECT_EQ(withoutMnemonic(s.ui()->btn11->text()), "NOUVEAU");
    EXPECT_EQ(s.ui()->OK->toolTip(), "Valider");
    // Every menu of the bar and every entry of a menu has its Alt+letter.
    for (QAction* top : s.ui()->MainMenu1->actions()) {
        // Bar entries without a menu and hidden menus are passed over; hidden entries inside a
        // visible menu are still checked.
        if (!top->menu() || !top->isVisible())
            continue;
        EXPECT_TRUE(top->menu()->title().contains(u'&')) << top->menu()->title().toStdString();
        for (QAction* entry : top->menu()->actions()) {
            if (!entry->isSeparator()) {
                EXPECT_TRUE(entry->text().contains(u'&')) << entry->text().toStdString();
            }
        }
    }
    // YES_NO is a single text, "OUI NON", which is split at the space into the two choices of each
    // of the three groups.
    EXPECT_EQ(s.ui()->rg1->items(), (QStringList{"OUI", "NON"}));
    EXPECT_EQ(s.ui()->rg2->items(), (QStringList{"OUI", "NON"}));
    EXPECT_EQ(s.ui()->cxrdgrp1->items(), (QStringList{"OUI", "NON"}));
    EXPECT_EQ(withoutMnemonic(s.ui()->button16->text()), QString::fromUtf8("Aperçu"));
    // The style dialog is translated twice at start; with its key present the
    // title appears once.
    EXPECT_EQ(s.shell.skinForm()->windowTitle(), s.main()->productTitle() + " - Apparence");
}

TEST(MainWindow, DialogsMadeOnFirstUseReadAsIfMadeAtStart) {
    // The program shows its window without making any dialog; the first
    // time one is wanted they are made: each of them, in each language, must
    // then read as it does when every dialog is made before the window is
    // shown.
    for (const char* language : {"FRANCAIS", "ENGLISH"}) {
        SCOPED_TRACE(language);
        TempHome home(true);
        // The language has to be in the settings file before either shell starts, since both runs
        // read it from there.
        Settings(home.file("davavazo.ini")).write(keys::Language, QString::fromLatin1(language));
        std::map<QString, QString> before;
        QString weekBefore;
        {
            // The eager shell lives in its own block so that its windows are gone before the
            // second one is made. The window registry is shared, so everyText would otherwise mix
            // the windows of both runs.
            Shell eager(home);
            // As below: the about box seen once.
            eager.main()->form()->CORVATH1->trigger();
            eager.shell.aboutBox()->close();
            before = everyText();
            weekBefore = eager.shell.timeForm()->schedule().snapshot();
        }
        // AppShell is driven directly here, in the order first windows, arrangement for the rest,
        // then show. Making the dialogs up front would defeat the comparison.
        AppShell shell(home.home());
        shell.createFirstWindows();
        shell.createRemainingWindowsOnFirstUse();
        // Any question about unsaved work is answered at once, so that closing cannot stop the
        // test in a modal box.
        shell.mainWindow()->prompts().askSave = [](const QString&) { return QMessageBox::No; };
        // The spy is connected before show; a paint signal sent earlier than the connection would
        // be missed and the wait would time out.
        QSignalSpy painted(shell.mainWindow(), &Ttpform::firstPainted);
        shell.mainWindow()->show();
        ASSERT_TRUE(painted.wait(5000));
        // Lets the event loop run a little longer after the first paint, so that dialogs made by a
        // delayed call would be caught by the two checks that follow.
        QTest::qWait(50);
        EXPECT_EQ(shell.aboutBox(), nullptr) << "made at start";
        EXPECT_EQ(WindowRegistry::windows().size(), 1);
        // The operator opens the about box: it and the others are there.
        shell.mainWindow()->form()->CORVATH1->trigger();
        ASSERT_NE(shell.aboutBox(), nullptr);
        EXPECT_TRUE(shell.aboutBox()->isVisible());
        // The box was opened and closed in the eager run as well, so both snapshots are taken in
        // the same state.
        shell.aboutBox()->close();
        const std::map<QString, QString> after = everyText();
        // Guards the comparison below against passing on two nearly empty maps.
        EXPECT_GT(after.size(), 500u);
        // This loop finds texts that are missing or different, but not controls that exist only in
        // the second run; the comparison of sizes after it covers those. The count test keeps at()
        // from throwing on an absent key.
        for (const auto& [control, text] : before)
            EXPECT_EQ(after.count(control) ? after.at(control) : QStringLiteral("(missing)"), text)
                << control.toStdString();
        EXPECT_EQ(after.size(), before.size());
        // Dialogs hold data besides their texts: the week in the time form must start out the same
        // however late the form was made.
        EXPECT_EQ(shell.timeForm()->schedule().snapshot(), weekBefore);
        EXPECT_EQ(shell.skinForm()->property("skinName"),
                  Settings(home.file("davavazo.ini")).read(keys::skin));
    }
}

TEST(MainWindow, ADialogWantedBeforeTheFirstPaintIsMadeThen) {
    TempHome home(true);
    AppShell shell(home.home());
    shell.createFirstWindows();
    shell.createRemainingWindowsOnFirstUse();
    EXPECT_EQ(shell.aboutBox(), nullptr);
    // The window asks for a dialog before it is even shown: all are made.
    EXPECT_NE(shell.mainWindow()->windows().about, nullptr);
    // Both ways of reaching the about box must give the same object; a second set of dialogs would
    // have its own state.
    EXPECT_EQ(shell.aboutBox(), shell.mainWindow()->windows().about);
    EXPECT_NE(shell.timeForm(), nullptr);
}

TEST(MainWindow, TheTemplateKeyBeforeAnyDialogIsMadeWritesEveryWindow) {
    TempHome home(true);
    AppShell shell(home.home());
    shell.createFirstWindows();
    shell.createRemainingWindowsOnFirstUse();
    shell.mainWindow()->show();
    QApplication::processEvents();
    // Confirms the starting point: if the dialogs already existed, the key press would prove
    // nothing about making them.
    ASSERT_EQ(shell.languageForm(), nullptr);
    // keyClick delivers the key before it returns, so the template must be on disk when the next
    // line reads it. Keys for languageForm and timeForm in it show that the dialogs were made
    // before the dump.
    QTest::keyClick(shell.mainWindow(), Qt::Key_0, Qt::ControlModifier);
    const IniFile dumped(home.file("example.ini"));
    EXPECT_TRUE(dumped.hasKey(u"Translations", u"tpform.Caption"));
    EXPECT_TRUE(dumped.hasKey(u"Translations", u"languageForm.Caption"));
    EXPECT_TRUE(dumped.hasKey(u"Translations", u"timeForm.Caption"));
    EXPECT_NE(shell.languageForm(), nullptr);
}

// The Spanish file does offer a YES_NO text, yet the choices keep the English words of the design.
// Having a translation file is therefore not enough for the split tested with French above.
TEST(MainWindow, OtherLanguagesKeepTheDesignedYesNo) {
    TempHome home;
    home.write("davavazo.ini", "[Language]\nLanguage=SPANISH\n");
    home.write("language/SPANISH.ini", "[Message]\nYES_NO=SI  NO\n");
    Shell s(home);
    EXPECT_EQ(s.ui()->rg1->items(), (QStringList{"YES", "NO"}));
}

TEST(MainWindow, FaqOpensTheDocumentOfTheLanguageOnly) {
    struct Case {
        const char* language;
        const char* document;
    } cases[] = {{"ENGLISH", "FAQ/FAQ_en.pdf"},
                 {"FRANCAIS", "FAQ/FAQ_fr.pdf"},
                 {"ITALIANO", "FAQ/FAQ_it.pdf"},
                 {"NEDERLANDS", "FAQ/FAQ_hol.pdf"},
                 {"Chinese", ""}};
    for (const Case& c : cases) {
        TempHome home;
        home.write("davavazo.ini", QByteArray("[Language]\nLanguage=") + c.language + "\n");
        Shell s(home);
        QStringList opened;
        // The prompts are replaceable functions. Returning true tells the program that the
        // document was opened, and no viewer is started during the test.
        s.main()->prompts().openDocument = [&](const QString& p) {
            opened << p;
            return true;
        };
        s.ui()->menu_FAQ->trigger();
        s.ui()->btn14->click();
        // The menu entry and the button were each used once, so the same path is expected twice;
        // QStringList(2, x) holds two copies of x.
        if (*c.document)
            EXPECT_EQ(opened, QStringList(2, home.file(c.document))) << c.language;
        else
            EXPECT_TRUE(opened.isEmpty()) << c.language;
        // No viewer: the operator is told, with the document's place.
        QStringList told;
        s.main()->prompts().inform = [&](const QString& m) { told << m; };
        // Returning false plays a machine on which the document cannot be opened. One click must
        // then give exactly one message, or none where the language has no document.
        s.main()->prompts().openDocument = [](const QString&) { return false; };
        s.ui()->btn14->click();
        EXPECT_EQ(told.size(), *c.document ? 1 : 0) << c.language;
        if (*c.document && !told.isEmpty()) {
            EXPECT_TRUE(told[0].contains(QDir::toNativeSeparators(home.file(c.document))))
                << told[0].toStdString();
        }
    }
}

// The bitmaps are put in place after the start and removed by close(). The mix covers the limits
// of the clean-up: an upper-case extension is matched, while other files, subdirectories and a
// directory whose name ends in .bmp stay.
TEST(MainWindow, ClosingDeletesEveryBitmapOfTheHome) {
    TempHome home;
    Shell s(home);
    home.write("Texte.0_0.bmp", "x");
    home.write("Texte.0_0_LD0.BMP", "x");
    home.write("keep.txt", "x");
    home.write("Data1/inside.bmp", "x");
    QDir().mkpath(home.file("folder.bmp"));
    // The start makes 1.bmp itself; asserting it here shows that its absence later is due to the
    // closing.
    ASSERT_TRUE(QFile::exists(home.file("1.bmp")));
    s.main()->close();
    QStringList left = QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_FALSE(left.contains("1.bmp"));
    EXPECT_FALSE(left.contains("Texte.0_0.bmp"));
    EXPECT_FALSE(left.contains("Texte.0_0_LD0.BMP"));
    EXPECT_TRUE(left.contains("keep.txt"));
    EXPECT_TRUE(left.contains("folder.bmp"));
    EXPECT_TRUE(QFile::exists(home.file("Data1/inside.bmp")));
}

TEST(MainWindow, LanguageChooserListsFilesAndAppliesTheChoice) {
    TempHome home;
    // The language in use has no file in the language folder, so the chooser cannot simply
    // preselect it; the test expects FRANCAIS to be selected instead.
    home.write("davavazo.ini", "[Language]\nLanguage=Chinese\n");
    home.write("language/ENGLISH.ini",
               "[Translations]\ntpform.btn11.Caption=START!\n"
               "[Message]\nYES_NO=YES NO\n");
    home.write("language/FRANCAIS.ini",
               "[Translations]\ntpform.btn11.Caption=NOUVEAU\n"
               "[Message]\nYES_NO=OUI NON\n");
    // This file lies in the same folder as the others but must not be offered, so the list is not
    // a plain directory listing.
    home.write("language/Lumacraft.ini", "[Translations]\n");
    Shell s(home);
    TlanguageForm* chooser = s.shell.languageForm();
    chooser->fillLanguages();
    QComboBox* box = chooser->form()->languagecombobox;
    QStringList offered;
    for (int i = 0; i < box->count(); ++i)
        offered << box->itemText(i);
    EXPECT_EQ(offered, (QStringList{"ENGLISH", "FRANCAIS"}));
    EXPECT_EQ(box->currentText(), "FRANCAIS");
    EXPECT_TRUE(chooser->form()->Button1->isEnabled());
    // One choice has to reach several places: captions, the YES/NO groups, the font size, the
    // settings file and the flag in the menu. The lines below check one example of each.
    chooser->choose();
    EXPECT_EQ(withoutMnemonic(s.ui()->btn11->text()), "NOUVEAU");
    EXPECT_EQ(s.ui()->cxrdgrp1->items(), (QStringList{"OUI", "NON"}));
    EXPECT_EQ(s.ui()->OK->font().pointSize(), 8);
    EXPECT_EQ(IniFile(home.file("davavazo.ini")).readString(u"Language", u"Language", {}), "FRANCAIS");
    // The language entry shows the flag of the language chosen.
    const QImage shown = s.ui()->Language1->icon().pixmap(24, 16).toImage();
    EXPECT_EQ(shown, s.main()->flags()[0].pixmap(24, 16).toImage());
    for (const QIcon& flag : s.main()->flags())
        EXPECT_FALSE(flag.pixmap(24, 16).isNull());
    // Shows that two of the flags really differ; if they were the same picture, the comparison
    // above would pass with the wrong flag.
    EXPECT_NE(s.main()->flags()[0].pixmap(24, 16).toImage(), s.main()->flags()[3].pixmap(24, 16).toImage());
}

TEST(MainWindow, TemplateDumpCoversTheOpenWindows) {
    TempHome home;
    Shell s(home);
    // The dump is made from the windows as they are now, with their captions in the language in
    // use, and goes to example.ini in the home.
    ASSERT_TRUE(s.main()->language().dumpTemplate());
    const IniFile dump(home.file("example.ini"));
    // Captions with their Alt letters, for the translator to keep or change.
    EXPECT_EQ(withoutMnemonic(dump.readString(u"Translations", u"tpform.btn11.Caption", {})), "START");
    // The letter is checked apart from the words: the line above removes the mark before
    // comparing, so it would not notice a caption dumped without one.
    EXPECT_FALSE(mnemonicLetter(dump.readString(u"Translations", u"tpform.btn11.Caption", {})).isNull());
    EXPECT_EQ(withoutMnemonic(dump.readString(u"Translations", u"tpform.N9.Caption", {})), "Exit");
    EXPECT_TRUE(dump.hasKey(u"Translations", u"languageForm.Caption"));
    // List entries are dumped one key per item, with the position at the end of the key.
    EXPECT_TRUE(dump.hasKey(u"Translations", u"tpform.cbb1Items.3"));
    EXPECT_FALSE(dump.hasKey(u"Translations", u"tpform.cxButton5.Caption"));
    EXPECT_TRUE(dump.hasSection(u"Message"));
    // Every later text too, in the words in use.
    EXPECT_EQ(dump.readString(u"NewMessage", lc::word::SendFailedAll, {}),
              lc::words(lc::word::SendFailedAll));
    EXPECT_TRUE(dump.hasKey(u"NewMessage", lc::word::AskSaveOnQuit));
}

TEST(MainWindow, OddSettingsNeitherStopTheStartNorPassSilently) {
    // A huge number where a small one is meant.
    TempHome huge(true);
    // 2147483647 is the largest 32-bit signed integer, so even adding 1 to it in an int would
    // overflow. The window must still appear and the preview must still have an animation name.
    IniFile(huge.file("davavazo.ini")).writeString(u"GBAnimination", u"GBADD", "2147483647");
    {
        Shell s(huge);
        EXPECT_TRUE(s.main()->isVisible());
        EXPECT_FALSE(s.main()->previewContext().languageAni.isEmpty());
    }
    // A settings file that cannot be used is said once the window is up.
    TempHome binary(true);
    // The length is given because the text contains a zero byte, at which a plain C string would
    // end. It is 9 for the section line, 17 for the portname line and 2 for the last two bytes, 28
    // in all.
    const QByteArray bytes("[system]\nportname=virtual\n\0\x01", 28);
    binary.write("davavazo.ini", bytes);
    Shell s(binary);
    QStringList said;
    // The handler is set after the Shell is built and still receives the message, because the
    // message waits for the event loop, which runs on the next line.
    s.main()->prompts().inform = [&](const QString& m) { said << m; };
    QApplication::processEvents();
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].contains(binary.file("davavazo.ini"))) << said[0].toStdString();
    EXPECT_TRUE(said[0].contains("binary"));
    s.main()->close();
    // Closing normally may write settings; a file that could not be read has to keep its bytes, so
    // that the operator can still rescue it.
    EXPECT_EQ(binary.read("davavazo.ini"), bytes);  // never written
}

// The report of the failed update is a file in the home. It is shown when the event loop first
// runs, inside a longer message, and then removed, so the following start has nothing to say.
TEST(MainWindow, AFailedProgramUpdateIsSaidOnceAtTheNextStart) {
    TempHome home(true);
    home.write("update-failed.txt", "ledcross: permission denied; the program was left as it was");
    {
        Shell s(home);
        QStringList said;
        s.main()->prompts().inform = [&](const QString& m) { said << m; };
        QApplication::processEvents();
        ASSERT_EQ(said.size(), 1);
        EXPECT_TRUE(said[0].contains("permission denied")) << said[0].toStdString();
        EXPECT_NE(said[0],
                  "ledcross: permission denied; the program was left as it was");  // with its message
        s.main()->close();
    }
    EXPECT_FALSE(QFile::exists(home.file("update-failed.txt")));
}

TEST(MainWindow, FollowsTheDesktopsConventions) {
    TempHome home(true);  // FRANCAIS
    Shell s(home);
    // Qt's own texts in the chosen language.
    QMessageBox box(QMessageBox::Question, "t", "q", QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(box.button(QMessageBox::Yes)->text().contains("Oui"))
        << box.button(QMessageBox::Yes)->text().toStdString();
    EXPECT_TRUE(box.button(QMessageBox::No)->text().contains("Non"));
    box.setWindowTitle(msg(u"SystemMSG"));
    box.setText(msg(u"DeleteALL"));
    test::shot(&box, "FRANCAIS-question");
    QFileDialog files(s.main(), QString(), home.file("Data1"), "*.db");
    // A native dialog would bring the desktop's own texts; Qt's dialog shows the ones translated
    // by the program.
    files.setOption(QFileDialog::DontUseNativeDialog);
    test::shot(&files, "FRANCAIS-file-dialog");
    test::shot(s.main(), "FRANCAIS-main");
    // The product title once in a window's title as the desktop shows it.
    QWidget* bright = s.shell.brightForm();
    bright->show();
    QApplication::processEvents();
    // windowHandle exists only once the window has been shown. Its title is the one passed to the
    // desktop, where Qt may append the application's display name on some platforms, so
    // windowTitle alone would not reveal a doubled name.
    const QString title = bright->windowHandle()->title();
    EXPECT_EQ(title.count(s.main()->productTitle()), 1) << title.toStdString();
    bright->close();
    // Centred on its screen.
    const QRect screen = s.main()->screen()->availableGeometry();
    // manhattanLength adds the distances in x and y. Two pixels are allowed because halving odd
    // sizes rounds: one pixel off in each direction still passes.
    EXPECT_LE((s.main()->frameGeometry().center() - screen.center()).manhattanLength(), 2);
    // The design's fonts map to the free fonts the program depends on.
    for (auto [asked, got] : {std::pair{"Arial", "Liberation Sans"}, std::pair{"Comic Sans MS", "Comic Neue"},
                              std::pair{"Fixedsys", "Liberation Mono"}})
        EXPECT_EQ(QFontInfo(QFont(asked)).family(), got) << asked;
    EXPECT_EQ(QFontInfo(s.ui()->MainMenu1->font()).family(), "Liberation Sans");
    // In English, English.
    s.main()->language().applyEverywhere("ENGLISH");
    // A fresh box is made after the switch, so its buttons are built with the English texts.
    QMessageBox english(QMessageBox::Question, "t", "q", QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(english.button(QMessageBox::Yes)->text().contains("Yes"));
}

// The keys of any desktop program: Ctrl+Q quits, Enter in the history
// starts nothing, and every window carries the program's icon and version.
TEST(MainWindow, DesktopKeysAndNothingDestructiveOnEnter) {
    TempHome home(true);
    {
        // The store is closed at the end of this block, before the Shell opens the same history
        // file.
        HistoryStore store(home.file("history.db"));
        ASSERT_GT(store.newRecord(4, "Normal program", QDateTime::currentDateTime()), 0);
    }
    Shell s(home);
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_FALSE(s.main()->windowIcon().isNull());

    TfrmHistory* history = s.shell.historyWindow();
    int restores = 0;
    // Counts the calls and reports success, since the incremented number is greater than 0.
    history->setRestorer([&](const HistoryStore::Row&) { return ++restores > 0; });
    history->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(history));
    ASSERT_EQ(history->form()->DBGrid1->model()->rowCount(), 1);
    // A row is selected so that Enter would have a record to act on; with nothing selected the
    // check would prove little.
    history->form()->DBGrid1->selectRow(0);
    // The key goes to the control that has the focus, as a real one would; the window itself is
    // only the fallback when nothing has it.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : history, Qt::Key_Return);
    EXPECT_EQ(restores, 0);
    EXPECT_TRUE(history->isVisible());
    QTest::keyClick(history, Qt::Key_Escape);
    EXPECT_FALSE(history->isVisible());

    s.main()->activateWindow();
    // Shortcuts are matched against the active window, so Ctrl+Q has to wait until the main window
    // is in front again.
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.main()));
    QTest::keyClick(s.main(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(s.main()->isVisible());
}

// Quitting with a program changed since it was saved asks first: Cancel
// keeps everything, No quits, Yes saves then quits (and stays when the save
// is abandoned); an unchanged program asks nothing.
TEST(MainWindow, QuittingWithUnsavedWorkAsksFirst) {
    const struct {
        const char* name;
        QMessageBox::StandardButton answer;
        bool chooseFile;  // the save dialog gives a file, or is cancelled
        bool quits;
    } cases[] = {
        {"cancel", QMessageBox::Cancel, true, false},
        {"no", QMessageBox::No, true, true},
        {"yes", QMessageBox::Yes, true, true},
        {"yes, save abandoned", QMessageBox::Yes, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home(true);
        Shell s(home);
        Ttpform* main = s.main();
        QStringList asked;
        main->prompts().askSave = [&](const QString& q) {
            asked << q;
            return c.answer;
        };
        main->prompts().inform = [](const QString&) {};
        QString keptFile;
        // The name is given without an extension, yet the file is looked for as kept.db, so adding
        // it is the program's part. keptFile is set even when the dialog is cancelled, which lets
        // the test check that nothing was written under that name.
        main->prompts().chooseSaveFile = [&](const QString& folder) {
            keptFile = folder + "/kept.db";
            return c.chooseFile ? folder + "/kept" : QString();
        };
        // Making an unsaved program takes three steps: begin one of a kind, create an item, and
        // accept it with OKClick. The count of 1 confirms that there is something to lose before
        // the window is closed.
        main->document().begin(ProgramKind::Normal);
        ASSERT_EQ(main->document().createItem(kind::Heure, "Heure", home.path(), 15), NewItemResult::Created);
        main->OKClick();
        ASSERT_EQ(main->editor().normal.count, 1);

        main->close();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].contains(newMsg(lc::word::ProgramName))) << asked[0].toStdString();
        EXPECT_EQ(!main->isVisible(), c.quits);
        EXPECT_EQ(main->editor().normal.count, 1);  // nothing dropped while asking
        const bool saved = c.answer == QMessageBox::Yes && c.chooseFile;
        // With Cancel and No the chooser is never called and the name stays empty; with the
        // abandoned save it is set but the file must not exist. Only Yes with a file chosen leaves
        // one on disk.
        EXPECT_EQ(!keptFile.isEmpty() && QFile::exists(keptFile), saved);
        if (saved) {
            // Saved: quitting again asks nothing.
            main->show();
            asked.clear();
            main->close();
            EXPECT_TRUE(asked.isEmpty());
            EXPECT_FALSE(main->isVisible());
        }
    }
}

// Starting over, opening a file and the guide replace the program in the
// lists: a changed program is offered for saving first. Cancel (or a save
// abandoned in the file dialog) leaves everything as it was; No goes on.
TEST(MainWindow, ReplacingUnsavedWorkAsksFirst) {
    enum class Action { Start, Open, Guide };
    const struct {
        const char* name;
        QMessageBox::StandardButton answer;
        bool chooseFile;
        bool goesOn;
    } answers[] = {
        {"cancel", QMessageBox::Cancel, true, false},
        {"no", QMessageBox::No, true, true},
        {"yes", QMessageBox::Yes, true, true},
        {"yes, save abandoned", QMessageBox::Yes, false, false},
    };
    for (const Action action : {Action::Start, Action::Open, Action::Guide}) {
        for (const auto& c : answers) {
            SCOPED_TRACE(testing::Message() << int(action) << ' ' << c.name);
            test::VirtualHome home({"LD010-0006"});
            Shell s(home.home);
            Ttpform* main = s.main();
            QStringList asked, questions;
            main->prompts().askSave = [&](const QString& q) {
                asked << q;
                return c.answer;
            };
            main->prompts().ask = [&](const QString& q) {
                questions << q;
                return true;
            };
            main->prompts().inform = [](const QString&) {};
            QString savedTo;
            main->prompts().chooseSaveFile = [&](const QString& folder) {
                savedTo = folder + "/kept.db";
                return c.chooseFile ? savedTo : QString();
            };
            int openDialogs = 0;
            // The open dialog is always cancelled here. Whether the action went on is read from
            // the number of times the dialog was reached, not from a changed list.
            main->prompts().chooseOpenFile = [&](const QString&) {
                ++openDialogs;
                return QString();
            };
            // This first click on btn11 starts the program to be lost later; the same button is
            // the Start action further down.
            QTest::mouseClick(s.ui()->btn11, Qt::LeftButton);
            ASSERT_EQ(main->document().createItem(kind::Heure, "Heure", home.home.path(), 15),
                      NewItemResult::Created);
            main->OKClick();
            ASSERT_EQ(main->editor().normal.count, 1);
            // Building the program may already have asked something; only questions raised by the
            // action itself should be judged.
            questions.clear();

            // The action can open the window frmAskOpen and wait for its answer, which would block
            // the test. The pilot answers it with the normal kind, and it has to exist before the
            // switch and through the second Open1Click.
            test::Autopilot pilot({{"frmAskOpen", [](QWidget* w) {
                                        static_cast<TfrmAskOpen*>(w)->answer(ProgramKind::Normal);
                                    }}});
            switch (action) {
                case Action::Start:
                    QTest::mouseClick(s.ui()->btn11, Qt::LeftButton);
                    break;
                case Action::Open:
                    main->Open1Click();
                    break;
                case Action::Guide:
                    main->btn13Click();
                    break;
            }
            // Comparing the whole list checks the wording and also that the question came exactly
            // once.
            ASSERT_EQ(asked, QStringList{newMsg(u"AskSavetext")});
            EXPECT_EQ(QFile::exists(savedTo), c.answer == QMessageBox::Yes && c.chooseFile);
            if (action == Action::Start) {
                // Going on asks whether to empty the list (yes here).
                EXPECT_EQ(questions.contains(msg(u"DeleteALL")), c.goesOn);
                // Going on empties the list, because the question about deleting is answered yes.
                // Even after a successful save the count therefore drops to 0.
                EXPECT_EQ(main->editor().normal.count, c.goesOn ? 0 : 1);
            } else {
                EXPECT_EQ(openDialogs, c.goesOn ? 1 : 0);
                // Opening was cancelled in its file dialog, so the program in the list survives
                // even when the operator chose not to save it.
                EXPECT_EQ(main->editor().normal.count, 1);
            }
            // Saved, or unchanged since: replacing asks nothing more.
            if (c.answer == QMessageBox::Yes && c.chooseFile && action != Action::Start) {
                asked.clear();
                main->Open1Click();
                EXPECT_TRUE(asked.isEmpty());
            }
        }
    }
}

// A changed program is kept in the data home as it changes; a run killed
// before saving offers it back at the next start (Yes brings it back, No
// drops it), and a normal quit leaves nothing to offer.
TEST(MainWindow, WorkKeptThroughAKillIsOfferedBack) {
    for (const bool bringBack : {true, false}) {
        SCOPED_TRACE(bringBack);
        TempHome home(true);
        const QString kept = keptWorkPath(home.path(), ProgramKind::OnDuty);
        {
            // Held by pointer in its own block: leaving the block destroys the Shell without
            // calling close(), so the clean-up of a normal quit is skipped.
            auto killed = std::make_unique<Shell>(home);
            Ttpform* main = killed->main();
            main->document().begin(ProgramKind::OnDuty);
            for (int i = 0; i < 2; ++i) {
                ASSERT_EQ(main->document().createItem(kind::Heure, "Heure", home.path(), 15),
                          NewItemResult::Created);
                main->OKClick();
            }
            // Writes the copy at once, so that the test need not wait for the program to do it in
            // its own time.
            main->keptWork().keepNow();
            ASSERT_TRUE(QFile::exists(kept));
            // Each kind of program has its own kept file; work on one kind must not leave a copy
            // under another.
            EXPECT_FALSE(QFile::exists(keptWorkPath(home.path(), ProgramKind::Normal)));
            // The process dies here: no close, no question.
        }
        {
            // A start that quits before it could ask (a quit at the first
            // paint) leaves the kept work for the next start.
            Shell quick(home, false);
            quick.main()->prompts().askKeep = [](const QString&) -> bool {
                ADD_FAILURE() << "asked after the window closed";
                return false;
            };
            quick.main()->show();
            quick.main()->close();
            // Gives a question still waiting in the event loop the chance to appear; it must not,
            // now that the window is closed.
            QCoreApplication::processEvents();
            ASSERT_TRUE(QFile::exists(kept));
        }
        Shell next(home, false);
        Ttpform* main = next.main();
        QStringList asked;
        main->prompts().askKeep = [&](const QString& q) {
            asked << q;
            return bringBack;
        };
        main->show();
        // The question comes from the event loop some time after show, so the test waits for up to
        // two seconds instead of checking at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, 2000));
        EXPECT_EQ(asked, QStringList{newMsg(lc::word::AskKeptWork)});
        EXPECT_EQ(main->editor().onDuty.count, bringBack ? 2 : 0);
        EXPECT_EQ(next.ui()->ListView3->count(), bringBack ? 2 : 0);
        // Accepting leaves the copy in place, since the work is still unsaved and could be lost to
        // another kill; refusing removes it straight away.
        EXPECT_EQ(QFile::exists(kept), bringBack);
        // Brought back, it is still unsaved work: quitting asks, and once
        // answered the copy goes.
        QStringList quitAsked;
        main->prompts().askSave = [&](const QString& q) {
            quitAsked << q;
            return QMessageBox::No;
        };
        main->close();
        // After refusing, the lists are empty and quitting has nothing to ask. After accepting,
        // one question comes, and answering No drops the copy as well.
        EXPECT_EQ(quitAsked.size(), bringBack ? 1 : 0);
        EXPECT_FALSE(QFile::exists(kept));
    }
}

// A language chosen in the window reaches everything at once: the animation
// names, the calendars' month and day names, and the add-cross message.
TEST(MainWindow, AChosenLanguageReachesNamesCalendarsAndMessages) {
    TempHome home(true);
    home.write("Regedit/LD010-0006.ini", "[system]\nusing=0\n");
    // One Shell serves the whole loop, so a text left over from the previous language would show
    // up as a wrong one in the next round.
    Shell s(home);
    const struct {
        const char* language;
        QLocale::Language locale;
    } cases[] = {{"ENGLISH", QLocale::English},
                 {"NEDERLANDS", QLocale::Dutch},
                 {"ITALIANO", QLocale::Italian},
                 {"FRANCAIS", QLocale::French}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        TlanguageForm* chooser = s.shell.languageForm();
        chooser->show();
        QComboBox* box = chooser->form()->languagecombobox;
        box->setCurrentIndex(box->findText(c.language));
        chooser->form()->Button1->click();
        ASSERT_FALSE(chooser->isVisible());

        // The expected words are read from the language file itself, so a translator may change
        // them without touching this test.
        const IniFile file(home.file(QStringLiteral("language/%1.ini").arg(c.language)));
        const AnimationCatalogue& catalogue = s.main()->catalogue();
        ASSERT_GT(catalogue.size(), 0);
        // Animation numbers start at 1 and the items in the language file at 0: number 5, for
        // example, is looked up as filetypeForm.ComboBox2Items.4.
        const int k = catalogue.numbers()[0] - 1;  // by the animation's number, in every language
        const QString expected =
            file.readString(u"Translations", QStringLiteral("filetypeForm.ComboBox2Items.%1").arg(k), {});
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(catalogue.names().value(0), expected);

        for (QDateTimeEdit* edit : s.shell.dateWindowDialog()->findChildren<QDateTimeEdit*>())
            EXPECT_EQ(edit->locale().language(), c.locale) << edit->objectName().toStdString();

        TfrmAddCross* add = s.shell.addCrossDialog();
        add->show();
        QLineEdit* serial = add->findChild<QLineEdit*>("edtSerial");
        QLabel* error = add->findChild<QLabel*>("lblError");
        QPushButton* ok = add->findChild<QPushButton*>("Button1");
        // The serial is malformed on purpose and typed in small letters; the message is expected
        // to repeat it in capitals, as LD01-6.
        serial->setText("ld01-6");
        ok->click();
        const QString said = file.readString(u"NewMessage", lc::word::BadSerial, {});
        ASSERT_FALSE(said.isEmpty());
        EXPECT_EQ(error->text(), said.arg("LD01-6"));
        test::shot(add, QStringLiteral("add-cross-%1").arg(c.language));
        // The message stays above the button.
        EXPECT_LE(error->geometry().bottom(), ok->geometry().top());
        // A size hint larger than the label means that the text would be cut off. Two pixels are
        // tolerated, and the longest translation decides whether this passes.
        EXPECT_LE(error->sizeHint().height(), error->height() + 2) << error->sizeHint().height();
        add->hide();
    }
}

// A long history opens on its newest page and reads the next ones as the
// list is scrolled to its end (End key), newest first and without gaps;
// the record restored is the one chosen, from whichever page it came.
TEST(HistoryWindow, ALongHistoryIsReadAPageAtATimeAndRestoresTheRecordChosen) {
    TempHome home(true);
    // Two full pages and a partial one, so that both a fetch of a whole page and one that runs out
    // of records are exercised.
    const int records = 2 * TfrmHistory::kPage + 50;
    {
        HistoryStore store(home.file("history.db"));
        // The inserts are grouped in one transaction, which spares a separate commit for each
        // record.
        ASSERT_TRUE(store.begin());
        const QDateTime when(QDate(2026, 1, 1), QTime(9, 0));
        for (int i = 1; i <= records; ++i) {
            // Records are a minute apart, so the newest is also the one with the highest number.
            // With the ids asserted to run from 1, the row expected anywhere in the list can be
            // worked out by subtraction.
            const qint64 id = store.newRecord(4, QStringLiteral("program %1").arg(i), when.addSecs(i * 60));
            ASSERT_EQ(id, i);
            ASSERT_TRUE(store.addSn(id, "LD010-0006", true, false));
        }
        ASSERT_TRUE(store.commit());
    }
    Shell s(home);
    TfrmHistory* history = s.shell.historyWindow();
    qint64 restored = -1;
    history->setRestorer([&](const HistoryStore::Row& r) {
        restored = r.Bianhao;
        return true;
    });
    history->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(history));
    QTableView* grid = history->form()->DBGrid1;
    QAbstractItemModel* model = grid->model();
    EXPECT_EQ(model->rowCount(), TfrmHistory::kPage);
    EXPECT_EQ(model->index(0, 3).data().toString(), QStringLiteral("program %1").arg(records));
    // Two fetches should be enough. The limit of ten keeps a model that always claims to have more
    // from hanging the test; the row count below then fails instead.
    for (int i = 0; i < 10 && model->canFetchMore({}); ++i) {
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
    }
    ASSERT_EQ(model->rowCount(), records);
    // Row 0 holds the newest record, so row r must hold number records - r. A gap, a repeated
    // record or a wrong order where two pages meet shows at the first row affected.
    for (int row = 0; row < records; ++row)
        ASSERT_EQ(model->index(row, 3).data().toString(), QStringLiteral("program %1").arg(records - row))
            << row;
    // Row kPage + 20 lies on the second page. Its id is records - kPage - 20, which is kPage + 30,
    // so an index counted within a page only would restore a different record.
    grid->selectRow(TfrmHistory::kPage + 20);
    history->restoreSelected();
    EXPECT_EQ(restored, records - TfrmHistory::kPage - 20);
    test::shot(history, "history-paged");
    history->close();
}

// A record that cannot be put back is said in the operator's language, the
// reason included, and nothing is sent.
TEST(MainWindow, ARestoreThatCannotBeMadeSaysWhyInTheOperatorsLanguage) {
    const struct {
        const char* language;
        const char* says;
    } cases[] = {
        {"ITALIANO",
         "Questo invio non ha potuto essere ripristinato; non è cambiato nulla: l'invio 1 non ha registrato "
         "alcuna luminosità"},
        {"NEDERLANDS", "verzending 1 heeft geen helderheid opgeslagen"},
    };
    for (const auto& c : cases) {
        test::VirtualHome v({"LD010-0008"}, QString::fromLatin1(c.language));
        {
            HistoryStore store(v.home.file("history.db"));
            // The record gets a device but no brightness, which makes it visible in the history
            // and yet impossible to restore.
            const qint64 id =
                store.newRecord(1, "brightness", QDateTime::currentDateTime());  // and no brightness row
            ASSERT_EQ(id, 1);
            ASSERT_TRUE(store.addSn(id, "LD010-0008", true, false));
        }
        Shell s(v.home);
        QStringList told;
        s.main()->prompts().inform = [&](const QString& m) { told << m; };
        TfrmHistory* history = s.shell.historyWindow();
        history->show();
        // No row is selected by the test; the single record is the one the window acts on.
        history->restoreSelected();
        ASSERT_EQ(told.size(), 1) << c.language;
        // Only the end is compared: the Dutch case lists just the reason, while the Italian one
        // covers the introduction too. The reason names sending 1, the id asserted above.
        EXPECT_TRUE(told[0].endsWith(QString::fromUtf8(c.says)))
            << c.language << ": " << told[0].toStdString();
        EXPECT_FALSE(s.main()->sendRunning());
        history->close();
    }
}
