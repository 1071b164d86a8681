// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/program_lists_panel.h"

#include "ui_tpform.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace lc {

// Turns what the operator does on the two program lists into signals, and redraws the lists from
// the editor's state, which it only reads. Clicks, row changes, ticks, buttons, the menu and some
// keys end in an emit; the programs are changed elsewhere, and refresh, select or showTick then
// bring the widgets in line. Those three block the widgets' signals, so a redraw does not come
// back as a request. The press flags keep one click from being announced twice, and the Ctrl
// fields link a held key to the click that follows.
ProgramListsPanel::ProgramListsPanel(Ui::Ttpform& ui, const EditorState& editor, QObject* parent)
    : QObject(parent), ui_(ui), editor_(editor) {
    for (ProgramKind list : {ProgramKind::Normal, ProgramKind::OnDuty}) {
        QListWidget* lv = visible(list);
        lv->setSelectionMode(QAbstractItemView::SingleSelection);
        // The style draws check-box outlines from the window colour: on the
        // white window an unticked box would hardly show.
        QPalette pal = lv->palette();
        pal.setColor(QPalette::Window, QColor(160, 160, 160));
        lv->setPalette(pal);
        lv->setContextMenuPolicy(Qt::CustomContextMenu);
        lv->installEventFilter(this);
        lv->viewport()->installEventFilter(this);
        // A click that moved the selection was said by it already (once:
        // the question about a text being typed is asked once).
        connect(lv, &QListWidget::itemClicked, this, [this, list, lv](QListWidgetItem* item) {
            // A click on the entry already selected moves no row, so this is the only place that
            // announces it. When the press did move the row, the handler below has announced it
            // and the flag is merely used up here.
            if (!saidByPress_)
                emit chosen(list, lv->row(item));
            saidByPress_ = false;
        });
        connect(lv, &QListWidget::currentRowChanged, this, [this, list](int row) {
            // Row -1 means no selection and is not announced, nor is the row the editor already
            // edits with nothing pending. With an item pending, even the row equal to currentItem
            // is announced.
            if (row >= 0 && !(editor_.kind == list && editor_.currentItem == row && !editor_.pending)) {
                // True only for a move made by the mouse; a move by the arrow keys leaves it
                // false, as no itemClicked follows that has to be kept quiet.
                saidByPress_ = pressing_;
                emit chosen(list, row);
            }
        });
        connect(lv, &QListWidget::itemChanged, this, [this, list, lv](QListWidgetItem* item) {
            // Reports ticks made by the operator: refresh and showTick set theirs with the list's
            // signals blocked.
            emit tickChanged(list, lv->row(item), item->checkState() == Qt::Checked);
        });
        connect(lv, &QListWidget::customContextMenuRequested, this, [this, list, lv](const QPoint& pos) {
            const int row = lv->indexAt(pos).row();
            if (row < 0)
                return;
            // The entry under the pointer is chosen before the menu opens, and menuList_ is set
            // before exec, because the menu's action fires while exec runs and reads the list from
            // there.
            emit chosen(list, row);
            menuList_ = list;
            menu_->exec(lv->viewport()->mapToGlobal(pos));
        });
    }
    const std::pair<QPushButton*, ProgramKind> deletes[] = {{ui_.Button3, ProgramKind::Normal},
                                                            {ui_.cxButton4, ProgramKind::OnDuty}};
    // The capture copies the list kind by value; the binding itself names part of a loop variable
    // that is gone when a click comes.
    for (auto [button, list] : deletes)
        connect(button, &QPushButton::clicked, this, [this, list = list] { emit deleteAsked(list); });
    const std::tuple<QPushButton*, ProgramKind, int> moves[] = {{ui_.BitBtn1, ProgramKind::Normal, -1},
                                                                {ui_.BitBtn2, ProgramKind::Normal, 1},
                                                                {ui_.cxButton3, ProgramKind::OnDuty, -1},
                                                                {ui_.cxButton2, ProgramKind::OnDuty, 1}};
    for (auto [button, list, step] : moves)
        connect(button, &QPushButton::clicked, this,
                [this, list = list, step = step] { emit moveAsked(list, step); });
    const std::pair<QPushButton*, ProgramKind> empties[] = {{ui_.BitBtn3, ProgramKind::Normal},
                                                            {ui_.cxButton1, ProgramKind::OnDuty}};
    for (auto [button, list] : empties)
        connect(button, &QPushButton::clicked, this, [this, list = list] { emit emptyAsked(list); });

    // The lists' menu: the date window of the selected item. It belongs to
    // the window, whose translation names it.
    menu_ = new QMenu(ui_.listview2->window());
    menu_->setObjectName(QStringLiteral("PopupMenu1"));
    auto* dateWindow = new QAction(QStringLiteral("Date window…"), menu_);
    dateWindow->setObjectName(QStringLiteral("DateWindow1"));
    dateWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    menu_->addAction(dateWindow);
    connect(dateWindow, &QAction::triggered, this, [this] { emit dateWindowAsked(menuList_); });
}

QListWidget* ProgramListsPanel::visible(ProgramKind list) const {
    return list == ProgramKind::OnDuty ? ui_.ListView3 : ui_.listview2;
}

QListWidget* ProgramListsPanel::data(ProgramKind list) const {
    return list == ProgramKind::OnDuty ? ui_.ListView4 : ui_.ListView1;
}

int ProgramListsPanel::selectedRow(ProgramKind list) const {
    return visible(list)->currentRow();
}

// An index outside a view clears the selection of that view alone. With 3 stored items and a
// pending one at index 3, the visible list has rows 0 to 2 and gets -1, while the data list has 4
// rows and selects row 3.
void ProgramListsPanel::select(ProgramKind list, int i) {
    for (QListWidget* lv : {visible(list), data(list)}) {
        // Blocks only what the list widget itself emits, so currentRowChanged does not lead to
        // chosen; the view still follows its model and repaints.
        const QSignalBlocker block(lv);
        lv->setCurrentRow(i >= 0 && i < lv->count() ? i : -1);
    }
}

void ProgramListsPanel::refresh() {
    for (ProgramKind list : {ProgramKind::Normal, ProgramKind::OnDuty}) {
        const ProgramTable& table = editor_.table(list);
        const bool edited = editor_.kind == list;
        // The item being typed sits just past the stored ones: with count 3 and an item pending,
        // the data list gets 4 entries and the visible one 3.
        const int entries = table.count + (edited && editor_.pending ? 1 : 0);
        for (QListWidget* lv : {visible(list), data(list)}) {
            const QSignalBlocker block(lv);
            const int rows = lv == visible(list) ? table.count : entries;
            lv->clear();
            for (int i = 0; i < rows; ++i) {
                const ProgramItem& it = table.items[size_t(i)];
                auto* entry = new QListWidgetItem(it.caption, lv);
                entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
                // On-duty entries are drawn ticked whatever their included flag says; only the
                // normal list shows the flag.
                entry->setCheckState(it.included || list == ProgramKind::OnDuty ? Qt::Checked
                                                                                : Qt::Unchecked);
            }
        }
        // clear() has dropped the selection in both kinds of list, and only the one being edited
        // gets it back.
        if (edited)
            select(list, editor_.currentItem);
    }
}

void ProgramListsPanel::showTick(ProgramKind list, int i, bool on) {
    for (QListWidget* lv : {visible(list), data(list)}) {
        const QSignalBlocker block(lv);
        // item(i) is null for a row this view lacks, such as a pending item in the visible list.
        // That view is then left alone.
        if (QListWidgetItem* item = lv->item(i); item && (item->checkState() == Qt::Checked) != on)
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

// Key events reach the list widget but mouse events reach its viewport, which is why the
// constructor installs the filter on both. Returning true keeps the event from the list.
bool ProgramListsPanel::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) &&
        (watched == ui_.listview2 || watched == ui_.ListView3) &&
        filterKey(watched, static_cast<QKeyEvent*>(event)))
        return true;
    if (type == QEvent::MouseButtonPress &&
        (watched == ui_.listview2->viewport() || watched == ui_.ListView3->viewport())) {
        // The filter runs before the list handles the press, so both flags are ready when the
        // press moves the row and currentRowChanged fires. The release clears pressing_ but leaves
        // saidByPress_ for the itemClicked that comes after it.
        saidByPress_ = false;
        pressing_ = true;
    } else if (type == QEvent::MouseButtonRelease) {
        pressing_ = false;
    }
    if (type == QEvent::MouseButtonPress && watched == ui_.listview2->viewport() &&
        filterClick(static_cast<QMouseEvent*>(event)))
        return true;
    return QObject::eventFilter(watched, event);
}

// Ctrl+D and Delete are used up here for the list that has the key. The Ctrl tracking below
// returns false, so the list still handles those keys itself.
bool ProgramListsPanel::filterKey(QObject* list, QKeyEvent* key) {
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    const ProgramKind kind = list == ui_.ListView3 ? ProgramKind::OnDuty : ProgramKind::Normal;
    // Ctrl+D on a program list: the selected item's date window.
    if (key->type() == QEvent::KeyPress && ctrl && key->key() == Qt::Key_D) {
        emit dateWindowAsked(kind);
        return true;
    }
    // Delete: the selected entry goes, as with the list's delete button (Undo brings it back).
    if (key->type() == QEvent::KeyPress && key->key() == Qt::Key_Delete &&
        key->modifiers() == Qt::NoModifier) {
        emit deleteAsked(kind);
        return true;
    }
    // The normal list: Ctrl held, then a click on another entry copies the
    // date window of the entry selected when Ctrl went down.
    if (list != ui_.listview2)
        return false;
    // Only the first press with Ctrl records the row. Key repeats, or another key pressed while
    // Ctrl stays down, would otherwise replace the source entry with a later selection.
    if (key->type() == QEvent::KeyPress && ctrl) {
        if (!ctrlHeld_)
            ctrlRow_ = ui_.listview2->currentRow();
        ctrlHeld_ = true;
    } else if (key->type() == QEvent::KeyRelease && !ctrl) {
        ctrlHeld_ = false;
        ctrlRow_ = -1;
    }
    return false;
}

// With entry 2 selected when Ctrl went down, a Ctrl click on entry 5 asks for a copy from 2 to 5
// and is swallowed, so the selection stays on 2. A click on empty space or on the source entry
// itself goes on to the list as usual.
bool ProgramListsPanel::filterClick(QMouseEvent* mouse) {
    if (!(mouse->modifiers() & Qt::ControlModifier))
        return false;
    // The current row stands in when this list did not see Ctrl go down, for example because the
    // focus was elsewhere.
    const int from = ctrlHeld_ && ctrlRow_ >= 0 ? ctrlRow_ : ui_.listview2->currentRow();
    const int to = ui_.listview2->indexAt(mouse->position().toPoint()).row();
    if (from < 0 || to < 0 || from == to)
        return false;
    emit dateWindowCopyAsked(from, to);
    return true;
}

}  // namespace lc
