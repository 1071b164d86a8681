// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/ports.h"
#include "settings/data_home.h"
#include "ui/device_job.h"

#include <QObject>

namespace lc {

class SendSession;

// The port the device operations use: the transmitter's port found before
// each operation unless manual mode is on, the COMn number, and the
// virtual crosses of the port "virtual", which keep what they received in
// the data home between two runs.
class PortController : public QObject {
    Q_OBJECT

public:
    PortController(const DataHome& home, DeviceJobRunner& jobs, QObject* parent = nullptr);

    // The communication window's chain runs single commands (set once).
    void setSession(SendSession& session) { session_ = &session; }

    int number() const { return number_; }
    void setNumber(int n) { number_ = n; }
    // Manual mode (the Port dialog's box): off at every start, never stored;
    // while off, the transmitter's port is looked for before each operation.
    bool manualMode() const { return manualMode_; }
    void setManualMode(bool on) { manualMode_ = on; }
    // The port the next device operation uses (runs discovery unless manual).
    ports::Choice choice();
    // The virtual port's crosses become the ones of the device list.
    void syncVirtualCrosses();
    // Runs one device command with the communication window; false while
    // another device operation runs.
    bool runCommand(DeviceJobRunner::Job job);
    DeviceJobRunner& jobs() { return jobs_; }
    // The Port dialog stored another port.
    void storedPort() { emit portChanged(); }

signals:
    void portChanged();

private:
    DataHome home_;
    DeviceJobRunner& jobs_;
    SendSession* session_ = nullptr;
    int number_ = 1;
    bool manualMode_ = false;
};

}  // namespace lc
