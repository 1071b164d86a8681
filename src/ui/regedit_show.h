// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/selection.h"
#include "settings/data_home.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TFRegeditShow;
}

namespace lc {

class SendSession;

// The selection window: which crosses the next sends go to, and whether
// several crosses of one style are synchronised.
class TFRegeditShow : public QDialog {
    Q_OBJECT

public:
    TFRegeditShow(QWidget* parent, SendSession& session, const DataHome& home);
    ~TFRegeditShow() override;

    Ui::TFRegeditShow* form() const { return ui_.get(); }
    // Fills the list: the device list (checked as last chosen), or the
    // serials recorded by a restored history entry.
    void prepare(bool restore, const QStringList& restoredSerials);
    const SelectionModel& model() const { return model_; }
    // A click on entry i's box.
    void toggleEntry(int i);
    // "OK": stores the choice in the device files and the send session.
    void ok();
    bool cancelled() const { return cancelled_; }

protected:
    void showEvent(QShowEvent* event) override;
    // Every way of closing comes here: without OK, the send that opened the window stops.
    void done(int result) override;

private:
    void refresh();

    SendSession& session_;
    DataHome home_;
    std::unique_ptr<Ui::TFRegeditShow> ui_;
    SelectionModel model_;
    bool armed_ = false;
    bool cancelled_ = false;
    bool updating_ = false;
};

}  // namespace lc
