#include "ui/mnemonics.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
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
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] != u'&')
            return text[i + 1].toLower();
        ++i;  // "&&" is a plain "&"
    }
    return {};
}

// Where the mark goes: the first free word-initial letter, else the first
// free letter or digit; -1 when none is free.
qsizetype markPosition(const QString& text, const QSet<QChar>& used) {
    for (const bool initialsOnly : {true, false}) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (!c.isLetterOrNumber() || used.contains(c.toLower()))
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
            if (a->menu())
                windowGroup << a->menu();
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        // Tool buttons show pictures; the options of a group are chosen with
        // the arrow keys.
        if (b->window() == window && !qobject_cast<QToolButton*>(b) && !qobject_cast<QRadioButton*>(b))
            windowGroup << b;
    assignGroup(windowGroup);
    for (QMenu* menu : window->findChildren<QMenu*>()) {
        QList<QObject*> entries;
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                entries << a;
        assignGroup(entries);
    }
}

QString withoutMnemonic(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;  // the marked character, or the second "&" of "&&"
        out += text[i];
    }
    return out;
}

}  // namespace lc
