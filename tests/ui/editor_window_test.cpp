// SPDX-License-Identifier: GPL-3.0-or-later
// The item editor as the operator meets it: what is enabled, two-line
// typing, date windows, capacities, the item-type and animation-name dialogs.

#include "i18n/messages.h"
#include "i18n/words.h"
#include "render/animation_catalogue.h"
#include "render/bmp_io.h"
#include "render/cross_style.h"
#include "settings/ini_file.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "shell_fixture.h"
#include "ui/animation_flash.h"
#include "ui/date_window_form.h"
#include "ui/filetype_form.h"
#include "ui/name_form.h"
#include "ui_filetype_form.h"
#include "ui_name_form.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTest>

using namespace lc;
using lc::test::Autopilot;
using lc::test::TempHome;

namespace {

struct Editor {
    // One cross (an LD one unless told): the start buttons need no selection window.
    test::VirtualHome demo;
    test::Shell s{demo.home};
    QStringList messages;
    explicit Editor(const QString& serial = QStringLiteral("LD010-0006")) : demo{{serial}} {
        s.main()->prompts().inform = [this](const QString& m) { messages << m; };
        s.main()->prompts().ask = [](const QString&) { return false; };
    }
    Ttpform* main() const { return s.main(); }
    Ui::Ttpform* ui() const { return s.ui(); }
    void add(QPushButton* kindButton) {
        QTest::mouseClick(kindButton, Qt::LeftButton);
        QTest::mouseClick(ui()->OK, Qt::LeftButton);
    }
};

}  // namespace

TEST(EditorWindow, NothingIsOfferedBeforeAProgramIsBegun) {
    Editor e;
    Ui::Ttpform* ui = e.ui();
    // The catalogue of the listed LD cross is there from the start.
    EXPECT_EQ(e.main()->catalogue().size(), 32);
    EXPECT_EQ(e.main()->previewContext().catalogue, e.main()->catalogue().numbers());
    // Another language keeps the catalogue of the listed cross.
    const std::vector<int> ld = e.main()->catalogue().numbers();
    e.main()->language().applyEverywhere("ENGLISH");
    EXPECT_EQ(e.main()->catalogue().numbers(), ld);
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui->Pstatic, ui->CrossOp, ui->pnlInverSer, ui->lst2, ui->inTb,
                                         ui->stoptb, ui->OK, ui->btn1, ui->btn5, ui->btn15})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(ui->pgc1->currentIndex(), 2);  // the product title
    bool opened = false;
    e.s.shell.animationChooser()->setModalRunner([&] { opened = true; });
    QTest::mouseClick(ui->btn1, Qt::LeftButton);
    EXPECT_FALSE(opened);  // a disabled button does nothing

    QTest::mouseClick(ui->btn11, Qt::LeftButton);
    EXPECT_TRUE(ui->btn1->isEnabled());
    EXPECT_TRUE(ui->btn6->isEnabled());  // two lines on an LD cross
    EXPECT_TRUE(ui->CrossOp->isEnabled());
    EXPECT_FALSE(ui->Pstatic->isVisible());  // a text has no static choice
    QTest::mouseClick(ui->btn1, Qt::LeftButton);
    EXPECT_TRUE(opened);
    // An animation: its static choice, no effect list, no cross option.
    e.s.shell.animationChooser()->setModalRunner({});
    e.main()->kindButton(mbAnimination);
    EXPECT_TRUE(ui->Pstatic->isVisible());
    EXPECT_TRUE(ui->Pstatic->isEnabled());
    EXPECT_FALSE(ui->lst2->isVisible());
    EXPECT_FALSE(ui->CrossOp->isVisible());
    EXPECT_EQ(ui->lst1->count(), 32);
    EXPECT_TRUE(ui->OK->isEnabled());
}

TEST(EditorWindow, TwoLinesKeepEightLettersALine) {
    Editor e;
    Ui::Ttpform* ui = e.ui();
    QTest::mouseClick(ui->btn11, Qt::LeftButton);
    QTest::mouseClick(ui->btn6, Qt::LeftButton);
    ASSERT_TRUE(ui->edt5->isVisible());
    QTest::keyClicks(ui->edt5, "ABCDEFGHI");
    EXPECT_EQ(ui->edt5->text(), "ABCDEFGH");
    EXPECT_EQ(ui->edt6->text(), "I");
    EXPECT_EQ(editedItem(e.main()->editor())->datastring, "ABCDEFGH\r\nI");
    // Keys with other characters, as a keyboard sends them: refused, and said.
    const QString notice = newMsg(lc::word::Text2Refused);
    ASSERT_FALSE(notice.isEmpty());
    for (const QString& c : {QString::fromUtf8("é"), QStringLiteral("/"), QStringLiteral("2")}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, c);
        QApplication::sendEvent(ui->edt6, &press);
        if (c != "2") {
            EXPECT_TRUE(ui->lblTextLimit->isVisible()) << c.toStdString();
            EXPECT_EQ(ui->lblTextLimit->text(), notice.arg(c));
        }
    }
    EXPECT_EQ(ui->edt6->text(), "I2");            // é and / are refused
    EXPECT_FALSE(ui->lblTextLimit->isVisible());  // until a key is taken
    const ProgramItem& item = *editedItem(e.main()->editor());
    EXPECT_EQ(item.nameint, kind::Text2);
    EXPECT_EQ(item.datastring, "ABCDEFGH\r\nI2");
    EXPECT_EQ(ui->Memo2->toPlainText(), "ABCDEFGH\nI2");
    // Typed into the text box, a ninth letter on line 1 starts line 2.
    ui->Memo2->clear();
    QTest::keyClicks(ui->Memo2, "OUVERT24H");
    EXPECT_EQ(ui->edt5->text(), "OUVERT24");
    EXPECT_EQ(ui->edt6->text(), "H");
    // The 17th letter, in either place, is said and not taken.
    QTest::keyClicks(ui->edt6, "1234567X");
    EXPECT_EQ(ui->edt6->text(), "H1234567");
    EXPECT_TRUE(ui->lblTextLimit->isVisible());
    EXPECT_EQ(ui->lblTextLimit->text(), notice.arg("X"));
    test::shot(e.main(), "two-lines-refused");
    QTest::keyClicks(ui->Memo2, "Y");
    EXPECT_EQ(ui->Memo2->toPlainText(), "OUVERT24\nH1234567");
    EXPECT_EQ(ui->lblTextLimit->text(), notice.arg("Y"));
    // The two-line bitmap of the LD0 cross was drawn.
    const QImage ld0 = readBmp(styleBitmapPath(item.dirstr, u"LD0"));
    EXPECT_EQ(ld0.size(), QSize(48, 16));
    QTest::mouseClick(ui->OK, Qt::LeftButton);
    EXPECT_EQ(e.main()->editor().normal.count, 1);
}

TEST(EditorWindow, ATextIsCutToWhatItsFieldHolds) {
    Editor e;
    QTest::mouseClick(e.ui()->btn11, Qt::LeftButton);
    e.ui()->Memo2->setPlainText(QString(300, u'i'));
    EXPECT_EQ(editedItem(e.main()->editor())->datastring.size(), kMaxTextLength);
    EXPECT_EQ(e.ui()->Memo2->toPlainText().size(), kMaxTextLength);
}

TEST(EditorWindow, TabLeavesTheTextBox) {
    Editor e;
    QTest::mouseClick(e.ui()->btn11, Qt::LeftButton);
    QApplication::setActiveWindow(e.main());
    e.ui()->Memo2->setFocus();
    QTest::keyClicks(e.ui()->Memo2, "Ab");
    QTest::keyClick(e.ui()->Memo2, Qt::Key_Tab);
    EXPECT_EQ(e.ui()->Memo2->toPlainText(), "Ab");
    EXPECT_FALSE(e.ui()->Memo2->hasFocus());
}

TEST(EditorWindow, DateWindowsFromTheMenuAndCtrlClick) {
    Editor e;
    Ui::Ttpform* ui = e.ui();
    QTest::mouseClick(ui->btn11, Qt::LeftButton);
    QTest::keyClicks(ui->Memo2, "Garde");
    QTest::mouseClick(ui->OK, Qt::LeftButton);
    e.add(ui->btn2);
    e.add(ui->btn3);
    ASSERT_EQ(ui->listview2->count(), 3);
    Autopilot pilot({{"FDTsel", [](QWidget* w) {
                          auto* d = static_cast<TFDTsel*>(w);
                          // A window that ends before it starts is refused in place.
                          d->setWindow(QDateTime(QDate(2024, 4, 12), QTime(8, 30)),
                                       QDateTime(QDate(2024, 3, 5), QTime(19, 5)));
                          d->finish(TFDTsel::Outcome::Set);
                          EXPECT_TRUE(d->isVisible());
                          d->setWindow(QDateTime(QDate(2024, 3, 5), QTime(8, 30)),
                                       QDateTime(QDate(2024, 4, 12), QTime(19, 5)));
                          d->finish(TFDTsel::Outcome::Set);
                      }}});
    QListWidget* list = ui->listview2;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QTest::keyClick(list, Qt::Key_D, Qt::ControlModifier);  // "Date window…"
    ASSERT_EQ(pilot.seen, QStringList{"FDTsel"});
    EXPECT_EQ(list->item(0)->text(), "5/3 To 12/4  1:Texte.0");
    EXPECT_EQ(e.main()->editor().normalWindows.flag[0], 1);
    // Ctrl held on item 1, then a click on item 3 copies the window.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      list->visualItemRect(list->item(2)).center());
    EXPECT_EQ(list->item(2)->text(), "5/3 To 12/4  3:" + e.main()->kindName(kind::Date));
    EXPECT_EQ(e.main()->editor().normalWindows.Tanswer[2], e.main()->editor().normalWindows.Tanswer[0]);
    EXPECT_EQ(list->item(1)->text(), "2:" + e.main()->kindName(kind::Heure));
    // Starting the on-duty program leaves the normal program's windows alone,
    // and its new items have none.
    QTest::mouseClick(ui->btn12, Qt::LeftButton);
    e.add(ui->btn2);
    EXPECT_EQ(list->item(0)->text(), "5/3 To 12/4  1:Texte.0");
    EXPECT_EQ(e.main()->editor().normalWindows.flag[0], 1);
    EXPECT_EQ(e.main()->editor().onDutyWindows.flag[0], 0);
    EXPECT_EQ(ui->ListView3->item(0)->text(), "1:" + e.main()->kindName(kind::Heure));
}

TEST(EditorWindow, AFullProgramSaysSo) {
    Editor e;
    Ui::Ttpform* ui = e.ui();
    QTest::mouseClick(ui->btn12, Qt::LeftButton);  // the on-duty program
    for (int i = 0; i < 6; ++i)
        e.add(ui->btn2);
    EXPECT_EQ(ui->ListView3->count(), 6);
    EXPECT_TRUE(e.messages.isEmpty());
    QTest::mouseClick(ui->btn3, Qt::LeftButton);
    QTest::mouseClick(ui->OK, Qt::LeftButton);
    EXPECT_EQ(ui->ListView3->count(), 6);
    EXPECT_EQ(e.messages, QStringList{newMsg(lc::word::ProgramFull).arg(6)});
    // On-duty items are always played: their boxes stay ticked.
    QListWidget* list = ui->ListView3;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    EXPECT_TRUE(e.main()->editor().onDuty.items[1].included);
}

TEST(EditorWindow, TheAddButtonIsOnWhileAnItemCanBeMade) {
    Editor e;
    Ui::Ttpform* ui = e.ui();
    QTest::mouseClick(ui->btn11, Qt::LeftButton);
    while (e.main()->editor().normal.count < 43)
        e.add(ui->btn2);
    QTest::mouseClick(ui->btn3, Qt::LeftButton);  // a 44th entry, pending
    EXPECT_TRUE(ui->button2->isEnabled());        // it would be replaced by the new one
    QTest::mouseClick(ui->OK, Qt::LeftButton);
    EXPECT_EQ(e.main()->editor().normal.count, 44);
    EXPECT_FALSE(ui->button2->isEnabled());
    EXPECT_TRUE(e.messages.isEmpty());
}

TEST(EditorWindow, TheItemTypeDialogMakesItemsByPosition) {
    Editor e;
    QTest::mouseClick(e.ui()->btn11, Qt::LeftButton);
    ASSERT_TRUE(e.ui()->button2->isEnabled());
    TfiletypeForm* types = e.s.shell.itemTypeDialog();
    Autopilot pilot({{"filetypeForm", [](QWidget* w) {
                          auto* d = static_cast<TfiletypeForm*>(w);
                          d->form()->ComboBox1->setItemText(1, "whatever the language says");
                          d->form()->ComboBox1->setCurrentIndex(2);
                          EXPECT_FALSE(d->form()->Button1->isEnabled());  // an animation is chosen first
                          d->form()->ComboBox1->setCurrentIndex(1);
                          EXPECT_TRUE(d->form()->Button1->isEnabled());
                          d->ok();
                      }}});
    QTest::mouseClick(e.ui()->button2, Qt::LeftButton);
    ASSERT_EQ(pilot.seen, QStringList{"filetypeForm"});
    EXPECT_FALSE(types->isVisible());
    EXPECT_EQ(editedItem(e.main()->editor())->nameint, kind::Text2);
    EXPECT_TRUE(e.ui()->OK->isEnabled());
}

TEST(EditorWindow, TwoLinesAreNotOfferedForAGbCross) {
    Editor e(QStringLiteral("GB010-0003"));
    QTest::mouseClick(e.ui()->btn11, Qt::LeftButton);
    EXPECT_TRUE(e.ui()->btn5->isEnabled());
    EXPECT_FALSE(e.ui()->btn6->isEnabled());
    Autopilot pilot({{"filetypeForm", [](QWidget* w) {
                          auto* d = static_cast<TfiletypeForm*>(w);
                          auto* model = static_cast<QStandardItemModel*>(d->form()->ComboBox1->model());
                          EXPECT_FALSE(model->item(1)->isEnabled());
                          EXPECT_TRUE(model->item(0)->isEnabled());
                          d->form()->ComboBox1->setCurrentIndex(1);
                          EXPECT_FALSE(d->form()->Button1->isEnabled());
                          d->ok();
                      }}});
    QTest::mouseClick(e.ui()->button2, Qt::LeftButton);
    ASSERT_EQ(pilot.seen, QStringList{"filetypeForm"});
    const ProgramItem* pending = editedItem(e.main()->editor());
    EXPECT_TRUE(!pending || pending->nameint != kind::Text2);
    // It looks disabled (not drawn black like its neighbours) and says why.
    const QPalette pal = e.ui()->btn6->palette();
    EXPECT_NE(pal.color(QPalette::Disabled, QPalette::ButtonText),
              pal.color(QPalette::Active, QPalette::ButtonText));
    EXPECT_EQ(e.ui()->btn6->toolTip(), lc::words(lc::word::TwoLinesRefused));
    // An LD cross takes two lines: the button is on, with its own tip.
    Editor ld;
    QTest::mouseClick(ld.ui()->btn11, Qt::LeftButton);
    EXPECT_TRUE(ld.ui()->btn6->isEnabled());
    EXPECT_NE(ld.ui()->btn6->toolTip(), lc::words(lc::word::TwoLinesRefused));
}

// A key that takes a text past what its cross shows is said under the
// text, not dropped without a word; the note goes once the text is shorter.
TEST(EditorWindow, TheTextLimitIsSaidWhereTheTextIsTyped) {
    Editor e(QStringLiteral("GB010-0003"));
    QTest::mouseClick(e.ui()->btn11, Qt::LeftButton);
    QApplication::setActiveWindow(e.main());
    e.ui()->Memo2->setFocus();
    QString typed;
    for (int i = 0; i < 200 && e.ui()->Memo2->toPlainText() == typed; ++i) {
        QTest::keyClick(e.ui()->Memo2, i % 5 == 4 ? Qt::Key_Space : Qt::Key_M);
        typed += i % 5 == 4 ? u' ' : u'm';
        EXPECT_EQ(e.ui()->lblTextLimit->isVisible(), e.ui()->Memo2->toPlainText() != typed) << i;
    }
    const QString kept = e.ui()->Memo2->toPlainText();
    ASSERT_LT(kept.size(), typed.size()) << "the limit was never reached";
    EXPECT_TRUE(e.ui()->lblTextLimit->isVisible());
    EXPECT_TRUE(e.ui()->lblTextLimit->text().contains(QString::number(kept.size())))
        << e.ui()->lblTextLimit->text().toStdString();
    test::shot(e.main(), "text-limit");
    QTest::keyClick(e.ui()->Memo2, Qt::Key_Backspace);
    EXPECT_FALSE(e.ui()->lblTextLimit->isVisible());
}

TEST(EditorWindow, AnimationNamesAreWrittenOnlyWhereTheyCanBe) {
    Editor e;
    TnameForm* names = e.s.shell.animationNames();
    names->show();
    // The names and numbers the chooser shows, in the language in use.
    const AnimationCatalogue& shown = e.main()->catalogue();
    EXPECT_EQ(names->edit(29)->text(), shown.nameOf(29));
    EXPECT_EQ(names->findChild<QLabel*>("Label29")->text(), QString::number(shown.positionOf(29)));
    names->edit(1)->setText("Croix verte");
    EXPECT_TRUE(names->ok());
    EXPECT_FALSE(names->isVisible());
    EXPECT_EQ(IniFile(e.demo.home.file("davavazo.ini")).readString(u"name", u"n1", {}), "Croix verte");
    // A name the operator gave stays, whatever the language.
    Settings(e.demo.home.file("davavazo.ini")).write(keys::Language, QStringLiteral("ENGLISH"));
    e.main()->language().applyEverywhere("ENGLISH");
    names->show();
    EXPECT_EQ(names->edit(1)->text(), "Croix verte");
    EXPECT_EQ(names->edit(2)->text(), "Rotating cross");
    names->hide();
    // The item-type dialog offers what its OK makes: the catalogue, position for position.
    TfiletypeForm* types = e.s.shell.itemTypeDialog();
    types->show();
    QStringList offered;
    for (int i = 0; i < types->form()->ComboBox2->count(); ++i)
        offered << types->form()->ComboBox2->itemText(i);
    EXPECT_EQ(offered, e.main()->catalogue().names());
    types->hide();

    // A settings file that cannot be written: nothing changes, the dialog closes.
    const QByteArray before = e.demo.home.read("davavazo.ini");
    QFile::remove(e.demo.home.file("davavazo.ini"));
    QDir().mkpath(e.demo.home.file("davavazo.ini"));
    names->show();
    names->edit(2)->setText("Pluie");
    EXPECT_FALSE(names->ok());
    EXPECT_FALSE(names->isVisible());
    EXPECT_TRUE(QFileInfo(e.demo.home.file("davavazo.ini")).isDir());
    QDir().rmdir(e.demo.home.file("davavazo.ini"));
    e.demo.home.write("davavazo.ini", before);
}

TEST(EditorWindow, WithoutACrossTheTitlePageSaysWhatToDo) {
    test::TempHome home(true);  // no cross listed
    test::Shell s(home);
    QStringList said;
    s.main()->prompts().inform = [&](const QString& m) { said << m; };
    EXPECT_TRUE(s.ui()->lblFirstRun->isVisible());
    EXPECT_TRUE(s.ui()->btnVirtual->isVisible());
    QTest::mouseClick(s.ui()->btn11, Qt::LeftButton);  // START says why it cannot begin
    EXPECT_EQ(said, QStringList{newMsg(lc::word::NoCross)});
    EXPECT_FALSE(s.ui()->btn5->isEnabled());
    test::shot(s.main(), "first-run");
    QTest::mouseClick(s.ui()->btnVirtual, Qt::LeftButton);
    EXPECT_FALSE(s.ui()->lblFirstRun->isVisible());
    EXPECT_TRUE(QFile::exists(home.file("Regedit/LD010-0006.ini")));
    EXPECT_EQ(Settings(home.file("davavazo.ini")).read(keys::portname), "virtual");
    QTest::mouseClick(s.ui()->btn11, Qt::LeftButton);
    EXPECT_TRUE(s.ui()->btn5->isEnabled());
}

// "Delete all" empties the list and shows the animations, but adds none.
TEST(EditorWindow, DeleteAllLeavesNoItemNobodyChose) {
    Editor e;
    Ui::Ttpform* ui = e.ui();
    QTest::mouseClick(ui->btn11, Qt::LeftButton);
    e.add(ui->btn2);
    e.add(ui->btn3);
    ASSERT_EQ(ui->listview2->count(), 2);
    e.s.main()->prompts().ask = [](const QString& q) { return q == msg(u"DeleteALL"); };
    QTest::mouseClick(ui->BitBtn3, Qt::LeftButton);
    EXPECT_EQ(e.main()->editor().normal.count, 0);
    EXPECT_FALSE(e.main()->editor().pending);
    EXPECT_EQ(ui->ListView1->count(), 0);
    EXPECT_FALSE(ui->OK->isEnabled());
    EXPECT_GT(ui->lst1->count(), 0);  // the animations are offered
}
