// SPDX-License-Identifier: GPL-3.0-or-later
// The upgrade window, as an operator uses it, on the virtual crosses.

#include "i18n/messages.h"
#include "i18n/words.h"
#include "shell_fixture.h"
#include "sim/link_factory.h"
#include "sim/virtual_cross_store.h"
#include "support/zip_writer.h"
#include "ui/device_job.h"
#include "ui/upgrade_form.h"
#include "ui_upgrade_form.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

using namespace lc;

namespace {

// The parameter is the language name handed to the virtual home, so each test of this suite runs
// once per language.
class UpgradeWindow : public testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Languages, UpgradeWindow, testing::Values("FRANCAIS", "ENGLISH"));

}  // namespace

// Follows the three buttons in their order: btn1 reads the versions of the crosses, btn2 takes a
// package and btn3 loads it. The later buttons start disabled and become available as the steps
// before them end.
TEST_P(UpgradeWindow, VersionsPackageAndLoad) {
    const QString language = QString::fromLatin1(GetParam());
    test::VirtualHome demo({"LD010-0006", "GB210-0003"}, language);
    test::Shell s(demo.home);
    // The crosses of the process's virtual port run version 15.01.01.2 (an
    // earlier test may have upgraded them).
    processVirtualCross()->setVersion("LD010-0006", {0x15, 0x01, 0x01, 0x02});
    processVirtualCross()->setVersion("GB210-0003", {0x15, 0x01, 0x01, 0x02});
    // Shortens the pauses after firmware and animations to 10 ms. It is set before the first job
    // so that the load below already uses it.
    Timing quick;
    quick.afterFirmwareMs = quick.afterAnimationsMs = 10;
    s.main()->port().jobs().setTiming(quick);
    QByteArray image(3000, '\x33');
    // Bytes 4 to 7 of the image carry its version, 16 01 01 05. The window shows it as 160101, and
    // both crosses must report it after the load.
    image.replace(4, 4, QByteArray::fromHex("16010105"));
    test::writeZip(demo.home.file("p.cross"),
                   {{"bin/LD0.bin", image},
                    {"bin/GB0.bin", image},
                    {"AnimData/7/LD0/7.txtbin", QByteArray(2000, '\x07')},
                    {"AnimData/7/LD0/Config.ini", "[Country]\nENGLISH=Snow\nFRANCAIS=Neige\n"}});
    TfrmUpgrade* up = s.shell.upgradeWindow();
    Ui::TfrmUpgrade* ui = up->form();
    // The informer appends to this list by reference, which lets the test count the messages as
    // well as read them.
    QStringList said;
    up->setInformer([&](const QString& m) { said << m; });
    up->setPackageChooser([&](const QString&) { return demo.home.file("p.cross"); });
    // The spy's wait() succeeds only on a signal that arrives while it is waiting, so each
    // operation has to end from the event loop, after the click has returned.
    QSignalSpy ended(up, &TfrmUpgrade::operationEnded);

    up->show();
    ASSERT_EQ(ui->lv1->topLevelItemCount(), 2);
    EXPECT_FALSE(ui->btn2->isEnabled());
    EXPECT_FALSE(ui->btn3->isEnabled());
    test::shot(up, language + "-upgrade-1-before");

    QTest::mouseClick(ui->btn1, Qt::LeftButton);
    ASSERT_TRUE(ended.wait(20000));
    // The first three version bytes are written as hex digits, so 15 01 01 02 ends in 150101 and
    // the last byte is not shown.
    EXPECT_EQ(ui->lv1->topLevelItem(0)->text(1), "5.0.53 150101");  // the GB2 cross answers as GB0
    EXPECT_EQ(ui->lv1->topLevelItem(1)->text(1), "5.0.53 150101");
    EXPECT_TRUE(ui->btn2->isEnabled());

    QTest::mouseClick(ui->btn2, Qt::LeftButton);
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_EQ(ui->pb1->value(), 100);
    // Column 2 holds the version the package offers, beside the cross's own version in column 1.
    EXPECT_EQ(ui->lv1->topLevelItem(0)->text(2), "5.0.53 160101");
    EXPECT_TRUE(ui->btn3->isEnabled());

    // The flag limits the picture to the first progress value from 30 to 99; later values in that
    // range are ignored.
    bool during = false;
    QObject::connect(ui->pb1, &QProgressBar::valueChanged, up, [&](int v) {
        if (!during && v >= 30 && v < 100) {
            during = true;
            test::shot(up, language + "-upgrade-2-during");
        }
    });
    QTest::mouseClick(ui->btn3, Qt::LeftButton);
    EXPECT_FALSE(ui->btn1->isEnabled());  // nothing else while it loads
    ASSERT_TRUE(ended.wait(60000));
    EXPECT_EQ(ui->pb1->value(), 100);
    // Two crosses were loaded, but the operator gets a single message for the whole run.
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(said[0], newMsg(lc::word::UpgradeComplete));
    // This package carries only firmware and an animation, and the flag stays false after such a
    // load.
    EXPECT_FALSE(up->UpGradeRestar());
    test::shot(up, language + "-upgrade-3-after");
    for (const char* serial : {"LD010-0006", "GB210-0003"}) {
        const CrossState c = processVirtualCross()->state(serial);
        EXPECT_EQ(c.firmware, image) << serial;
        EXPECT_EQ(c.version, (std::array<uint8_t, 4>{0x16, 0x01, 0x01, 0x05})) << serial;
    }
    // Animation 7 was packed for LD0 only, so it is looked for on the LD0 cross alone.
    EXPECT_EQ(processVirtualCross()->state("LD010-0006").animations.at(7).size(), 2000);
    // What the crosses now hold is written for the operator and for the next run.
    QApplication::processEvents();
    QFile state(demo.home.file("virtual-cross/state.json"));
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    // The four version bytes are stored as one string of eight hex digits: 16 01 01 05 becomes
    // 16010105.
    EXPECT_TRUE(state.readAll().contains("\"version\": \"16010105\""));
    // A fresh object that shares nothing with the process's virtual cross, so the version it
    // reports can only come from the saved folder.
    VirtualCross nextRun({"LD010-0006"});
    ASSERT_TRUE(loadVirtualCross(nextRun, demo.home.file("virtual-cross")));
    EXPECT_EQ(nextRun.state("LD010-0006").version, (std::array<uint8_t, 4>{0x16, 0x01, 0x01, 0x05}));
    up->close();
}

// Program files come from a trusted key, or on the operator's explicit
// word: the question names the risk, Enter answers No, Yes lets it through
// and tells the updater so.
TEST(UpgradeWindowSigning, UnsignedProgramFilesWaitForAnExplicitYes) {
    test::VirtualHome demo({"LD010-0006"}, "FRANCAIS");
    test::Shell s(demo.home);
    // Kept apart from the zip because the same entries are used again below to build the signed
    // package.
    const test::Entries program{{"bin/LD0.bin", QByteArray(3000, '\x33')},
                                {"app/ledcross", "a program"},
                                {"Change.ini", "[System]\nWillUpdate=1\n"}};
    test::writeZip(demo.home.file("p.cross"), program);
    TfrmUpgrade* up = s.shell.upgradeWindow();
    Ui::TfrmUpgrade* ui = up->form();
    QStringList said;
    up->setInformer([&](const QString& m) { said << m; });
    up->setPackageChooser([&](const QString&) { return demo.home.file("p.cross"); });
    QSignalSpy ended(up, &TfrmUpgrade::operationEnded);
    up->show();

    // Lives outside the block because the pilot's handler fills it and the checks after the block
    // read it.
    QString asked;
    {
        // The real question, answered with Enter.
        test::Autopilot enter({{"UnsignedProgramQuestion", [&](QWidget* w) {
                                    asked = static_cast<QMessageBox*>(w)->text();
                                    test::shot(w, "upgrade-unsigned-question");
                                    QTest::keyClick(w, Qt::Key_Return);
                                }}});
        // The pilot has to exist before this call, since the question is answered from its
        // handler. Each round has its own block, so one round's pilot is gone before the next
        // answers.
        up->btn2Click();
        ASSERT_TRUE(ended.wait(20000));
        EXPECT_EQ(enter.seen, QStringList{"UnsignedProgramQuestion"});
    }
    EXPECT_EQ(asked, newMsg(lc::word::UpgradeUnsignedProgram).arg(newMsg(lc::word::Unsigned)));
    EXPECT_TRUE(asked.contains("n'importe quoi")) << asked.toStdString();
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].contains("unsigned")) << said[0].toStdString();
    // After a No the package is not taken: the field stays empty, nothing is unpacked under the
    // package's name and unsigned files remain disallowed.
    EXPECT_TRUE(ui->Edit1->text().isEmpty());
    EXPECT_FALSE(QFile::exists(demo.home.file("UpGrade/p")));
    EXPECT_FALSE(up->AllowUnsigned());

    {
        test::Autopilot yes({{"UnsignedProgramQuestion", [](QWidget* w) {
                                  static_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click();
                              }}});
        up->btn2Click();
        ASSERT_TRUE(ended.wait(20000));
        EXPECT_EQ(yes.seen.size(), 1);
    }
    EXPECT_EQ(ui->Edit1->text(), demo.home.file("p.cross"));
    EXPECT_TRUE(QFile::exists(demo.home.file("UpGrade/p/app/ledcross")));
    EXPECT_TRUE(up->AllowUnsigned());
    EXPECT_TRUE(
        ui->lblStatus->text().startsWith(newMsg(lc::word::UpgradeSignature).arg(newMsg(lc::word::Unsigned))))
        << ui->lblStatus->text().toStdString();

    // Signed by a key of the home's keys/: no question, and the updater is
    // not told to accept anything unsigned.
    signing::PublicKey key;
    QString error;
    // Writes release.pub and release.secret beside each other and fills in the key, whose id is
    // expected in the window's words below.
    ASSERT_TRUE(signing::generateKeyPair(demo.home.file("release"), &key, &error)) << error.toStdString();
    ASSERT_TRUE(QDir().mkpath(demo.home.file("keys")));
    // Only the public half goes into keys/; the secret half is used just to sign the package.
    ASSERT_TRUE(QFile::copy(demo.home.file("release.pub"), demo.home.file("keys/release.pub")));
    signing::Manifest manifest;
    // The manifest records the name, size and hash of each entry. It is built from the same list
    // as the zip, because any difference between the two would make the signature describe other
    // content.
    for (const auto& [name, content] : program)
        manifest.add(QString::fromUtf8(name), content.size(), signing::contentHash(content));
    test::Entries signedProgram = program;
    // The signature entry is added after the manifest is complete and is not listed in it, since
    // it is computed from that manifest.
    signedProgram.push_back(
        {"Signature.txt", signing::signatureEntry(
                              manifest, *signing::readSecretKey(demo.home.file("release.secret"), &error))});
    test::writeZip(demo.home.file("p.cross"), signedProgram);
    {
        // No question is expected. If one came up, Escape would dismiss it and the check on seen
        // would fail, instead of the test hanging on an open dialog.
        test::Autopilot none(
            {{"UnsignedProgramQuestion", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }}});
        up->btn2Click();
        ASSERT_TRUE(ended.wait(20000));
        EXPECT_TRUE(none.seen.isEmpty());
    }
    // The Yes of the previous round had set this to true, so the permission belongs to one package
    // and does not carry over to the next.
    EXPECT_FALSE(up->AllowUnsigned());
    EXPECT_EQ(up->signatureWords(), newMsg(lc::word::SignedTrusted).arg(key.id));
    EXPECT_TRUE(ui->lblStatus->text().contains(QStringLiteral("clé de confiance")))
        << ui->lblStatus->text().toStdString();
    test::shot(up, "upgrade-signed-package");
    up->close();
}

// Versions are read to be kept: when the history cannot keep them, nothing
// is asked of the crosses and the operator is told why.
TEST(UpgradeWindowHistory, NoVersionIsAskedThatTheHistoryCannotKeep) {
    test::VirtualHome demo({"LD010-0006"}, "ENGLISH");
    test::Shell s(demo.home);
    ASSERT_TRUE(QDir().mkpath(demo.home.file("history.db")));  // a folder in its place
    TfrmUpgrade* up = s.shell.upgradeWindow();
    QStringList said;
    up->setInformer([&](const QString& m) { said << m; });
    up->show();
    // The virtual cross is shared by the whole process and may have received bytes in earlier
    // tests, so the count is compared with this value and not with zero.
    const qint64 before = processVirtualCross()->bytesReceived();
    QTest::mouseClick(up->form()->btn1, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(s.main()->port().jobs().busy());
    EXPECT_EQ(processVirtualCross()->bytesReceived(), before);
    ASSERT_EQ(said.size(), 1);
    const QString refused = lc::words(lc::word::HistoryRefused);
    // The message has a placeholder for details, so only the fixed words before the first percent
    // sign are compared.
    EXPECT_TRUE(said[0].startsWith(refused.left(refused.indexOf(u'%')))) << said[0].toStdString();
    EXPECT_TRUE(up->form()->lv1->topLevelItem(0)->text(1).isEmpty());
    up->close();
}

// A package is unpacked while the window stays responsive: its progress
// shows, Escape or Stop ends it, nothing of it is left, and the window can
// take the package again afterwards.
TEST(UpgradeWindowUnpacking, ShowsItsProgressAndStopsOnRequest) {
    test::VirtualHome demo({"LD010-0006"}, "NEDERLANDS");
    test::Shell s(demo.home);
    // The buffer starts uninitialised and the loop below has to write every byte. Byte 1, for
    // example, is 7919 >> 3 = 989, of which the low eight bits, 221, are kept.
    QByteArray big(900 * 1024, Qt::Uninitialized);  // many pieces, stored as it is
    for (int i = 0; i < big.size(); ++i)
        big[i] = char((quint32(i) * 7919u) >> 3);
    test::writeZip(demo.home.file("p.cross"),
                   {{"bin/LD0.bin", QByteArray(3000, '\x33')}, {"AnimData/1/LD0/1.txtbin", big}});
    TfrmUpgrade* up = s.shell.upgradeWindow();
    Ui::TfrmUpgrade* ui = up->form();
    QStringList said;
    up->setInformer([&](const QString& m) { said << m; });
    QSignalSpy ended(up, &TfrmUpgrade::operationEnded);
    // The unpacking thread waits at its first progress until the window
    // has been used.
    QSemaphore reached, goOn;
    // The hook runs on the unpacking thread. Its first call reports through reached and then
    // blocks on goOn; exchange clears the flag, so later calls pass straight through. The lambda
    // is mutable because it changes its own copy of that flag.
    up->setUnpackHook([&, first = true](int) mutable {
        if (std::exchange(first, false)) {
            reached.release();
            goOn.acquire();
        }
    });
    up->show();

    // Two rounds stop the unpacking in the two ways an operator has: Escape on the window, and
    // Space on the focused Stop button.
    for (const auto stop : {Qt::Key_Escape, Qt::Key_Space}) {
        up->usePackage(demo.home.file("p.cross"));
        // Polling with tryAcquire keeps the event loop running; a blocking acquire on this thread
        // would freeze the window under test.
        ASSERT_TRUE(QTest::qWaitFor([&] { return reached.tryAcquire(); }, 20000));
        EXPECT_TRUE(up->busy());
        EXPECT_FALSE(ui->btn1->isEnabled());
        EXPECT_EQ(ui->lblStatus->text(), newMsg(lc::word::UpgradeUnpacking));
        // The ampersand that marks the shortcut letter may differ between button and message, so
        // it is removed from both sides.
        EXPECT_EQ(ui->btnCancel->text().remove(u'&'), newMsg(lc::word::UpgradeCancel).remove(u'&'));
        test::shot(up, "upgrade-unpacking");
        if (stop == Qt::Key_Escape) {
            QTest::keyClick(up, Qt::Key_Escape);
        } else {
            ui->btnCancel->setFocus();
            QTest::keyClick(ui->btnCancel, Qt::Key_Space);
        }
        EXPECT_TRUE(up->isVisible());  // it stays until the unpacking has stopped
        // Released only after the stop was requested. The other way round, the unpacking could
        // finish before the request reached it.
        goOn.release();
        ASSERT_TRUE(ended.wait(20000));
        EXPECT_FALSE(up->busy());
        ASSERT_FALSE(said.isEmpty());
        EXPECT_TRUE(said.last().contains("het uitpakken is gestopt")) << said.last().toStdString();
        EXPECT_TRUE(ui->Edit1->text().isEmpty());
        EXPECT_FALSE(QFile::exists(demo.home.file("UpGrade/p")));
        // Hidden entries are listed too, so a leftover temporary file or folder would also be
        // noticed.
        EXPECT_TRUE(QDir(demo.home.file("UpGrade"))
                        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                        .isEmpty());
        // The hook's flag is used up after one round, so a new hook is installed to hold the
        // thread again in the next.
        up->setUnpackHook([&, first = true](int) mutable {
            if (std::exchange(first, false)) {
                reached.release();
                goOn.acquire();
            }
        });
    }

    // Left to run, the same package is unpacked whole.
    up->setUnpackHook({});
    // With an empty hook nothing holds the thread, and the stops before this must not prevent the
    // same file from being taken.
    up->usePackage(demo.home.file("p.cross"));
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_EQ(ui->pb1->value(), 100);
    EXPECT_EQ(ui->Edit1->text(), demo.home.file("p.cross"));
    QFile unpacked(demo.home.file("UpGrade/p/AnimData/1/LD0/1.txtbin"));
    ASSERT_TRUE(unpacked.open(QIODevice::ReadOnly));
    // Compares the entire content, since a truncated file would still exist and open.
    EXPECT_EQ(unpacked.readAll(), big);
    up->close();
}
