// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/setform.h"

#include "device/commands.h"
#include "device/device_list.h"
#include "device/ports.h"
#include "i18n/messages.h"
#include "i18n/words.h"
#include "settings/settings_keys.h"
#include "ui/dialog_keys.h"
#include "ui/language_panels.h"
#include "ui/port_controller.h"
#include "ui/window_registry.h"
#include "ui_setform.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>
#include <algorithm>

namespace lc {

// Edits the port choice and the settings of one cross, and sends those settings on request. The
// constructor wires the widgets, and showEvent() refills most of them from the settings, the port
// controller and the system's port list. Each of the three send buttons writes its values first,
// then passes a command to the port controller, unless no cross is chosen. storePort() serves OK
// and the temperature button; ports_, gathered at showing, is what showPortDetails() looks names
// up in.
Tsetform::Tsetform(PortController& port, const DataHome& home, QWidget* parent)
    : QDialog(parent), port_(port), home_(home), ui_(std::make_unique<Ui::Tsetform>()) {
    ui_->setupUi(this);
    setDialogKeys(this, ui_->Button1);
    WindowRegistry::add(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    connect(ui_->Button1, &QPushButton::clicked, this, &Tsetform::ok);
    connect(ui_->Button2, &QPushButton::clicked, this, &Tsetform::temperature);
    connect(ui_->btn1, &QPushButton::clicked, this, &Tsetform::hardStyleOk);
    // The style group and its own button appear and disappear together; showEvent() hides both
    // again at the next showing.
    connect(ui_->rzbtbtn1, &QPushButton::clicked, this, [this] {
        ui_->rgStyle->setVisible(!ui_->rgStyle->isVisible());
        ui_->btn1->setVisible(ui_->rgStyle->isVisible());
    });
    // A device path can be typed (a port the system does not list, a
    // pseudo-terminal); the choice is kept only by OK.
    ui_->cbbPort->setEditable(true);
    // Text typed and entered stays in the edit field without becoming a list entry.
    ui_->cbbPort->setInsertPolicy(QComboBox::NoInsert);
    // What the virtual crosses hold, while the port is the virtual one.
    connect(ui_->cbbPort, &QComboBox::currentTextChanged, this, [this](const QString& port) {
        ui_->btnVirtualCross->setVisible(port == ports::kVirtual);
        showPortDetails();
    });
    connect(ui_->btnVirtualCross, &QPushButton::clicked, this, &Tsetform::virtualCrossesRequested);
    // Entry 0 stands for COM1, so clicking entry 2 puts COM3 in the port field, whose change
    // signal then refreshes the details.
    connect(ui_->rdcom, &RadioGroup::itemClicked, this,
            [this](int i) { ui_->cbbPort->setCurrentText(QStringLiteral("COM%1").arg(i + 1)); });
    // The settings the dialog reads when it is made.
    const IniFile ini = home_.settings().open();
    readKey(ini, keys::length);
#ifndef Q_OS_WIN
    // COMn numbering belongs to Windows; other systems name their ports, and
    // its place says what the system knows of the one chosen.
    ui_->rdcom->setEnabled(false);
    ui_->rdcom->hide();
    ui_->lblPortDetails->show();
#endif
}

Tsetform::~Tsetform() = default;

// Reloading at each showing drops port, outline and style choices that were left without being
// stored. SpinEdit1 is not reloaded and keeps its value.
void Tsetform::showEvent(QShowEvent* event) {
    widenLabelColumn(this, {ui_->Label1});
    ui_->rgStyle->hide();
    ui_->btn1->hide();
    const IniFile ini = home_.settings().open();
    // Port numbers start at 1 and entries at 0: port 3 selects entry 2. storePort() does the
    // reverse.
    ui_->rdcom->setItemIndex(port_.number() - 1);
    ui_->rg1->setItemIndex(readKey(ini, keys::Outline));
    ui_->rgStyle->setItemIndex(readKey(ini, keys::HardStyle));
    ui_->CheckBox1->setChecked(port_.manualMode());

    // The ports this system has (the transmitter's first), and the virtual cross.
    ports_ = ports::systemPorts();
    // Transmitters move to the front and both groups keep their system order, so the front entry
    // alone tells whether there is a transmitter.
    std::stable_partition(ports_.begin(), ports_.end(), ports::isTransmitter);
    // Clearing and filling would emit currentTextChanged with passing values. As the signals stay
    // blocked to the end of the method, the button and the details are updated by hand below.
    const QSignalBlocker quiet(ui_->cbbPort);
    ui_->cbbPort->clear();
    for (const ports::Candidate& c : ports_)
        ui_->cbbPort->addItem(c.portName);
    ui_->cbbPort->addItem(ports::kVirtual.toString());
    const QString named = ini.readString(keys::portname.section, keys::portname.key, QString());
#ifdef Q_OS_WIN
    // The stored name wins; without one, the number gives it, 4 becoming COM4.
    ui_->cbbPort->setCurrentText(named.isEmpty() ? QStringLiteral("COM%1").arg(port_.number()) : named);
#else
    // Nothing chosen yet: the transmitter, when there is one; else nothing,
    // for the operator to choose (never a port taken silently).
    const QString shown = !named.isEmpty()                                          ? named
                          : !ports_.empty() && ports::isTransmitter(ports_.front()) ? ports_.front().portName
                                                                                    : QString();
    if (!shown.isEmpty() && ui_->cbbPort->findText(shown) < 0)
        ui_->cbbPort->addItem(shown);  // named, not plugged in now
    // Filling an empty combo box selects its first entry by itself. With `shown` empty, findText()
    // gives -1, which clears that selection.
    ui_->cbbPort->setCurrentIndex(ui_->cbbPort->findText(shown));
#endif
    ui_->btnVirtualCross->setVisible(ui_->cbbPort->currentText() == ports::kVirtual);
    showPortDetails();

    // The crosses of the device list by file name.
    ui_->cbb1->clear();
    // The last four characters are cut off, and what remains is the text compared with the stored
    // HardSN and sent as the serial.
    for (const QString& f : DeviceList(home_.root()).fileNames())
        ui_->cbb1->addItem(f.chopped(4));
    if (ui_->cbb1->count() > 0) {
        const QString sn =
            ini.readString(keys::HardSN.section, keys::HardSN.key, keys::HardSN.def.toString());
        // A stored serial that is no longer listed gives -1, so nothing is selected; the buttons
        // then store their settings without sending. A single listed cross is selected whatever
        // was stored.
        ui_->cbb1->setCurrentIndex(ui_->cbb1->findText(sn));
        if (ui_->cbb1->count() == 1)
            ui_->cbb1->setCurrentIndex(0);
    }
    QDialog::showEvent(event);
}

// Three outcomes: the virtual port has a fixed text, a port found in ports_ gets its details line
// by line, and any other name is shown as an existing device path, as not here, or as none chosen.
void Tsetform::showPortDetails() {
    const QString name = ui_->cbbPort->currentText();
    QString text;
    if (name == ports::kVirtual) {
        text = words(word::PortVirtual);
    } else {
        const auto c = std::find_if(ports_.begin(), ports_.end(),
                                    [&](const ports::Candidate& p) { return p.portName == name; });
        if (c == ports_.end()) {
            // A device the system does not list as a serial port (a
            // pseudo-terminal) is there all the same.
            const bool device = QFileInfo(name).isAbsolute() && QFileInfo::exists(name);
            text = name.isEmpty() ? words(word::PortNoneChosen)
                   : device       ? QDir::toNativeSeparators(name)
                                  : words(word::PortNotHere).arg(name);
        } else {
            QStringList lines{c->systemLocation};
            // Both ids are written as four hexadecimal digits padded with zeros: vendor 4660 and
            // product 171 give "USB 1234:00ab".
            if (c->hasVendor)
                lines << QStringLiteral("USB %1:%2")
                             .arg(c->vendorId, 4, 16, QLatin1Char('0'))
                             .arg(c->productId, 4, 16, QLatin1Char('0'));
            // Empty fields are skipped, so the text has no blank lines.
            for (const QString& s : {c->manufacturer, c->description, c->serialNumber})
                if (!s.isEmpty())
                    lines << s;
            if (!c->driver.isEmpty())
                lines << c->driver;
            if (ports::isTransmitter(*c))
                lines << words(word::PortIsTransmitter);
            text = lines.join(u'\n');
        }
    }
    ui_->lblPortDetails->setText(text);
    ui_->cbbPort->setToolTip(text);
}

// The COM number is stored only where the radio group is enabled and has an entry selected;
// elsewhere the port name alone is written.
void Tsetform::storePort() {
    const Settings settings = home_.settings();
    if (ui_->rdcom->isEnabled() && ui_->rdcom->itemIndex() >= 0) {
        port_.setNumber(ui_->rdcom->itemIndex() + 1);
        settings.writePortSetting(keys::commport, port_.number());
    }
    const QString port = ui_->cbbPort->currentText().trimmed();
    // An empty field leaves the stored name as it was instead of erasing it.
    if (!port.isEmpty())
        settings.writePortSetting(keys::portname, port);
    // Called last, once the number and the name are both in the settings.
    port_.storedPort();
}

void Tsetform::ok() {
    // Manual mode, like every choice of the dialog, takes effect by OK only.
    port_.setManualMode(ui_->CheckBox1->isChecked());
    storePort();
    const Settings settings = home_.settings();
    // A group with nothing selected has index -1, which is stored and sent as 0.
    const int outline = qMax(0, ui_->rg1->itemIndex());
    const QString sn = ui_->cbb1->currentText();
    settings.writePortSetting(keys::Outline, outline);
    settings.writePortSetting(keys::regulateTem, ui_->SpinEdit1->value());
    settings.writePortSetting(keys::HardSN, sn);
    // The dialog closes whether or not a cross is chosen; only the command below depends on the
    // serial.
    close();
    if (sn.isEmpty())
        return;
    // The serial and outline are captured by value, so the job does not read the dialog's widgets.
    port_.runCommand(
        [sn, outline](Protocol& p, const CancelToken&) { commands::sendOutline(p, sn.toLatin1(), outline); });
}

// Leaves the dialog open and does not apply the manual mode box. The outline and hardware style
// are stored as well, but only the offset is sent.
void Tsetform::temperature() {
    storePort();
    const Settings settings = home_.settings();
    const int offset = ui_->SpinEdit1->value();
    const QString sn = ui_->cbb1->currentText();
    settings.writePortSetting(keys::Outline, qMax(0, ui_->rg1->itemIndex()));
    settings.writePortSetting(keys::regulateTem, offset);
    settings.writePortSetting(keys::HardStyle, qMax(0, ui_->rgStyle->itemIndex()));
    settings.writePortSetting(keys::HardSN, sn);
    if (sn.isEmpty())
        return;
    port_.runCommand([sn, offset](Protocol& p, const CancelToken&) {
        commands::sendTemperatureOffset(p, sn.toLatin1(), offset);
    });
}

// Does not call storePort(), so a port picked in the dialog but not yet stored stays unstored;
// only the style and the serial are written.
void Tsetform::hardStyleOk() {
    const Settings settings = home_.settings();
    const int style = qMax(0, ui_->rgStyle->itemIndex());
    const QString sn = ui_->cbb1->currentText();
    settings.writePortSetting(keys::HardStyle, style);
    settings.writePortSetting(keys::HardSN, sn);
    if (sn.isEmpty())
        return;
    port_.runCommand(
        [sn, style](Protocol& p, const CancelToken&) { commands::sendHardStyle(p, sn.toLatin1(), style); });
}

}  // namespace lc
