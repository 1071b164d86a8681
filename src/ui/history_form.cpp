#include "ui/history_form.h"

#include "i18n/messages.h"
#include "ui/window_registry.h"
#include "ui_history_form.h"

#include <QHeaderView>
#include <QTableWidgetItem>

namespace lc {

TfrmHistory::TfrmHistory(QWidget* parent, const DataHome& home)
    : QDialog(parent), home_(home), ui_(std::make_unique<Ui::TfrmHistory>()) {
    ui_->setupUi(this);
    WindowRegistry::add(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QTableWidget* grid = ui_->DBGrid1;
    grid->setColumnCount(4);
    grid->setHorizontalHeaderLabels({QStringLiteral("Bianhao"), QStringLiteral("ID"), QString(), QString()});
    grid->setColumnHidden(0, true);
    grid->setColumnHidden(1, true);
    grid->setColumnWidth(2, 280);
    grid->setColumnWidth(3, 280);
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
    for (const HistoryStore::Row& r : store.list()) {
        const int row = grid->rowCount();
        grid->insertRow(row);
        grid->setItem(row, 0, new QTableWidgetItem(QString::number(r.Bianhao)));
        grid->setItem(row, 1, new QTableWidgetItem(QString::number(r.ID)));
        grid->setItem(row, 2, new QTableWidgetItem(r.Datatime));
        grid->setItem(row, 3, new QTableWidgetItem(r.Name));
    }
    if (grid->rowCount() > 0)
        grid->selectRow(0);
}

void TfrmHistory::showEvent(QShowEvent* event) {
    reload();
    ui_->DBGrid1->setHorizontalHeaderItem(2, new QTableWidgetItem(newMsg(u"HISTORYTIME")));
    ui_->DBGrid1->setHorizontalHeaderItem(3, new QTableWidgetItem(newMsg(u"HISTORYNAME")));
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
    store.deleteAll(home_.filePath(u"temp"));
    ui_->DBGrid1->setRowCount(0);
}

}  // namespace lc
