// SPDX-License-Identifier: GPL-3.0-or-later
// An operator composes a program in the main window, saves it, opens it
// again and sends it to the virtual crosses of the demo home.

#include "i18n/messages.h"
#include "program/program_file.h"
#include "render/bmp_io.h"
#include "render/cross_style.h"
#include "render/rasterizer.h"
#include "settings/ini_file.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "shell_fixture.h"
#include "sim/link_factory.h"
#include "sim/virtual_cross.h"
#include "ui/animation_flash.h"
#include "ui/ask_open.h"
#include "ui/bright_forms.h"
#include "ui/device_job.h"
#include "ui/regedit_show.h"
#include "ui/time_form.h"
#include "ui/virtual_cross_form.h"
#include "ui_ask_open.h"
#include "ui_regedit_show.h"
#include "ui_virtual_cross_form.h"

#include <gtest/gtest.h>
#include <QListWidget>
#include <QTest>

using namespace lc;
using lc::test::Autopilot;
using lc::test::TempHome;

namespace {

// Pictures of the steps are named by language.
QString shotLanguage;
// The test body sets shotLanguage before the first call, so the step "01-start" becomes
// "ENGLISH-01-start" in one run and "FRANCAIS-01-start" in the other.
void shot(QWidget* w, const QString& name) {
    test::shot(w, shotLanguage + u'-' + name);
}

// Rows count from 0. The row must lie inside the list; when it does not, ASSERT_LT records the
// failure and returns from this helper only, so the calling test goes on without the click.
void clickRow(QListWidget* list, int row) {
    ASSERT_LT(row, list->count());
    // visualItemRect answers in viewport coordinates, so the click has to go to the viewport and
    // not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Row texts in display order, so that one comparison checks wording, order and count together.
QStringList captions(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

}  // namespace

class EditorJourney : public testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Languages, EditorJourney, testing::Values("FRANCAIS", "ENGLISH"));

// The steps build on each other: the list composed first is reordered, saved, emptied, loaded back
// from the file and sent, and the received records are compared with it. A step cannot be moved or
// dropped without changing what the later checks expect.
TEST_P(EditorJourney, ComposeSaveOpenAndSendToTheVirtualCrosses) {
    shotLanguage = QString::fromLatin1(GetParam());
    // The demo home: two LD crosses on the virtual port.
    test::VirtualHome demo({"LD010-0006", "LD010-0007"}, shotLanguage);
    // Declared after demo, so the shell is destroyed before the home it was given.
    test::Shell s(demo.home);
    Ttpform* main = s.main();
    Ui::Ttpform* ui = s.ui();
    QStringList questions;
    // The prompt handlers are set before the first click that could need an answer. They capture
    // locals of the test by reference.
    main->prompts().ask = [&](const QString& q) {
        questions << q;
        // Delete all: yes; send: yes; keep the program before replacing or sending: no.
        return q == msg(u"DeleteALL") || q == msg(u"Sendhint");
    };
    QStringList messages;
    main->prompts().inform = [&](const QString& m) { messages << m; };
    // Given without an extension on purpose: after saving, the test expects "journey.db" to exist
    // and a plain "journey" not to.
    const QString file = demo.home.file("Data1/HD/journey");
    main->prompts().chooseSaveFile = [&](const QString& folder) {
        EXPECT_TRUE(folder.endsWith("Data1/HD")) << folder.toStdString();
        return file;  // no extension typed
    };
    QString openedFrom;
    main->prompts().chooseOpenFile = [&](const QString& folder) {
        openedFrom = folder;
        return file + ".db";
    };
    // Pairs a window name with the action that answers it. The static_cast calls check nothing, so
    // a name must belong to the class its action casts to.
    Autopilot pilot({
        {"FRegeditShow",
         [](QWidget* w) {
             // Both crosses.
             auto* sel = static_cast<TFRegeditShow*>(w);
             // Toggled only when not yet ticked, because toggling a ticked entry would leave the
             // second cross out of the send.
             if (sel->form()->CheckListBox1->item(1)->checkState() != Qt::Checked)
                 sel->toggleEntry(1);
             sel->ok();
         }},
        {"frmAnimationFlash",
         [](QWidget* w) {
             auto* chooser = static_cast<TfrmAnimationFlash*>(w);
             EXPECT_EQ(chooser->choice().size(), 32);  // the LD catalogue
             shot(w, "chooser");
             // Entries are numbered from 1 here: entry 7 is the animation found below at index 6
             // of names() and numbers().
             chooser->checkEntry(7, true);
             chooser->ok();
         }},
        {"frmAskOpen",
         [](QWidget* w) {
             shot(w, "ask-open");
             static_cast<TfrmAskOpen*>(w)->form()->Button1->click();
         }},
        {"frmNewBright", [](QWidget* w) { static_cast<TfrmNewBright*>(w)->confirm(); }},
        {"timeForm", [](QWidget* w) { static_cast<TtimeForm*>(w)->Valider(); }},
    });
    shot(main, "01-start");
    EXPECT_FALSE(ui->btn5->isEnabled());
    EXPECT_FALSE(ui->OK->isEnabled());

    // START: the crosses are chosen, a text item waits for its text.
    QTest::mouseClick(ui->btn11, Qt::LeftButton);
    EXPECT_EQ(main->editor().crossFamily, 2);
    EXPECT_EQ(main->catalogue().size(), 32);
    EXPECT_TRUE(ui->btn5->isEnabled());
    EXPECT_TRUE(ui->OK->isEnabled());
    EXPECT_TRUE(ui->Memo2->isVisible());
    QTest::keyClicks(ui->Memo2, "Pharmacie");
    // Row 2 is stored as effect 3, since the list counts from 0 and inmodeint from 1.
    clickRow(ui->lst2, 2);  // effect 3: scroll to the left
    shot(main, "02-text");
    QTest::mouseClick(ui->OK, Qt::LeftButton);
    EXPECT_FALSE(ui->OK->isEnabled());
    // A copy, not a reference: the item is later moved, deleted from the list and loaded again,
    // while this one stays as composed for the picture comparison at the end.
    const ProgramItem text = main->editor().normal.items[0];
    EXPECT_EQ(text.datastring, "Pharmacie");
    EXPECT_EQ(text.inmodeint, 3);

    // The time, with the fourth effect.
    QTest::mouseClick(ui->btn2, Qt::LeftButton);
    clickRow(ui->lst2, 3);
    shot(main, "03-time");
    QTest::mouseClick(ui->OK, Qt::LeftButton);

    // The date, still.
    QTest::mouseClick(ui->btn3, Qt::LeftButton);
    EXPECT_FALSE(ui->stoptb->isEnabled());  // a moving date does not rest
    QTest::mouseClick(ui->rg1->button(0), Qt::LeftButton);
    EXPECT_TRUE(ui->stoptb->isEnabled());
    EXPECT_FALSE(ui->inTb->isEnabled());
    shot(main, "04-date");
    QTest::mouseClick(ui->OK, Qt::LeftButton);

    // An animation from the chooser.
    QTest::mouseClick(ui->btn1, Qt::LeftButton);
    shot(main, "05-animation");
    // The animation is in the list without a click on OK: confirming the chooser is enough to make
    // it the fourth item.
    ASSERT_EQ(main->editor().normal.count, 4);
    const QString animation = main->catalogue().names()[6];
    EXPECT_EQ(captions(ui->listview2), (QStringList{"1:Texte.0", "2:" + main->kindName(kind::Heure),
                                                    "3:" + main->kindName(kind::Date), "4:" + animation}));

    // Item 2 up, item 3 unticked, item 1 deleted.
    clickRow(ui->listview2, 1);
    // Text, time, date, animation becomes time, text, date, animation. The numbers in the captions
    // follow the new positions and the selection stays with the moved item.
    QTest::mouseClick(ui->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(captions(ui->listview2)[0], "1:" + main->kindName(kind::Heure));
    EXPECT_EQ(captions(ui->listview2)[1], "2:Texte.0");
    EXPECT_EQ(ui->listview2->currentRow(), 0);
    clickRow(ui->listview2, 2);
    // Space acts on the current row, which the click before it has set. Both the tick in the list
    // and the item's included flag must change.
    QTest::keyClick(ui->listview2, Qt::Key_Space);
    EXPECT_EQ(ui->listview2->item(2)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(main->editor().normal.items[2].included);
    clickRow(ui->listview2, 0);
    QTest::mouseClick(ui->Button3, Qt::LeftButton);
    EXPECT_EQ(captions(ui->listview2),
              (QStringList{"1:Texte.0", "2:" + main->kindName(kind::Date), "3:" + animation}));
    shot(main, "06-edited");

    // Saved, then all deleted.
    QTest::mouseClick(ui->btn15, Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(file + ".db"));
    EXPECT_FALSE(QFile::exists(file));
    // Saying where, in the chosen language.
    ASSERT_EQ(messages.size(), 1);
    // takeFirst empties the list again, so the check after the send sees only messages that came
    // later.
    EXPECT_EQ(messages.takeFirst(),
              newMsg(lc::word::ProgramSaved).arg(QDir::toNativeSeparators(file + ".db")));
    std::vector<program_file::Record> records;
    QString error;
    ASSERT_TRUE(program_file::readRecords(file + ".db", &records, &error)) << error.toStdString();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[1].time, "1");  // the unticked date, stored as not played
    // With the list emptied first, the rows checked after opening can only have come from the
    // file.
    QTest::mouseClick(ui->BitBtn3, Qt::LeftButton);
    EXPECT_EQ(ui->listview2->count(), 0);
    EXPECT_EQ(main->editor().normal.count, 0);

    // Guide: the normal program from the file.
    QTest::mouseClick(ui->btn13, Qt::LeftButton);
    EXPECT_TRUE(openedFrom.endsWith("Data1/HD")) << openedFrom.toStdString();
    EXPECT_EQ(captions(ui->listview2),
              (QStringList{"1:Texte.0", "2:" + main->kindName(kind::Date), "3:" + animation}));
    EXPECT_EQ(ui->listview2->item(1)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(ui->button6->isEnabled());
    EXPECT_FALSE(ui->cxButton5->isEnabled());
    shot(main, "07-opened");

    // Sent to both crosses.
    QTest::mouseClick(ui->button6, Qt::LeftButton);
    // Events must keep running for the send to progress and its windows to close. The loop is
    // bounded: 400 rounds of up to 20 ms, about 8 seconds at most.
    for (int i = 0; i < 400 && (main->sendRunning() || QApplication::activeModalWidget()); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Waiting for the job comes first, then one more pass over the events, so that reports queued
    // at its very end are delivered before the checks.
    main->port().jobs().wait();
    QApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

    // This local must outlive firsts, which holds pointers into its records. The loop binds by
    // reference for the same reason.
    const CrossState cross = processVirtualCross()->state("LD010-0006");
    std::vector<const ReceivedRecord*> firsts;
    // Takes the first record of an item and passes over empty items and those starting with kind
    // 0xF7, which leaves one record for each of the three program items.
    for (const auto& [number, records] : cross.items)
        if (!records.empty() && records.front().kind != 0xF7)
            firsts.push_back(&records.front());
    ASSERT_EQ(firsts.size(), 3u);
    // A text picture, the date (unticked: time flag 1, still effect), the animation.
    EXPECT_GE(firsts[0]->kind, 0xF5);
    EXPECT_EQ(firsts[0]->inEffect, 0xFF);  // effect 3 of a picture: scroll to the left
    EXPECT_EQ(firsts[0]->timeFlag, 0);
    EXPECT_EQ(firsts[1]->kind, 0xF2);
    EXPECT_EQ(firsts[1]->inEffect, 1);
    EXPECT_EQ(firsts[1]->timeFlag, 1);
    // Only the top bit is tested; the lower bits of the speed may hold anything.
    EXPECT_EQ(firsts[1]->speed & 0x80, 0x80);  // static
    EXPECT_EQ(firsts[2]->kind, main->catalogue().numbers()[6]);
    EXPECT_EQ(firsts[2]->timeFlag, 0);
    // The text's picture is the rendering of "Pharmacie" for the cross's style.
    const QImage sent = toImage(processVirtualCross()->pictures().at("LD010-0006_item1.png"));
    ProgramItem drawn = text;
    // The bitmaps are indexed by the style's position in RenderStyles(), so "LD0" must be in that
    // list: indexOf gives -1 for a missing name, which size_t would turn into a huge index.
    const QImage expected = renderItemText(drawn, false).bitmaps[size_t(RenderStyles().indexOf("LD0"))];
    // The sent picture may be wider than the rendering; columns beyond the expected width are not
    // compared.
    ASSERT_GE(sent.width(), expected.width());
    int lit = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            // A rendered pixel counts as lit from red 160 up, so 159 is dark, while in the
            // received picture any green above 0 is lit.
            const bool on = qRed(expected.pixel(x, y)) >= 160;
            lit += on;
            ASSERT_EQ(on, qGreen(sent.pixel(x, y)) > 0) << x << "," << y;
        }
    // Two blank pictures would agree at every pixel, so a minimum of lit ones is required.
    EXPECT_GT(lit, 40);
    EXPECT_EQ(processVirtualCross()->state("LD010-0007").items.size(), cross.items.size());

    // Tools > Virtual crosses: the program as the crosses hold it, played.
    ASSERT_TRUE(ui->VirtualCross1->isVisible());
    ui->VirtualCross1->trigger();
    TfrmVirtualCross* crosses = s.shell.virtualCrossWindow();
    ASSERT_TRUE(crosses->isVisible());
    QListWidget* received = crosses->form()->lstProgram;
    ASSERT_EQ(received->count(), 3);
    EXPECT_EQ(received->item(0)->text(), "1: " + newMsg(lc::word::VirtualText));
    EXPECT_EQ(received->item(1)->text(),
              "2: " + newMsg(lc::word::VirtualDate) + " (" + newMsg(lc::word::VirtualNotPlayed) + ")");
    QTest::mouseClick(crosses->form()->btnPlay, Qt::LeftButton);
    const CrossPreview& simulated = crosses->cross();
    // Playing takes time, so the preview is polled while events run. It passes at the first moment
    // when at least 20 LEDs are lit in rows 16 to 31, and fails after 5 seconds without one.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            int on = 0;
            for (int r = 16; r < 32; ++r)
                for (int c = 0; c < CrossPreview::kGrid; ++c)
                    on += simulated.isLedLit(r, c);
            return on >= 20;
        },
        5000));
    shot(crosses, "08-virtual-crosses");
    crosses->close();
}
