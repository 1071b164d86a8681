// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history_form.h"

#include "i18n/messages.h"
#include "i18n/words.h"
#include "send/send_plan.h"
#include "ui/dialog_keys.h"
#include "ui/outcome_words.h"
#include "ui/window_registry.h"
#include "ui_history_form.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QPushButton>
#include <QThread>
#include <atomic>
#include <limits>
#include <memory>

namespace lc {

// The records read so far, newest first; the next page is read when the
// view reaches the end of them.
class HistoryModel : public QAbstractTableModel {
public:
    enum Column { kBianhao, kId, kTime, kName, kOutcome, kColumns };

    HistoryModel(QString path, QObject* parent) : QAbstractTableModel(parent), path_(std::move(path)) {}
    ~HistoryModel() override { stopCheck(); }

    std::function<void(const QString&)> onError;

    // The visible columns' titles, in the operator's language.
    void setTitles(const QString& time, const QString& name, const QString& outcome) {
        headers_[kTime] = time;
        headers_[kName] = name;
        headers_[kOutcome] = outcome;
        emit headerDataChanged(Qt::Horizontal, kTime, kOutcome);
    }

    // Reads the first page again; false (said) when the history cannot be read.
    // The history stays open for the next pages. What is read is checked as
    // it is read; the whole file once the first page is there, beside the
    // window, once per change of the file (an opening that finds it as it
    // was when last found sound whole does not check it again), and an
    // older file is upgraded there too.
    bool reload() {
        stopCheck();
        beginResetModel();
        entries_.clear();
        more_ = true;
        store_.reset();
        store_ =
            std::make_unique<HistoryStore>(path_, HistoryStore::Check::AsRead, HistoryStore::Upgrade::Later);
        const bool read = readPage(std::numeric_limits<qint64>::max(), false);
        endResetModel();
        if (read)
            startCheck();
        return read;
    }
    // The whole-file check under way ends (its file is then checked again
    // at the next opening).
    void stopCheck() {
        if (!checker_)
            return;
        stop_ = true;
        checker_->wait();
        checker_.reset();
        ++generation_;
    }
    const HistoryEntry* entry(int row) const {
        return row >= 0 && row < int(entries_.size()) ? &entries_[size_t(row)] : nullptr;
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(entries_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumns; }
    bool canFetchMore(const QModelIndex& parent) const override { return !parent.isValid() && more_; }
    void fetchMore(const QModelIndex& parent) override {
        if (!parent.isValid() && more_ && !entries_.empty())
            readPage(entries_.back().row.Bianhao, true);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < headers_.size())
            return headers_[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        const HistoryEntry* e = entry(index.row());
        if (!e)
            return {};
        const HistoryStore::Row& r = e->row;
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
            switch (index.column()) {
                case kBianhao:
                    return QString::number(r.Bianhao);
                case kId:
                    return QString::number(r.ID);
                case kTime:
                    return r.Datatime;
                case kName:
                    return r.Name;
                case kOutcome:
                    return outcomeText(e->result);
            }
        }
        if (role == Qt::ForegroundRole && index.column() == kOutcome) {
            if (!e->result.known())
                return kUnknownColour;
            return e->result.allAccepted() ? kDoneColour : kFailedColour;
        }
        return {};
    }

private:
    void startCheck() {
        const QString state = HistoryStore::fileState(path_);
        if (state.isEmpty() || state == checkedState_)
            return;
        stop_ = false;
        const int generation = generation_;
        checker_.reset(QThread::create([this, state, generation] {
            const Said why = HistoryStore::checkWhole(path_, &stop_);
            // An older file, sound, is upgraded here too: the next opening
            // reads one row per cross.
            if (!stop_ && why.isEmpty())
                HistoryStore::upgrade(path_, &stop_);
            if (stop_)
                return;
            QMetaObject::invokeMethod(
                this, [this, why, state, generation] { checked(why, state, generation); },
                Qt::QueuedConnection);
        }));
        checker_->start();
    }
    // A damaged file is said, over the page it showed; then it lists
    // nothing more (what it holds cannot be trusted for a restore).
    void checked(const Said& why, const QString& state, int generation) {
        if (generation != generation_)
            return;  // a check of an earlier opening
        checker_->wait();
        checker_.reset();
        if (why.isEmpty()) {
            checkedState_ = state;
            return;
        }
        more_ = false;
        if (onError)
            onError(words(why));
        beginResetModel();
        entries_.clear();
        endResetModel();
    }
    // How a send ended: every cross took it, or which did not and where.
    static QString outcomeText(const SendResult& outcome) {
        if (!outcome.known())
            return words(word::OutcomeUnknown);
        QStringList failures;
        for (const CrossResult& cross : outcome.crosses)
            if (cross.firstFailure)
                failures << cross.serial + QStringLiteral(" — ") + stepResultText(*cross.firstFailure);
        if (failures.isEmpty())
            return QStringLiteral("\u2714 ") + words(word::OutcomeAccepted);
        // Crosses left with part of the program come first: the restore below sends it again.
        if (const QStringList partial = outcome.partialPrograms(); !partial.isEmpty())
            failures.prepend(words(said(word::PartialProgramRestore, {partial.join(QStringLiteral(", "))})));
        if (outcome.stopped())
            return QStringLiteral("\u2718 ") + words(word::OutcomeStopped) + QStringLiteral(": ") +
                   failures.join(QStringLiteral("; "));
        return QStringLiteral("\u2718 ") + failures.join(QStringLiteral("; "));
    }
    // The records numbered below `before`, added at the end (`insert`: the
    // view is told; otherwise a reset is under way).
    bool readPage(qint64 before, bool insert) {
        std::optional<std::vector<HistoryEntry>> page;
        if (store_->ok())
            page = historyPage(*store_, before, TfrmHistory::kPage);
        if (!page) {
            more_ = false;  // said once; what was read stays listed
            if (onError)
                onError(store_->error());
            return false;
        }
        more_ = int(page->size()) == TfrmHistory::kPage;
        if (page->empty())
            return true;
        if (insert)
            beginInsertRows({}, int(entries_.size()), int(entries_.size() + page->size()) - 1);
        entries_.insert(entries_.end(), std::make_move_iterator(page->begin()),
                        std::make_move_iterator(page->end()));
        if (insert)
            endInsertRows();
        return true;
    }

    QStringList headers_{QStringLiteral("Bianhao"), QStringLiteral("ID"), QString(), QString(), QString()};
    QString path_;
    std::unique_ptr<HistoryStore> store_;
    QString checkedState_;              // the file as it was when it was last found sound whole
    std::unique_ptr<QThread> checker_;  // the whole-file check under way
    std::atomic_bool stop_ = false;
    int generation_ = 0;  // of the check: one of an earlier opening is not heeded
    std::vector<HistoryEntry> entries_;
    bool more_ = true;
};

TfrmHistory::TfrmHistory(QWidget* parent, const DataHome& home)
    : QDialog(parent), home_(home), ui_(std::make_unique<Ui::TfrmHistory>()) {
    ui_->setupUi(this);
    setDialogKeys(this, nullptr);
    WindowRegistry::add(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QTableView* grid = ui_->DBGrid1;
    model_ = new HistoryModel(home_.filePath(HistoryStore::kFileName), this);
    model_->onError = [this](const QString& why) {
        if (inform_)
            inform_(words(word::HistoryUnreadable).arg(why));
    };
    grid->setModel(model_);
    grid->setColumnHidden(0, true);
    grid->setColumnHidden(1, true);
    grid->setColumnWidth(2, 180);
    grid->setColumnWidth(3, 240);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    connect(ui_->btnRestore, &QPushButton::clicked, this, &TfrmHistory::restoreSelected);
    connect(ui_->btnDelete, &QPushButton::clicked, this, &TfrmHistory::deleteAll);
}

TfrmHistory::~TfrmHistory() = default;

void TfrmHistory::reload() {
    model_->reload();
    if (model_->rowCount() > 0)
        ui_->DBGrid1->selectRow(0);
}

void TfrmHistory::showEvent(QShowEvent* event) {
    reload();
    // The list has the focus, never "restore and send" or "delete all":
    // Enter on opening starts nothing.
    ui_->DBGrid1->setFocus();
    model_->setTitles(newMsg(u"HISTORYTIME"), newMsg(u"HISTORYNAME"), words(word::HISTORYOUTCOME));
    QDialog::showEvent(event);
}

void TfrmHistory::hideEvent(QHideEvent* event) {
    // A closed window says nothing more: its whole-file check ends.
    model_->stopCheck();
    QDialog::hideEvent(event);
}

void TfrmHistory::restoreSelected() {
    const HistoryEntry* e = model_->entry(ui_->DBGrid1->currentIndex().row());
    if (!e || !restore_)
        return;
    restore_(e->row);
}

bool TfrmHistory::deleteAll() {
    // Nothing brings the records back: the operator says so first, and No
    // (the default) keeps everything.
    if (!ask_ || !ask_(words(word::AskClearHistory)))
        return false;
    HistoryStore store(home_.filePath(HistoryStore::kFileName));
    const bool deleted = store.deleteAll(home_.filePath(u"temp"));
    if (!deleted && inform_)
        inform_(words(word::HistoryUnreadable).arg(store.error()));
    reload();
    return deleted;
}

}  // namespace lc
