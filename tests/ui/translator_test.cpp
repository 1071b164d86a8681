// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/translator.h"
#include "i18n/messages.h"
#include "settings/ini_file.h"
#include "shell_fixture.h"
#include "support/temp_home.h"
#include "ui/mnemonics.h"
#include "ui/widgets/lc_panel.h"
#include "ui/widgets/radio_group.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>

using namespace lc;
using lc::test::TempHome;

namespace {

// A small window with one control of each kind the translator knows.
struct TestWindow {
    // Declared first because the widgets below take its address as their parent in their
    // initialisers. They are created with new and have no delete here: through Qt's parent link
    // the window deletes them when the fixture goes out of scope.
    QDialog window;
    QLabel* label = new QLabel("label", &window);
    QPushButton* button = new QPushButton("button", &window);
    QPushButton* cxButton = new QPushButton("cx", &window);
    LcPanel* panel = new LcPanel(&window);
    QCheckBox* check = new QCheckBox("check", &window);
    QRadioButton* radio = new QRadioButton("radio", &window);
    RadioGroup* group = new RadioGroup(&window);
    QComboBox* combo = new QComboBox(&window);
    QListWidget* list = new QListWidget(&window);
    QMenu* menu = new QMenu("menu", &window);
    QAction* action = new QAction("action", &window);
    QToolBar* toolbar = new QToolBar(&window);
    // The parent is the toolbar and not the window, so this button sits one level deeper than its
    // neighbours and is found only by a search that goes below direct children. The toolbar must
    // stay declared before it, since members are initialised in order of declaration.
    QToolButton* tool = new QToolButton(toolbar);

    TestWindow() {
        // The object names are parts of the language keys: window name, control name, then
        // property, as in frmTest.lbl1.Caption. Renaming one here detaches the control from the
        // key strings in the tests below.
        window.setObjectName("frmTest");
        window.setWindowTitle("Original");
        label->setObjectName("lbl1");
        button->setObjectName("btn1");
        button->setToolTip("old tip");
        // A QPushButton like btn1, yet the template dump has to leave it out: the dump test
        // asserts that frmTest.cxButton1.Caption is absent.
        cxButton->setObjectName("cxButton1");
        panel->setObjectName("pnl1");
        panel->setCaption("panel");
        check->setObjectName("chk1");
        radio->setObjectName("rb1");
        group->setObjectName("rg1");
        // Two entries, so that a key for index 1 alone can show that index 0 keeps its text:
        // frmTest.rg1Items.1=B turns a, b into a, B.
        group->setItems({"a", "b"});
        combo->setObjectName("cbb1");
        combo->addItems({"x", "y", "z"});
        list->setObjectName("lst1");
        list->addItems({"one", "two"});
        menu->setObjectName("mnu1");
        action->setObjectName("act1");
        toolbar->setObjectName("tb1");
        tool->setObjectName("tbtn1");
        tool->setToolTip("tool tip");
    }
};

}  // namespace

// Applies one language file to the window and reads the results back from the widgets. Gaps in the
// file check the fallback: chk1 has no key and keeps its text, and the combo box has keys for
// items 0 and 2, which leaves y between X and Z.
TEST(Translator, AppliesEveryKindOfKeyAndKeepsTextsWithoutKeys) {
    TempHome home;
    // The quotes keep the leading space of the window caption, so LEDCROSS followed by it gives
    // "LEDCROSS - Essai". The last cbb1 key has a dot before Items, unlike cbb1Items.0, and so
    // must not change item 1.
    home.write("l.ini",
               "[Translations]\n"
               "frmTest.Caption=\" - Essai\"\n"
               "frmTest.lbl1.Caption=Etiquette\n"
               "frmTest.btn1.Caption=Aller\n"
               "frmTest.btn1.Hint=Astuce\n"
               "frmTest.pnl1.Caption=Panneau\n"
               "frmTest.rb1.Caption=Radio\n"
               "frmTest.rg1Items.1=B\n"
               "frmTest.rg1.Caption=Groupe\n"
               "frmTest.cbb1Items.0=X\n"
               "frmTest.cbb1Items.2=Z\n"
               "frmTest.cbb1.Caption=Z\n"
               "frmTest.lst1Items.1=deux\n"
               "frmTest.mnu1.Caption=Menu\n"
               "frmTest.act1.Caption=Action\n"
               "frmTest.tbtn1.hint=Outil\n"
               "frmTest.cbb1.Items.1=not a key of this form\n"
               "[Message]\nSending=Envoi en cours\n");
    TestWindow t;
    // The messages are shared by the whole test process. Clearing them first ensures that the text
    // checked below comes from this file's Message section; clearing them at the end keeps it out
    // of later tests.
    Messages::instance().clear();
    Translator::apply(IniFile(home.file("l.ini")), &t.window, "LEDCROSS", false);
    EXPECT_EQ(t.window.windowTitle(), "LEDCROSS - Essai");
    EXPECT_EQ(t.label->text(), "Etiquette");
    EXPECT_EQ(t.label->palette().color(QPalette::WindowText), QColor(Qt::black));
    // Push buttons get an Alt+letter; check boxes are left to Tab.
    EXPECT_EQ(t.button->text(), "&Aller");
    EXPECT_EQ(t.button->toolTip(), "Astuce");
    EXPECT_EQ(t.panel->caption(), "Panneau");
    EXPECT_EQ(t.check->text(), "check");
    EXPECT_EQ(t.radio->text(), "Radio");
    EXPECT_EQ(t.group->items(), (QStringList{"a", "B"}));
    EXPECT_EQ(t.group->title(), "Groupe");
    EXPECT_EQ(t.combo->itemText(0), "X");
    EXPECT_EQ(t.combo->itemText(1), "y");
    // A combo box filled with items starts on the first one, so Z is current here because of
    // frmTest.cbb1.Caption. Item 2 has that text through its own key.
    EXPECT_EQ(t.combo->currentText(), "Z");
    EXPECT_EQ(t.list->item(1)->text(), "deux");
    EXPECT_EQ(t.menu->title(), "Menu");
    EXPECT_EQ(t.action->text(), "Action");
    EXPECT_EQ(t.tool->toolTip(), "Outil");
    EXPECT_EQ(t.window.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(msg(u"Sending"), "Envoi en cours");
    Messages::instance().clear();
}

// Without a Caption key, the product title goes in front of whatever title the window has at that
// moment, so applying a language twice is not the same as once: Original becomes PT Original, then
// PT PT Original.
TEST(Translator, MissingCaptionKeyDoublesTheProductTitleOnSecondaryWindowsOnly) {
    TempHome home;
    home.write("empty.ini", "[Translations]\n");
    TestWindow t;
    const IniFile lang(home.file("empty.ini"));
    Translator::apply(lang, &t.window, "PT ", false);
    Translator::apply(lang, &t.window, "PT ", false);
    EXPECT_EQ(t.window.windowTitle(), "PT PT Original");
    EXPECT_EQ(t.label->text(), "label");

    TestWindow main;
    // The last argument is true for the main window, whose title then stays as it was, although
    // the same file lacks its key too.
    Translator::apply(lang, &main.window, "PT ", true);
    EXPECT_EQ(main.window.windowTitle(), "Original");
}

TEST(Translator, TemplateDumpWritesControlsButNotPanelsNorSecondFamilyButtons) {
    TempHome home;
    TestWindow t;
    Messages::instance().clear();
    Messages::instance().setMessage("NoAnswer", "Pas de réponse");
    IniFile out(home.file("example.ini"));
    ASSERT_TRUE(Translator::dumpTemplate({&t.window}, out));
    // A second IniFile on the same path, so the checks below read what the dump stored and not the
    // state held by the first object.
    const IniFile dump(home.file("example.ini"));
    EXPECT_EQ(dump.readString(u"Translations", u"frmTest.Caption", {}), "Original");
    EXPECT_EQ(dump.readString(u"Translations", u"frmTest.lbl1.Caption", {}), "label");
    EXPECT_EQ(dump.readString(u"Translations", u"frmTest.btn1.Hint", {}), "old tip");
    EXPECT_EQ(dump.readString(u"Translations", u"frmTest.chk1.Caption", {}), "check");
    EXPECT_EQ(dump.readString(u"Translations", u"frmTest.cbb1Items.2", {}), "z");
    EXPECT_EQ(dump.readString(u"Translations", u"frmTest.rg1Items.0", {}), "a");
    EXPECT_EQ(dump.readString(u"Translations", u"frmTest.act1.Caption", {}), "action");
    EXPECT_EQ(dump.readString(u"Translations", u"frmTest.tbtn1.hint", {}), "tool tip");
    // Checked on the raw text of the file, so the lower-case spelling of caption in this key
    // counts.
    EXPECT_TRUE(home.read("example.ini").contains("frmTest.rb1.caption=radio"));
    EXPECT_FALSE(dump.hasKey(u"Translations", u"frmTest.pnl1.Caption"));
    EXPECT_FALSE(dump.hasKey(u"Translations", u"frmTest.cxButton1.Caption"));
    EXPECT_FALSE(dump.hasKey(u"Translations", u"frmTest.rg1_item0.caption"));
    // Nine keys are expected although the test sets one message, so a change in the messages that
    // the dump writes must be matched here.
    EXPECT_EQ(dump.readKeys(u"Message").size(), 9);
    EXPECT_EQ(dump.readString(u"Message", u"NoAnswer", {}), QString::fromUtf8("Pas de réponse"));
    Messages::instance().clear();
}

TEST(Translations, EveryLanguageNamesTheEditorsWindowsAndMessages) {
    // The long lists are sampled at two indexes, 0 and 17 for ComboBox1, 0 and 18 for ComboBox2; a
    // gap between them would not fail this test.
    const QStringList required{"tpform.DateWindow1.Caption",
                               "tpform.ComboBox1Items.0",
                               "tpform.ComboBox1Items.17",
                               "tpform.ComboBox2Items.0",
                               "tpform.ComboBox2Items.18",
                               "frmAskOpen.Caption",
                               "frmAskOpen.Label1.Caption",
                               "frmAskOpen.Button1.Caption",
                               "frmAskOpen.Button2.Caption",
                               "FDTsel.Caption",
                               "FDTsel.Label1.Caption",
                               "FDTsel.Label2.Caption",
                               "FDTsel.Label4.Caption",
                               "FDTsel.Button1.Caption",
                               "FDTsel.Button2.Caption",
                               "FDTsel.Button3.Caption",
                               "filetypeForm.Caption",
                               "filetypeForm.Label1.Caption",
                               "filetypeForm.Label2.Caption",
                               "filetypeForm.Button1.Caption",
                               "nameForm.Caption",
                               "nameForm.Button1.Caption",
                               "tpform.Open1.Caption",
                               "tpform.Save1.Caption",
                               "tpform.Set1.Caption",
                               "tpform.button2.Hint"};
    for (const char* language : {"FRANCAIS", "ENGLISH", "NEDERLANDS", "ITALIANO"}) {
        const IniFile file(QStringLiteral(LEDCROSS_SEED_DIR_FOR_TESTS "/language/%1.ini").arg(language));
        // The empty fallback makes a missing key and a key with an empty text fail alike.
        for (const QString& key : required)
            EXPECT_FALSE(file.readString(u"Translations", key, {}).isEmpty())
                << language << " " << key.toStdString();
        for (const char* key : {"ProgramFull", "EmptyProgram", "OpenFailed"})
            EXPECT_FALSE(file.readString(u"NewMessage", QString::fromLatin1(key), {}).isEmpty())
                << language << key;
        // QString::arg puts its value where %1 stands, so a translation has to keep that marker.
        EXPECT_TRUE(file.readString(u"NewMessage", lc::word::ProgramFull, {}).contains("%1")) << language;
    }
}

TEST(Translations, TheTemplateHoldsTheEditorsDialogs) {
    TempHome home(true);
    // Creates the application's windows, dialogs included, so it must come before the dump that
    // collects their texts.
    test::Shell s(home);
    ASSERT_TRUE(s.main()->language().dumpTemplate());
    const IniFile dump(home.file("example.ini"));
    for (const char* key :
         {"filetypeForm.ComboBox1Items.5", "filetypeForm.Button1.Caption", "nameForm.Button1.Caption",
          "nameForm.Caption", "frmAskOpen.Button1.Caption", "frmAskOpen.Button2.Caption",
          "FDTsel.Button2.Caption", "tpform.DateWindow1.Caption"})
        EXPECT_TRUE(dump.hasKey(u"Translations", QString::fromLatin1(key))) << key;
}

TEST(Mnemonics, EachTextOfAGroupGetsItsOwnLetterWordInitialsFirst) {
    // The marked texts stand in the order of the input, and earlier buttons choose first: Set time
    // takes S, so Save falls back to a and Send to e. Print loses P to Port Com and gets r, which
    // leaves C free for Cut.
    const struct {
        QStringList texts;
        QStringList marked;
    } cases[] = {
        {{"Open", "Save", "Exit"}, {"&Open", "&Save", "&Exit"}},
        // A taken initial: the next word's initial, then any free letter.
        {{"Set time", "Save", "Send"}, {"&Set time", "S&ave", "S&end"}},
        {{"Port Com", "Print", "Cut"}, {"&Port Com", "P&rint", "&Cut"}},
        // A mark already there is kept and its letter is taken.
        {{"Sa&ve", "Valider"}, {"Sa&ve", "V&alider"}},
        // Nothing to mark: signs only, a button of one character (B, I, U),
        // or every letter taken.
        {{"+", "...", "ab", "ba", "a", "b"}, {"+", "...", "&ab", "&ba", "a", "b"}},
        {{"Q && A", "Aperçu"}, {"Q && A", "&Aperçu"}},
    };
    // Each case has its own window, so letters taken in one case do not count in the next. The
    // buttons belong to that window and go with it.
    for (const auto& c : cases) {
        QWidget window;
        QList<QPushButton*> buttons;
        for (const QString& text : c.texts)
            buttons << new QPushButton(text, &window);
        assignMnemonics(&window);
        QStringList got;
        for (QPushButton* b : buttons)
            got << b->text();
        EXPECT_EQ(got, c.marked) << c.texts.join('|').toStdString();
        // Assigning letters may add a mark but must not alter the words. Both sides are stripped
        // because an input such as Sa&ve already has its mark.
        for (int i = 0; i < got.size(); ++i)
            EXPECT_EQ(withoutMnemonic(got[i]), withoutMnemonic(c.texts[i]));
    }
}
