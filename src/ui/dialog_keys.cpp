// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialog_keys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

namespace lc {

void setDialogKeys(QWidget* dialog, QPushButton* ok) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->window() != dialog)
            continue;  // a window of its own
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    if (ok)
        ok->setDefault(true);
}

namespace {

const char* const kTabsAsShown = "lcTabsAsShown";

// Rows of controls whose tops lie this close are read as one row.
constexpr int kRowSlack = 6;

// The children of `parent` in reading order: rows from the top, each row
// from the left. The pages of a stacked widget keep their order.
QList<QWidget*> readingOrder(QWidget* parent) {
    QList<QWidget*> kids;
    for (QObject* o : parent->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow())
            kids << w;
    if (qobject_cast<QStackedWidget*>(parent))
        return kids;
    std::stable_sort(kids.begin(), kids.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    QList<QWidget*> out;
    for (qsizetype start = 0; start < kids.size();) {
        qsizetype end = start + 1;
        while (end < kids.size() && kids[end]->y() <= kids[start]->y() + kRowSlack)
            ++end;
        QList<QWidget*> row = kids.mid(start, end - start);
        std::stable_sort(row.begin(), row.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
        out << row;
        start = end;
    }
    return out;
}

// A control that takes Tab is one stop (its own parts, a spin box's field,
// stay inside it); anything else is a container whose controls are read.
void collectStops(QWidget* parent, QList<QWidget*>& stops) {
    for (QWidget* w : readingOrder(parent)) {
        if ((w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
            stops << w;
        else
            collectStops(w, stops);
    }
}

// Enter on a focused button, and Tab and Shift+Tab in a window that reads in screen order: the next or
// previous stop that can take the focus now (an option group's chosen
// button only, as Qt gives it the Tab). Controls that use Tab themselves
// keep it: a text box that types it, a date field between its parts.
class WindowKeys : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        QWidget* focus = QApplication::focusWidget();
        if (!focus || watched != focus || !focus->window()->property(kTabsAsShown).toBool())
            return false;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return pressFocused(focus, key);
        const bool back = key->key() == Qt::Key_Backtab;
        if ((key->key() != Qt::Key_Tab && !back) ||
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        if (usesTab(focus, back))
            return false;
        QList<QWidget*> stops;
        collectStops(focus->window(), stops);
        stops.removeIf([](const QWidget* w) {
            return !(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() || !w->isEnabled();
        });
        const auto at = std::find_if(stops.begin(), stops.end(),
                                     [&](QWidget* w) { return w == focus || w->isAncestorOf(focus); });
        if (at == stops.end())
            return false;
        const qsizetype i = at - stops.begin();
        QWidget* next = stops[(i + (back ? stops.size() - 1 : 1)) % stops.size()];
        next->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return true;
    }

private:
    // Enter on a focused button of a window that has no OK presses it, as
    // Space does (a window with an OK leaves Enter to it).
    static bool pressFocused(QWidget* focus, const QKeyEvent* key) {
        auto* button = qobject_cast<QPushButton*>(focus);
        if (!button || !button->isEnabled() || (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        for (const QPushButton* other : focus->window()->findChildren<QPushButton*>())
            if (other->window() == focus->window() && other->isDefault())
                return false;
        button->animateClick();
        return true;
    }

    static bool usesTab(QWidget* focus, bool back) {
        for (QWidget* w = focus; w && !w->isWindow(); w = w->parentWidget()) {
            if (auto* text = qobject_cast<QPlainTextEdit*>(w))
                return !text->tabChangesFocus();
            if (auto* text = qobject_cast<QTextEdit*>(w))
                return !text->tabChangesFocus();
            if (auto* date = qobject_cast<QDateTimeEdit*>(w))
                return back ? date->currentSectionIndex() > 0
                            : date->currentSectionIndex() < date->sectionCount() - 1;
        }
        return false;
    }
};

}  // namespace

void orderTabsAsShown(QWidget* window) {
    static WindowKeys* filter = nullptr;
    if (!filter && qApp) {
        filter = new WindowKeys(qApp);
        qApp->installEventFilter(filter);
    }
    window->setProperty(kTabsAsShown, true);
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>())
        if (view->window() == window)
            view->setTabKeyNavigation(false);
}

}  // namespace lc
