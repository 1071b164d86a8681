#pragma once

#include "history/history_recorder.h"
#include "settings/data_home.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmHistory;
}

namespace lc {

class Ttpform;

// The history window: past sends, newest first; a record can be restored
// and sent again, and the whole history deleted.
class TfrmHistory : public QDialog {
    Q_OBJECT

public:
    TfrmHistory(Ttpform* main, const DataHome& home);
    ~TfrmHistory() override;

    Ui::TfrmHistory* form() const { return ui_.get(); }
    void reload();
    // Restores the selected record and starts its send.
    void restoreSelected();
    void deleteAll();
    // What the last restore brought back (the open-history record).
    const RestorePlan& openHistory() const { return openHistory_; }
    bool openFlog() const { return openFlog_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    Ttpform* main_;
    DataHome home_;
    std::unique_ptr<Ui::TfrmHistory> ui_;
    RestorePlan openHistory_;
    bool openFlog_ = false;
};

}  // namespace lc
