// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/history_store.h"
#include "settings/data_home.h"

#include <QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TfrmHistory;
}

namespace lc {

class HistoryModel;

// The history window: past sends, newest first; a record can be restored
// and sent again, and the whole history deleted. The records are read a
// page at a time as the list is scrolled, and the whole file is checked
// beside the window once its first page is shown, so a history of any size
// opens at once.
class TfrmHistory : public QDialog {
    Q_OBJECT

public:
    TfrmHistory(QWidget* parent, const DataHome& home);
    ~TfrmHistory() override;

    Ui::TfrmHistory* form() const { return ui_.get(); }
    // What restores a record and starts its send (the main window's).
    void setRestorer(std::function<bool(const HistoryStore::Row&)> restore) { restore_ = std::move(restore); }
    // What tells the operator that the history cannot be read.
    void setInformer(std::function<void(const QString&)> inform) { inform_ = std::move(inform); }
    // What asks the operator a question whose safe answer is No.
    void setQuestionAsker(std::function<bool(const QString&)> ask) { ask_ = std::move(ask); }
    void reload();
    // Restores the selected record and starts its send; the window stays
    // open when the record cannot be restored.
    void restoreSelected();
    // Deletes every record and the program copies they keep, once the
    // operator has said Yes; true when they are gone.
    bool deleteAll();
    // How many records are read at a time.
    static constexpr int kPage = 200;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    DataHome home_;
    std::unique_ptr<Ui::TfrmHistory> ui_;
    std::function<bool(const HistoryStore::Row&)> restore_;
    std::function<void(const QString&)> inform_;
    std::function<bool(const QString&)> ask_;
    HistoryModel* model_;
};

}  // namespace lc
