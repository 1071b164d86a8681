// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/ports.h"
#include "settings/data_home.h"

#include <QDialog>
#include <memory>

namespace Ui {
class Tsetform;
}

namespace lc {

class PortController;

// The Port dialog: which port reaches the transmitter (found automatically
// unless manual mode is on), and the device settings sent to one cross:
// outline, temperature offset and the hidden hardware style.
class Tsetform : public QDialog {
    Q_OBJECT

public:
    Tsetform(PortController& port, const DataHome& home, QWidget* parent = nullptr);
    ~Tsetform() override;

    Ui::Tsetform* form() const { return ui_.get(); }

    // "OK": store the settings, close, send the outline to the chosen cross.
    void ok();
    // "℃": store the settings (with the hardware style), send the temperature offset.
    void temperature();
    // The hidden "OK": store the hardware style, send it.
    void hardStyleOk();

signals:
    // "Virtual crosses": the window of what they hold.
    void virtualCrossesRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Takes the port choice into the main window and the settings.
    void storePort();
    // What the system knows of the port chosen, beside the list.
    void showPortDetails();

    PortController& port_;
    DataHome home_;
    std::unique_ptr<Ui::Tsetform> ui_;
    std::vector<ports::Candidate> ports_;  // as found when the dialog was shown
};

}  // namespace lc
