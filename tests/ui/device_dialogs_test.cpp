// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/ports.h"
#include "i18n/messages.h"
#include "settings/ini_file.h"
#include "shell_fixture.h"
#include "sim/link_factory.h"
#include "support/temp_home.h"
#include "ui/app_shell.h"
#include "ui/device_job.h"
#include "ui/formerror.h"
#include "ui/main_window.h"
#include "ui/port_error.h"
#include "ui/setform.h"
#include "ui_formerror.h"
#include "ui_port_error.h"
#include "ui_setform.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QSpinBox>

using namespace lc;
using lc::test::TempHome;

namespace {

// The texts of an earlier test's language are gone before the windows are
// made: these homes hold partial language files.
struct FreshMessages {
    FreshMessages() { Messages::instance().clear(); }
};

struct Shell : FreshMessages, test::Shell {
    explicit Shell(const TempHome& home) : test::Shell(home, false) {}
    // Lets the job finish and its queued reports arrive.
    void settle() {
        main()->port().jobs().wait();
        QElapsedTimer t;
        t.start();
        while (main()->port().jobs().busy() && t.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        QApplication::processEvents();
    }
};

void virtualHome(const TempHome& home, const char* language = "ENGLISH") {
    home.write(
        "davavazo.ini",
        QByteArray("[system]\nportname=virtual\nHardSN=LD010-0006\n[Language]\nLanguage=") + language + "\n");
    home.write("Regedit/LD010-0006.ini", "[system]\nusing=0\n");
    home.write("language/ENGLISH.ini",
               "[Message]\nSending=Sending...\nSendingOk=Sent\nAnswerError=No answer\n");
}

}  // namespace

TEST(PortDialog, OkStoresTheSettingsAndSendsTheOutline) {
    TempHome home;
    virtualHome(home);
    Shell s(home);
    s.main()->show();
    Tsetform* dlg = s.shell.portDialog();
    dlg->show();
    EXPECT_EQ(dlg->form()->cbb1->currentText(), "LD010-0006");  // the only cross is preselected
    EXPECT_FALSE(dlg->form()->rgStyle->isVisible());
    EXPECT_EQ(dlg->form()->cbbPort->currentText(), "virtual");
    // The values 1 and -3 both differ from the 0 that readInteger falls back to below, so a
    // missing key cannot pass for a stored one.
    dlg->form()->rg1->setItemIndex(1);
    dlg->form()->SpinEdit1->setValue(-3);
    dlg->form()->Button1->click();
    EXPECT_FALSE(dlg->isVisible());
    Tformerror* comm = s.shell.communication();
    EXPECT_TRUE(comm->isVisible());
    // This has to be checked before settle(): until the reports are delivered, the window refuses
    // to close.
    EXPECT_FALSE(comm->closeAllowed());
    s.settle();
    EXPECT_EQ(comm->statusText(), "Sent");
    EXPECT_TRUE(comm->statusIsGreen());
    EXPECT_EQ(comm->form()->ProgressBar1->value(), 100);
    EXPECT_TRUE(comm->closeAllowed());
    // The value is read at the far end of the port, by serial, so it shows that index 1 of rg1 was
    // really sent and not merely stored.
    EXPECT_EQ(processVirtualCross()->state("LD010-0006").outline, 1);
    const IniFile ini(home.file("davavazo.ini"));
    EXPECT_EQ(ini.readInteger(u"system", u"Outline", 0), 1);
    EXPECT_EQ(ini.readInteger(u"system", u"regulateTem", 0), -3);
    EXPECT_EQ(ini.readString(u"system", u"HardSN", {}), "LD010-0006");
    // A close consumes the permission.
    comm->close();
    EXPECT_FALSE(comm->isVisible());
    EXPECT_FALSE(comm->closeAllowed());
}

TEST(PortDialog, TemperatureAndHiddenHardStyle) {
    TempHome home;
    virtualHome(home);
    Shell s(home);
    s.main()->show();
    Tsetform* dlg = s.shell.portDialog();
    dlg->show();
    dlg->form()->SpinEdit1->setValue(4);
    dlg->form()->Button2->click();
    EXPECT_TRUE(dlg->isVisible());  // the dialog stays open
    // The first command must be over before btn1 starts the next one, because only one device
    // operation runs at a time.
    s.settle();
    EXPECT_EQ(processVirtualCross()->state("LD010-0006").temperatureOffset, 4);
    s.shell.communication()->close();

    // rgStyle starts hidden, as the previous test checks; this button reveals it together with
    // btn1, which sends the choice.
    dlg->form()->rzbtbtn1->click();
    EXPECT_TRUE(dlg->form()->rgStyle->isVisible());
    EXPECT_TRUE(dlg->form()->btn1->isVisible());
    dlg->form()->rgStyle->setItemIndex(1);
    dlg->form()->btn1->click();
    s.settle();
    EXPECT_EQ(processVirtualCross()->state("LD010-0006").hardStyle, 1);
    EXPECT_EQ(IniFile(home.file("davavazo.ini")).readInteger(u"system", u"HardStyle", 0), 1);
}

TEST(PortDialog, AnUnansweredCommandShowsTheFailurePanelOfTheLanguage) {
    TempHome home;
    virtualHome(home);
    home.write("davavazo.ini", "[system]\nportname=virtual\n[Language]\nLanguage=ENGLISH\n");
    Shell s(home);
    s.main()->show();
    // A serial the virtual cross does not play: no answer.
    ASSERT_TRUE(s.main()->port().runCommand([](Protocol& p, const CancelToken&) {
        Timing fast;
        fast.answerMs = 50;
        Protocol quick(p.transport(), p.clock(), p.reporter(), fast);
        quick.SendCommand(QByteArray::fromHex("FF00") + "XX010-0001" + char(0xE0) + QByteArray(2, '\0'));
    }));
    EXPECT_FALSE(
        s.main()->port().runCommand([](Protocol&, const CancelToken&) {}));  // one operation at a time
    s.settle();
    Tformerror* comm = s.shell.communication();
    // The status says that no cross took it (its only cross), its row at which step.
    EXPECT_EQ(comm->statusText(), "No cross took the send: XX010-0001");
    EXPECT_FALSE(comm->statusIsGreen());
    EXPECT_EQ(comm->crossRows(), QStringList{"XX010-0001 — failed at outline: no answer"});
    EXPECT_TRUE(comm->form()->Panel1->isVisible());
    EXPECT_TRUE(comm->form()->pnl2->isVisible());
    EXPECT_FALSE(comm->form()->pnl1->isVisible());
    // The support line ends with the address the settings give.
    EXPECT_TRUE(comm->form()->lblHelp2_2->text().endsWith(
        "<a href=\"mailto:support@ledcross.example\">support@ledcross.example</a>"))
        << comm->form()->lblHelp2_2->text().toStdString();
}

TEST(PortDialog, APortThatCannotOpenShowsThePortErrorWindow) {
    TempHome home(true);  // with the shipped language files
    virtualHome(home, "FRANCAIS");
#ifdef Q_OS_WIN
    // Windows names its ports COMn: a number no port has here.
    const QString port = QStringLiteral("COM9");
    home.write("davavazo.ini", "[system]\ncommport=9\nHardSN=LD010-0006\n[Language]\nLanguage=FRANCAIS\n");
#else
    // A name no other test uses: a port is held machine-wide while it is tried,
    // and the test programs run side by side.
    const QString port = QStringLiteral("/dev/ledcross-window-missing");
    home.write("davavazo.ini",
               "[system]\nportname=/dev/"
               "ledcross-window-missing\nHardSN=LD010-0006\n[Language]\nLanguage=FRANCAIS\n");
#endif
    Shell s(home);
    s.main()->port().setManualMode(true);
    s.main()->show();
    ASSERT_TRUE(
        s.main()->port().runCommand([](Protocol& p, const CancelToken&) { p.SendCommand(QByteArray("x")); }));
    s.settle();
    TfrmPortErr* err = s.shell.portError();
    EXPECT_TRUE(err->isVisible());
    // A missing port is said as one, in the operator's language, with what
    // to do; no driver to blame.
    const QString said = err->form()->lblReason->text();
    EXPECT_TRUE(said.contains("Le port " + port + " n'existe pas")) << said.toStdString();
    EXPECT_TRUE(said.contains("Outils ▸ Port COM")) << said.toStdString();
    EXPECT_FALSE(err->form()->pnl1->isVisible());
    EXPECT_FALSE(s.shell.communication()->isVisible());
    test::shot(err, "port-missing-fr");
    // A cause the system does not name: the driver's help, with its link.
    err->showProblem({.cause = PortProblem::Cause::Other,
                      .port = "/dev/ttyUSB0",
                      .systemText = "Unknown error",
                      .group = {},
                      .holder = {}});
    EXPECT_TRUE(err->form()->pnl1->isVisible());
    EXPECT_FALSE(err->form()->pnl2->isVisible());
    EXPECT_TRUE(err->form()->lblReason->text().contains("Unknown error"));
    QStringList opened;
    s.main()->prompts().openDocument = [&](const QString& p) {
        opened << p;
        return true;
    };
    emit err->form()->lblLink1->linkActivated("faq");
    EXPECT_EQ(opened, QStringList{home.file("FAQ/FAQ_fr.pdf")});
}

// A long status line (what the transmitter said when it went away) is shown
// whole, on as many lines as it needs, and what is below it moves down; a
// short one takes the window back to its size.
TEST(CommunicationWindow, ALongStatusLineIsShownWhole) {
    TempHome home;
    virtualHome(home);
    Shell s(home);
    Tformerror* comm = s.shell.communication();
    comm->show();
    QLabel* line = comm->form()->Label1;
    const int barAt = comm->form()->ProgressBar1->y();
    const int oneLine = line->height();
    const QString lost =
        ports::lostText(QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0: "
                                       "Input/output error (the device was removed)"));
    comm->showStatus(lost, StatusColour::Red);
    EXPECT_EQ(line->text(), lost);
    EXPECT_GT(line->height(), oneLine);
    EXPECT_GE(line->height(), line->heightForWidth(line->width()));
    EXPECT_GT(comm->form()->ProgressBar1->y(), line->geometry().bottom());
    EXPECT_GT(comm->height(), comm->form()->btnStop->geometry().bottom());
    test::shot(comm, "communication-long-status");
    comm->showStatus(QStringLiteral("Sent"), StatusColour::Green);
    EXPECT_EQ(line->height(), oneLine);
    EXPECT_EQ(comm->form()->ProgressBar1->y(), barAt);
}
