// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/messages.h"
#include "i18n/words.h"
#include "shell_fixture.h"
#include "support/temp_home.h"
#include "ui/animation_flash.h"
#include "ui/app_shell.h"
#include "ui/main_window.h"
#include "ui/mnemonics.h"
#include "ui_animation_flash.h"
#include "ui_tpform.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace lc;
using lc::test::TempHome;

namespace {

struct Shell : test::Shell {
    using test::Shell::Shell;
    TfrmAnimationFlash* chooser() const { return shell.animationChooser(); }
};

// A normal program of `count` items as if read from a program file, each
// changed by `change` first: the list and its pane work.
void fillNormal(Ttpform* main, int count, int kindCode,
                const std::function<void(ProgramTable&)>& change = {}) {
    program_file::Content content;
    ProgramTable& t = content.table;
    for (int i = 0; i < count; ++i) {
        ProgramItem it;
        it.nameint = uint8_t(kindCode);
        it.inmodeint = 3;
        it.inspeed = 1;
        it.stoptime = 1;
        it.caption = QStringLiteral("%1:Heure").arg(i + 1);
        t.items[size_t(i)] = it;
    }
    t.count = count;
    content.entries = count;
    if (change)
        change(t);
    main->document().restore(content, ProgramKind::Normal);
    main->programOpened(ProgramKind::Normal);
}

}  // namespace

TEST(AnimationChooser, OpensFromTheKindButtonKeepsItsLimitAndFillsTheFreeSlots) {
    TempHome home(true);
    Shell s(home);
    s.main()->buildCatalogue(2, false);  // LD crosses: 32 animations
    fillNormal(s.main(), 40, kind::Heure);
    QSignalSpy clicked(s.ui()->btn1, &QPushButton::clicked);
    QStringList messages;
    s.chooser()->setMessageShower([&](const QString& m) { messages << m; });
    bool opened = false;
    s.chooser()->setModalRunner([&] {
        opened = true;
        Ui::TfrmAnimationFlash* f = s.chooser()->form();
        EXPECT_EQ(f->lv1->count(), 32);
        EXPECT_EQ(f->pnl5->caption(), s.ui()->lbl8->text());
        // The first entry is shown: its controls are on, its movie plays.
        EXPECT_EQ(s.chooser()->currentEntry(), 1);
        EXPECT_TRUE(f->btnOk->isEnabled());
        EXPECT_GT(f->shckwvflsh1->GetTotalFrames(), 1);
        for (int p = 1; p <= 15; ++p)
            EXPECT_TRUE(s.chooser()->checkEntry(p, true)) << p;
        EXPECT_FALSE(s.chooser()->checkEntry(16, true));  // the 16th is refused
        EXPECT_EQ(f->lv1->item(15)->checkState(), Qt::Unchecked);
        EXPECT_EQ(f->lv1->item(20)->foreground().color(), QColor(128, 128, 128));
        // A static entry: the speed bar is off.
        f->rg1->setItemIndex(0);
        EXPECT_FALSE(f->trckbrSpeed->isEnabled());
        f->btnOk->click();
    });

    QTest::mouseClick(s.ui()->btn1, Qt::LeftButton);
    EXPECT_TRUE(opened);
    EXPECT_EQ(clicked.count(), 0);  // the press never reached the button
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], s.ui()->lbl9->text());
    // 40 other items leave room for four animations: the eleven others are said.
    const QStringList names = s.main()->catalogue().names();
    EXPECT_EQ(messages[1], lc::words(lc::word::AnimationsLeftOut).arg(11).arg(names.mid(4, 11).join(", ")));

    const ProgramTable& t = s.main()->editor().table(ProgramKind::Normal);
    EXPECT_EQ(t.count, 44);
    EXPECT_EQ(t.items[40].nameint, 1);
    EXPECT_EQ(t.items[43].nameint, 4);
    EXPECT_EQ(t.items[40].GBHDarray, s.main()->editor().crossFamily);
    EXPECT_EQ(s.ui()->listview2->count(), 44);
    EXPECT_EQ(s.ui()->listview2->currentRow(), 43);  // the last one is shown
    EXPECT_EQ(s.main()->previewPlayer().current(), 43);
    EXPECT_TRUE(s.ui()->Pnll2->isHidden());  // an animation plays in the animation view
}

TEST(MainWindowPreview, ListClicksShowTheItemAndTheProgramPreviewMovesOn) {
    TempHome home(true);
    Shell s(home);
    fillNormal(s.main(), 3, kind::Heure, [](ProgramTable& t) {
        t.items[0].stoptime = 0;  // no hold: the test moves on quickly
        t.items[1].nameint = 1;   // an animation between two times
    });

    QListWidget* list = s.ui()->listview2;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    EXPECT_FALSE(s.ui()->Pnll2->isHidden());
    EXPECT_TRUE(s.main()->findChild<QTimer*>("tmrtimeDraw")->isActive());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_TRUE(s.ui()->Pnll2->isHidden());
    EXPECT_TRUE(s.main()->findChild<QTimer*>("Anim_tmr")->isActive());
    EXPECT_FALSE(s.main()->findChild<QTimer*>("tmrtimeDraw")->isActive());

    s.ui()->button16->click();
    EXPECT_TRUE(s.main()->previewPlayer().autoplay());
    EXPECT_TRUE(s.ui()->Area_B->isHidden());
    EXPECT_EQ(withoutMnemonic(s.ui()->button16->text()), msg(u"StopPreview"));
    EXPECT_EQ(list->currentRow(), 0);
    // The time scrolls in, holds 2 s, leaves; then the animation follows.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->currentRow() == 1; }, 8000));
    s.ui()->button16->click();
    EXPECT_FALSE(s.main()->previewPlayer().autoplay());
    EXPECT_FALSE(s.ui()->Area_B->isHidden());
    // The editor shows again the item it was editing.
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(s.main()->previewPlayer().current(), 1);
    // Stopped while another item plays: the list and the editor name one item,
    // and the list's buttons act on it.
    s.ui()->button16->click();
    s.main()->previewPlayer().showItem(2);  // what the play's timer does
    EXPECT_EQ(list->currentRow(), 2);
    s.ui()->button16->click();
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(s.ui()->ListView1->currentRow(), 1);
    EXPECT_EQ(s.main()->editor().currentItem, 1);
    QTest::mouseClick(s.ui()->Button3, Qt::LeftButton);  // delete
    const ProgramTable& t = s.main()->editor().table(ProgramKind::Normal);
    ASSERT_EQ(t.count, 2);
    EXPECT_EQ(t.items[0].nameint, kind::Heure);
    EXPECT_EQ(t.items[1].nameint, kind::Heure);
}

// By keyboard: a temperature with its default effect (a movie of one frame)
// and its shortest pause, then a text; the program preview holds the
// temperature for its pause and goes on to the text.
TEST(MainWindowPreview, TheProgramPreviewMovesOnAfterAOneFrameMovie) {
    for (const char* language : {"FRANCAIS", "NEDERLANDS"}) {
        SCOPED_TRACE(language);
        test::VirtualHome demo({"LD010-0006"}, QString::fromLatin1(language));
        Shell s(demo.home);
        Ui::Ttpform* ui = s.ui();
        QApplication::setActiveWindow(s.main());
        test::pressAltLetter(s.main(), ui->btn11->text());  // START
        test::pressAltLetter(s.main(), ui->btn4->text());   // temperature
        ui->stoptb->setFocus();
        QTest::keyClick(ui->stoptb, Qt::Key_Home);  // the shortest pause
        test::pressAltLetter(s.main(), ui->OK->text());
        test::pressAltLetter(s.main(), ui->btn5->text());  // text
        QTest::keyClicks(ui->Memo2, "OUVERT");
        test::pressAltLetter(s.main(), ui->OK->text());
        const ProgramTable& t = s.main()->editor().table(ProgramKind::Normal);
        ASSERT_EQ(t.count, 2);
        ASSERT_EQ(t.items[0].nameint, kind::Temperature);
        ASSERT_EQ(t.items[0].stoptime, 1);

        test::pressAltLetter(s.main(), ui->button16->text());
        ASSERT_TRUE(s.main()->previewPlayer().autoplay());
        QListWidget* list = ui->listview2;
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_EQ(s.main()->previewPlayer().stepper().frames(), 1);
        // Held 2 s, then the text.
        EXPECT_TRUE(QTest::qWaitFor([&] { return list->currentRow() == 1; }, 6000));
        test::shot(s.main(), QString::fromLatin1(language) + "-preview-after-temperature");
        ui->button16->setFocus();
        QTest::keyClick(ui->button16, Qt::Key_Space);
        EXPECT_FALSE(s.main()->previewPlayer().autoplay());
    }
}

// The previews wait while nobody sees them (the window minimised, hidden or
// under a modal dialog) and go on where they were once it is seen again.
TEST(MainWindowPreview, PreviewsWaitWhileNobodySeesThem) {
    TempHome home(true);
    Shell s(home);
    fillNormal(s.main(), 1, kind::Heure);
    QListWidget* list = s.ui()->listview2;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    ASSERT_TRUE(s.main()->findChild<QTimer*>("tmrtimeDraw")->isActive());

    s.main()->setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    EXPECT_TRUE(s.main()->previewsPaused());
    EXPECT_FALSE(s.main()->findChild<QTimer*>("tmrtimeDraw")->isActive());
    s.main()->setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
    EXPECT_FALSE(s.main()->previewsPaused());
    EXPECT_TRUE(s.main()->findChild<QTimer*>("tmrtimeDraw")->isActive());

    QDialog modal(s.main());
    modal.setModal(true);
    bool pausedUnder = false;
    QTimer::singleShot(0, &modal, [&] {
        pausedUnder = s.main()->previewsPaused() && !s.main()->findChild<QTimer*>("tmrtimeDraw")->isActive();
        modal.reject();
    });
    modal.exec();
    QApplication::processEvents();
    EXPECT_TRUE(pausedUnder);
    EXPECT_TRUE(s.main()->findChild<QTimer*>("tmrtimeDraw")->isActive());

    s.main()->hide();
    EXPECT_FALSE(s.main()->findChild<QTimer*>("tmrtimeDraw")->isActive());
    s.main()->show();
    EXPECT_TRUE(s.main()->findChild<QTimer*>("tmrtimeDraw")->isActive());
}
