// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/mnemonics.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QToolButton>
#include <QWidget>

namespace lc {

namespace {

// A button, a menu (its title) or a menu entry.
QString textOf(QObject* o) {
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        return b->text();
    if (auto* m = qobject_cast<QMenu*>(o))
        return m->title();
    if (auto* a = qobject_cast<QAction*>(o))
        return a->text();
    return {};
}

void setTextOf(QObject* o, const QString& text) {
    if (auto* b = qobject_cast<QAbstractButton*>(o))
        b->setText(text);
    else if (auto* m = qobject_cast<QMenu*>(o))
        m->setTitle(text);
    else if (auto* a = qobject_cast<QAction*>(o))
        a->setText(text);
}

// The marked letter, or a null character.
QChar markedLetter(const QString& text) {
    return mnemonicLetter(text);
}

}  // namespace

QChar mnemonicLetter(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] != u'&')
            return text[i + 1].toLower();
        ++i;  // "&&" is a plain "&"
    }
    return {};
}

namespace {

// Where the mark goes: the first free word-initial letter, else the first
// free letter or digit; -1 when none is free.
qsizetype markPosition(const QString& text, const QSet<QChar>& used) {
    // Letters every keyboard has first (A-Z, 0-9), accented ones last.
    for (const bool plainOnly : {true, false})
        for (const bool initialsOnly : {true, false}) {
            for (qsizetype i = 0; i < text.size(); ++i) {
                const QChar c = text[i];
                if (!c.isLetterOrNumber() || used.contains(c.toLower()) || (plainOnly && c.unicode() > 0x7F))
                    continue;
                if (initialsOnly && i > 0 && text[i - 1].isLetterOrNumber())
                    continue;
                return i;
            }
        }
    return -1;
}

void assignGroup(const QList<QObject*>& group) {
    QSet<QChar> used;
    for (QObject* o : group)
        if (const QChar c = markedLetter(textOf(o)); !c.isNull())
            used.insert(c);
    for (QObject* o : group) {
        const QString text = textOf(o);
        if (text.isEmpty() || text.contains(u'&'))
            continue;
        const qsizetype at = markPosition(text, used);
        if (at < 0)
            continue;
        used.insert(text[at].toLower());
        setTextOf(o, text.left(at) + u'&' + text.mid(at));
    }
}

}  // namespace

void assignMnemonics(QWidget* window) {
    QList<QObject*> windowGroup;
    if (auto* bar = window->findChild<QMenuBar*>())
        for (QAction* a : bar->actions())
            if (a->isVisible())
                windowGroup << (a->menu() ? static_cast<QObject*>(a->menu()) : a);
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->window() == window && withoutMnemonic(b->text()).size() > 1)
            windowGroup << b;
    assignGroup(windowGroup);
    for (QMenu* menu : window->findChildren<QMenu*>()) {
        // Qt's own menus, which have no name (the menu bar's overflow menu
        // holds the titles that do not fit): their entries are lettered where
        // they belong.
        if (menu->objectName().isEmpty() || menu->objectName().startsWith(QLatin1String("qt_")))
            continue;
        QList<QObject*> entries;
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                entries << a;
        assignGroup(entries);
    }
}

void setButtonText(QAbstractButton* button, const QString& text) {
    button->setText(text);
    assignMnemonics(button->window());
}

namespace {

// Drops a key press of Alt with a letter or digit: a shortcut that took it
// never lets it through, so one that comes here had no control to go to.
class AltLetterFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
            if (mods == Qt::AltModifier && !key->text().isEmpty() && key->text().at(0).isLetterOrNumber())
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void ignoreUntakenAltLetters() {
    static AltLetterFilter* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new AltLetterFilter(qApp);
    qApp->installEventFilter(filter);
}

}  // namespace lc
