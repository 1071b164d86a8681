// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/port_controller.h"

#include "device/device_list.h"
#include "i18n/messages.h"
#include "sim/link_factory.h"
#include "sim/virtual_cross_store.h"
#include "ui/send_session.h"

#include <QTextStream>

namespace lc {

PortController::PortController(const DataHome& home, DeviceJobRunner& jobs, QObject* parent)
    : QObject(parent), home_(home), jobs_(jobs) {
    // The virtual crosses keep what they received between two runs, as
    // crosses do; it is written after every operation that reached them
    // (a send, a version check, an upgrade), for the operator to look at.
    const QString virtualFolder = home_.filePath(u"virtual-cross");
    if (QString error; !loadVirtualCross(*processVirtualCross(), virtualFolder, &error))
        QTextStream(stderr) << "ledcross: the virtual crosses start empty: " << error << '\n';
    connect(&jobs_, &DeviceJobRunner::finished, this, [virtualFolder] {
        if (processVirtualCross()->takeChanged() && !keepVirtualCross(*processVirtualCross(), virtualFolder))
            QTextStream(stderr) << "ledcross: what the virtual crosses received could not be written in "
                                << virtualFolder << '\n';
    });
}

ports::Choice PortController::choice() {
    const ports::Choice choice = ports::fromSettings(home_.settings(), manualMode_, ports::systemPorts());
    if (choice.isVirtual)
        syncVirtualCrosses();
    return choice;
}

void PortController::syncVirtualCrosses() {
    QList<QByteArray> serials;
    for (const QString& s : DeviceList(home_.root()).serials())
        serials << s.toLatin1();
    processVirtualCross()->setSerials(serials);
}

bool PortController::runCommand(DeviceJobRunner::Job job) {
    return session_ && session_->runJob(msg(u"Sending"), false, std::move(job));
}

}  // namespace lc
