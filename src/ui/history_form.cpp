#include "ui/history_form.h"

#include "i18n/messages.h"
#include "send/send_plan.h"
#include "ui/dialog_keys.h"
#include "ui/outcome_words.h"
#include "ui/window_registry.h"
#include "ui_history_form.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidgetItem>

namespace lc {

TfrmHistory::TfrmHistory(QWidget* parent, const DataHome& home)
    : QDialog(parent), home_(home), ui_(std::make_unique<Ui::TfrmHistory>()) {
    ui_->setupUi(this);
    setDialogKeys(this, nullptr);
    WindowRegistry::add(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QTableWidget* grid = ui_->DBGrid1;
    grid->setColumnCount(5);
    grid->setHorizontalHeaderLabels({QStringLiteral("Bianhao"), QStringLiteral("ID"), QString(), QString(), QString()});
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
    QTableWidget* grid = ui_->DBGrid1;
    grid->setRowCount(0);
    const HistoryStore store(home_.filePath(HistoryStore::kFileName));
    const std::optional<std::vector<HistoryEntry>> entries = historyEntries(store);
    if (!entries) {
        if (inform_)
            inform_(newMsgOr(u"HistoryUnreadable", "The history cannot be read; nothing in it was changed: %1")
                        .arg(store.error()));
        return;
    }
    grid->setRowCount(int(entries->size()));
    for (int row = 0; row < int(entries->size()); ++row) {
        const HistoryStore::Row& r = (*entries)[size_t(row)].row;
        grid->setItem(row, 0, new QTableWidgetItem(QString::number(r.Bianhao)));
        grid->setItem(row, 1, new QTableWidgetItem(QString::number(r.ID)));
        grid->setItem(row, 2, new QTableWidgetItem(r.Datatime));
        grid->setItem(row, 3, new QTableWidgetItem(r.Name));
        // How it ended: every cross took it, or which did not and where.
        const Outcome& outcome = (*entries)[size_t(row)].outcome;
        QStringList failures;
        for (const QString& serial : outcome.crosses())
            if (const StepOutcome* failed = outcome.firstFailure(serial))
                failures << serial + QStringLiteral(" — ") + stepResultText(*failed);
        auto* ended = new QTableWidgetItem;
        if (outcome.steps.empty()) {
            ended->setText(newMsgOr(u"OutcomeUnknown", "no outcome recorded"));
            ended->setForeground(QColor(Qt::gray));
        } else if (failures.isEmpty()) {
            ended->setText(QStringLiteral("\u2714 ") + newMsgOr(u"OutcomeAccepted", "every cross took it"));
            ended->setForeground(kDoneColour);
        } else {
            ended->setText(QStringLiteral("\u2718 ") + failures.join(QStringLiteral("; ")));
            ended->setForeground(kFailedColour);
        }
        ended->setToolTip(ended->text());
        grid->setItem(row, 4, ended);
    }
    if (grid->rowCount() > 0)
        grid->selectRow(0);
}

void TfrmHistory::showEvent(QShowEvent* event) {
    reload();
    // The list has the focus, never "restore and send" or "delete all":
    // Enter on opening starts nothing.
    ui_->DBGrid1->setFocus();
    ui_->DBGrid1->setHorizontalHeaderItem(2, new QTableWidgetItem(newMsg(u"HISTORYTIME")));
    ui_->DBGrid1->setHorizontalHeaderItem(3, new QTableWidgetItem(newMsg(u"HISTORYNAME")));
    ui_->DBGrid1->setHorizontalHeaderItem(4, new QTableWidgetItem(newMsgOr(u"HISTORYOUTCOME", "Outcome")));
    QDialog::showEvent(event);
}

void TfrmHistory::restoreSelected() {
    QTableWidget* grid = ui_->DBGrid1;
    const int row = grid->currentRow();
    if (row < 0 || grid->rowCount() == 0 || !restore_)
        return;
    HistoryStore::Row r;
    r.Bianhao = grid->item(row, 0)->text().toLongLong();
    r.ID = grid->item(row, 1)->text().toInt();
    restore_(r);
}

void TfrmHistory::deleteAll() {
    HistoryStore store(home_.filePath(HistoryStore::kFileName));
    if (!store.deleteAll(home_.filePath(u"temp")) && inform_)
        inform_(newMsgOr(u"HistoryUnreadable", "The history cannot be read; nothing in it was changed: %1")
                    .arg(store.error()));
    reload();
}

}  // namespace lc
