// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/accessible_names.h"

#include "i18n/languages.h"
#include "i18n/messages.h"
#include "settings/ini_file.h"
#include "ui/widgets/lc_panel.h"
#include "ui/widgets/radio_group.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>

namespace lc {

namespace {

const char* const kPartsProperty = "lcNameParts";
const char* const kSetHere = "lcNameSetHere";
const char* const kFromFile = "lcNameFromFile";  // the template dump writes it back

// The text a control shows, without its Alt letter mark or a trailing colon.
QString shownText(const QObject* o) {
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(o))
        text = label->text();
    else if (auto* panel = qobject_cast<const LcPanel*>(o))
        text = panel->caption();
    else if (auto* group = qobject_cast<const QGroupBox*>(o))
        text = group->title();
    else if (auto* button = qobject_cast<const QAbstractButton*>(o))
        text = button->text();
    text = withoutMnemonic(text).simplified();
    while (text.endsWith(u':') || text.endsWith(u' '))
        text.chop(1);
    return text;
}

QString composed(const QWidget* window, const QStringList& parts) {
    QStringList words;
    for (const QString& part : parts) {
        QString word;
        if (part.startsWith(QLatin1String("msg:"))) {
            // "msg:Key|argument": the text's %1 is the argument.
            const QStringList keyAndArgument = part.mid(4).split(u'|');
            word = newMsg(keyAndArgument.front());
            if (keyAndArgument.size() > 1 && word.contains(QLatin1String("%1")))
                word = word.arg(keyAndArgument[1]);
        } else if (const QObject* o = window->findChild<QObject*>(part))
            word = shownText(o);
        if (!word.isEmpty())
            words << word;
    }
    return words.join(QStringLiteral(", "));
}

// The caption of the panel or box around `w` (the question of a radio group).
QString enclosingCaption(const QWidget* w, const QWidget* window) {
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const LcPanel*>(p) || qobject_cast<const QGroupBox*>(p))
            if (const QString text = shownText(p); !text.isEmpty())
                return text;
    return {};
}

// The text of the label bound to `w` (lists and tables do not take it by
// themselves).
QString boundLabel(const QWidget* w, const QWidget* window) {
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy() == w)
            return shownText(label);
    return {};
}

// The name the control has without our help: its text, its window title,
// its bound label.
QString ownName(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name).trimmed() : QString();
}

void setHere(QWidget* w, const QString& name, const QString& description) {
    w->setAccessibleName(name);
    if (!description.isNull())
        w->setAccessibleDescription(description);
    w->setProperty(kSetHere, true);
}

}  // namespace

void setNameParts(QWidget* control, const QStringList& parts) {
    control->setProperty(kPartsProperty, parts);
}

void nameForScreenReaders(QWidget* window, const IniFile& language) {
    const QString win = window->objectName();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || w->objectName().isEmpty())
            continue;
        if (w->property(kSetHere).toBool()) {
            w->setAccessibleName(QString());
            w->setProperty(kSetHere, false);
            w->setProperty(kFromFile, false);
        } else if (!w->accessibleName().isEmpty()) {
            continue;  // named by its window
        }
        const QString base = win + u'.' + w->objectName();
        const QString named = language.readString(u"Translations", base + QStringLiteral(".Name"), QString());
        const QString described =
            language.readString(u"Translations", base + QStringLiteral(".Description"), QString());
        if (!named.isEmpty()) {
            setHere(w, named, described);
            w->setProperty(kFromFile, true);
            continue;
        }
        if (const QStringList parts = w->property(kPartsProperty).toStringList(); !parts.isEmpty()) {
            setHere(w, composed(window, parts), described);
            continue;
        }
        if (auto* group = qobject_cast<RadioGroup*>(w)) {
            // Heard as the group around its choices: "Static: YES", not "YES".
            const QString question =
                group->title().isEmpty() ? enclosingCaption(group, window) : group->title();
            if (!question.isEmpty()) {
                setHere(group, question, described);
                for (int i = 0; i < group->count(); ++i)
                    group->button(i)->setAccessibleDescription(question);
            }
            continue;
        }
        if (w->focusPolicy() == Qt::NoFocus)
            continue;
        // A bound label names its field; a list is otherwise heard by its
        // entry. Fields that take the label themselves keep following it (a
        // label that changes later), and a choice box is said with the label
        // it is bound to, its name being its value.
        const QString own = ownName(w);
        if (const QString label = boundLabel(w, window); !label.isEmpty()) {
            if (!own.contains(label) && !qobject_cast<QComboBox*>(w))
                setHere(w, label, described);
            continue;
        }
        if (!own.isEmpty())
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && !button->toolTip().isEmpty())
            setHere(w, withoutMnemonic(button->toolTip()), described);
        else if (const QString around = enclosingCaption(w, window); !around.isEmpty())
            setHere(w, around, described);
    }
}

void showChosen(QAbstractButton* button, bool chosen) {
    button->setCheckable(true);
    button->setChecked(chosen);
}

void announce(QWidget* w) {
    QAccessibleEvent changed(w, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
    QAccessibleEvent alert(w, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

}  // namespace lc
