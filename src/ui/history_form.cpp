#include "ui/history_form.h"

#include "history/history_store.h"
#include "i18n/messages.h"
#include "program/program_operations.h"
#include "ui/main_window.h"
#include "ui/new_time.h"
#include "ui/time_form.h"
#include "ui/window_registry.h"
#include "ui_history_form.h"
#include "ui_tpform.h"

#include <QHeaderView>
#include <QTableWidgetItem>

namespace lc {

TfrmHistory::TfrmHistory(Ttpform* main, const DataHome& home)
    : QDialog(main), main_(main), home_(home), ui_(std::make_unique<Ui::TfrmHistory>()) {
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
    openFlog_ = false;
    QDialog::showEvent(event);
}

void TfrmHistory::restoreSelected() {
    QTableWidget* grid = ui_->DBGrid1;
    const int row = grid->currentRow();
    if (row < 0 || grid->rowCount() == 0)
        return;
    const HistoryStore store(home_.filePath(HistoryStore::kFileName));
    HistoryStore::Row r;
    r.Bianhao = grid->item(row, 0)->text().toLongLong();
    r.ID = grid->item(row, 1)->text().toInt();
    const RestorePlan plan = planRestore(store, r);
    main_->setRestore(true, plan.serials());
    openFlog_ = true;
    openHistory_ = plan;
    auto* hours = WindowRegistry::find<TtimeForm>(u"timeForm");
    auto* days = WindowRegistry::find<TnewTime>(u"newTime");
    const QString settings = home_.settingsPath();
    switch (plan.kind) {
    case 1:
        if (plan.hasBright)
            restoreBrightness(settings, false, plan.bright.Bright, plan.bright.Brightauto);
        break;
    case 2:
        if (hours)
            hours->Writeini(plan.weekly);
        break;
    case 3:
        if (days)
            days->Writeini(plan.special);
        break;
    case 4:
    case 5: {
        const bool duty = plan.kind == 5;
        if (plan.hasBright)
            restoreBrightness(settings, duty, plan.bright.Bright, plan.bright.Brightauto);
        if (!duty && hours)
            hours->Writeini(plan.weekly);
        if (duty && days)
            days->Writeini(plan.special);
        const ProgramKind kind = duty ? ProgramKind::OnDuty : ProgramKind::Normal;
        main_->editor().kind = kind;
        main_->editor().table(kind) = ProgramTable{};
        QString error;
        if (!OpenHistoryofProgramData(plan.programPath, kind, main_->editor(), home_.root(), home_.settings(), nullptr,
                                      &error))
            return;  // nothing further happens; the window stays open
        // The lists show what is about to be sent.
        main_->programOpened(kind);
        break;
    }
    default: break;
    }
    close();
    switch (plan.kind) {
    case 0: main_->form()->TimeMenu->trigger(); break;
    case 1: main_->form()->BrightMenu->trigger(); break;
    case 2: main_->form()->HourMenu->trigger(); break;
    case 4: main_->Button6Click(); break;
    case 5: main_->cxButton5Click(); break;
    default: break;
    }
}

void TfrmHistory::deleteAll() {
    HistoryStore store(home_.filePath(HistoryStore::kFileName));
    store.deleteAll(home_.filePath(u"temp"));
    ui_->DBGrid1->setRowCount(0);
}

}  // namespace lc
