// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/translator.h"

#include "ui/accessible_names.h"
#include "ui/dialog_keys.h"
#include "ui/mnemonics.h"

#include "i18n/messages.h"
#include "i18n/words.h"
#include "settings/ini_file.h"
#include "ui/widgets/lc_panel.h"
#include "ui/widgets/radio_group.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

namespace lc {

namespace {

// Controls that belong to another control (the buttons a radio group makes,
// Qt's own helpers) are not translated by name.
bool isTranslatable(const QObject* o) {
    // Keys are built from the object name, so a control without one has no key.
    const QString name = o->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
        return false;
    // The buttons of a radio group are left out because their texts are handled as entries of the
    // group itself.
    return !o->property("lcInternal").toBool() && !qobject_cast<const RadioGroup*>(o->parent());
}

// Sets both text roles, as labels draw with WindowText and buttons with ButtonText. The Disabled
// group is left alone, so a disabled control keeps its greyed text.
void paintBlack(QWidget* w) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Active, QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::Active, QPalette::ButtonText, Qt::black);
    pal.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::black);
    w->setPalette(pal);
}

// The parent must be the tool bar itself. A tool button placed elsewhere counts as an ordinary
// button and has a caption as well as a hint.
bool isToolBarButton(const QObject* o) {
    return qobject_cast<const QToolButton*>(o) && qobject_cast<const QToolBar*>(o->parent());
}

// The DevExpress-style buttons of the main window are left out of the template.
bool isSecondFamilyButton(const QObject* o) {
    return qobject_cast<const QPushButton*>(o) && o->objectName().startsWith(QLatin1String("cx"));
}

// Text of a list-like control and its entries.
QStringList entries(const QObject* o) {
    // The position in this list becomes the number in the Items key, and setEntry() takes the same
    // number. Both functions must cover the same types in the same way. Another type gives an
    // empty list.
    QStringList out;
    if (auto* lb = qobject_cast<const QListWidget*>(o)) {
        for (int i = 0; i < lb->count(); ++i)
            out << lb->item(i)->text();
    } else if (auto* rg = qobject_cast<const RadioGroup*>(o)) {
        out = rg->items();
    } else if (auto* cb = qobject_cast<const QComboBox*>(o)) {
        for (int i = 0; i < cb->count(); ++i)
            out << cb->itemText(i);
    } else if (auto* tree = qobject_cast<const QTreeWidget*>(o)) {
        // A report list: its column titles.
        for (int i = 0; i < tree->columnCount(); ++i)
            out << tree->headerItem()->text(i);
    }
    return out;
}

// Expects an index that came from entries() for the same control: a list widget has no item beyond
// its count, and the pointer is used untested.
void setEntry(QObject* o, int i, const QString& text) {
    if (auto* lb = qobject_cast<QListWidget*>(o))
        lb->item(i)->setText(text);
    else if (auto* rg = qobject_cast<RadioGroup*>(o))
        rg->setItemText(i, text);
    else if (auto* cb = qobject_cast<QComboBox*>(o))
        cb->setItemText(i, text);
    else if (auto* tree = qobject_cast<QTreeWidget*>(o))
        tree->headerItem()->setText(i, text);
}

// The text that goes under the .Caption key of a list-like control: the title of a radio group, or
// the chosen entry of a combo box or list. A tree has none and gives an empty string.
QString listText(const QObject* o) {
    if (auto* rg = qobject_cast<const RadioGroup*>(o))
        return rg->title();
    if (auto* cb = qobject_cast<const QComboBox*>(o))
        return cb->currentText();
    // Without a selection currentItem() is null, and the result is an empty text.
    if (auto* lb = qobject_cast<const QListWidget*>(o))
        return lb->currentItem() ? lb->currentItem()->text() : QString();
    return {};
}

// List widgets and trees are left unchanged. A combo box that cannot be edited only selects an
// entry equal to the text; if findText() gives -1, the selection stays.
void setListText(QObject* o, const QString& text) {
    if (auto* rg = qobject_cast<RadioGroup*>(o)) {
        rg->setTitle(text);
    } else if (auto* cb = qobject_cast<QComboBox*>(o)) {
        if (cb->isEditable())
            cb->setEditText(text);
        else if (const int i = cb->findText(text); i >= 0)
            cb->setCurrentIndex(i);
    }
}

// Must name the same four types as entries(), since it decides whether the entries of a control
// are translated and written at all.
bool isListLike(const QObject* o) {
    return qobject_cast<const QListWidget*>(o) || qobject_cast<const RadioGroup*>(o) ||
           qobject_cast<const QComboBox*>(o) || qobject_cast<const QTreeWidget*>(o);
}

// Captioned controls other than buttons: panels, check boxes, group boxes,
// radio buttons.
bool captionOf(const QObject* o, QString* text) {
    // Fills *text only when it returns true. A radio group is refused even where it is a group
    // box, because its title goes through listText() and would otherwise be handled twice.
    if (auto* p = qobject_cast<const LcPanel*>(o))
        *text = p->caption();
    else if (auto* c = qobject_cast<const QCheckBox*>(o))
        *text = c->text();
    else if (auto* r = qobject_cast<const QRadioButton*>(o))
        *text = r->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(o); g && !qobject_cast<const RadioGroup*>(o))
        *text = g->title();
    else
        return false;
    return true;
}

// Has no test for a radio group: apply() calls it only after captionOf() has accepted the object.
void setCaption(QObject* o, const QString& text) {
    if (auto* p = qobject_cast<LcPanel*>(o))
        p->setCaption(text);
    else if (auto* c = qobject_cast<QCheckBox*>(o))
        c->setText(text);
    else if (auto* r = qobject_cast<QRadioButton*>(o))
        r->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(o))
        g->setTitle(text);
}

// The window's own controls, menus and actions in creation order; other
// windows parented to it (its dialogs) are translated on their own.
QList<QObject*> components(QWidget* window) {
    // Lists a parent before its children. Skipping a window skips all that lies below it, so no
    // dialog is entered. Menus are windows to Qt as well, and are let through so that their titles
    // and actions are found.
    QList<QObject*> out;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(QObject*)> walk = [&](QObject* parent) {
        for (QObject* child : parent->children()) {
            if (auto* w = qobject_cast<QWidget*>(child); w && w->isWindow() && !qobject_cast<QMenu*>(w))
                continue;
            out.append(child);
            walk(child);
        }
    };
    walk(window);
    return out;
}

}  // namespace

// Works by replacement: each text is read from the language file with the text now shown as the
// default. Controls come first, then the steps that need the finished texts: mnemonics,
// screen-reader names and the tab order.
void Translator::apply(const IniFile& language, QWidget* window, const QString& productTitle,
                       bool isMainWindow, bool loadMessages) {
    const QString win = window->objectName();
    auto read = [&](const QString& key, const QString& current) {
        return language.readString(kSection, key, current);
    };

    QPalette pal = window->palette();
    pal.setColor(QPalette::Window, Qt::white);
    window->setPalette(pal);
    // Lets the window paint the white background set in its palette.
    window->setAutoFillBackground(true);

    const QString caption = read(win + QStringLiteral(".Caption"), window->windowTitle());
    window->setWindowTitle(isMainWindow ? caption : productTitle + caption);

    // The tests below are not exclusive, and one object may pass several. Each block must
    // therefore shut out the types that another one handles.
    for (QObject* o : components(window)) {
        if (!isTranslatable(o))
            continue;
        const QString base = win + u'.' + o->objectName();
        const QString captionKey = base + QStringLiteral(".Caption");
        if (auto* label = qobject_cast<QLabel*>(o)) {
            // Only touch changed texts: setText would drop a label's picture.
            if (const QString t = read(captionKey, label->text()); t != label->text())
                label->setText(t);
            // Stands outside the test, so a label whose text did not change is painted black too.
            paintBlack(label);
        }
        if (QString text; captionOf(o, &text)) {
            setCaption(o, read(captionKey, text));
            // The cast holds because captionOf() accepts only widget types.
            paintBlack(static_cast<QWidget*>(o));
        }
        // Check boxes and radio buttons are QAbstractButtons too, but captionOf() has dealt with
        // them. A tool-bar button gets only its hint, further down.
        if (auto* button = qobject_cast<QAbstractButton*>(o); button && !qobject_cast<QCheckBox*>(o) &&
                                                              !qobject_cast<QRadioButton*>(o) &&
                                                              !isToolBarButton(o)) {
            button->setText(read(captionKey, button->text()));
            button->setToolTip(read(base + QStringLiteral(".Hint"), button->toolTip()));
            paintBlack(button);
        }
        if (auto* menu = qobject_cast<QMenu*>(o))
            menu->setTitle(read(captionKey, menu->title()));
        if (auto* action = qobject_cast<QAction*>(o))
            action->setText(read(captionKey, action->text()));
        if (isToolBarButton(o)) {
            auto* tb = static_cast<QToolButton*>(o);
            // The key ends in a small-letter .hint, unlike the .Hint of other buttons;
            // dumpTemplate() writes the same spelling.
            tb->setToolTip(read(base + QStringLiteral(".hint"), tb->toolTip()));
        }
        if (isListLike(o)) {
            // The Items key has no dot before the word: three entries of a control are read from
            // <window>.<control>Items.0 to Items.2.
            const QStringList items = entries(o);
            for (int i = 0; i < items.size(); ++i)
                setEntry(o, i, read(base + QStringLiteral("Items.%1").arg(i), items[i]));
            // Follows the entries on purpose: a combo box that cannot be edited looks for this
            // text among them, so they must already be translated.
            setListText(o, read(captionKey, listText(o)));
        }
    }
    // Waits until the loop is done, because Qt keeps a mnemonic inside the text and a later
    // setText() would wipe it out.
    assignMnemonics(window);
    if (loadMessages)
        Messages::instance().load(language);
    nameForScreenReaders(window, language);
    orderTabsAsShown(window);
}

// Writes what the controls show at the moment of the call, in whatever language that is. Its keys
// must stay in step with those apply() reads, or a translated template has no effect on the
// control.
bool Translator::dumpTemplate(const QList<QWidget*>& windows, IniFile& out) {
    // Holds back the saving until endUpdate(), so the many writes below end in a single one.
    out.beginUpdate();
    for (QWidget* window : windows) {
        const QString win = window->objectName();
        out.writeString(kSection, win + QStringLiteral(".Caption"), window->windowTitle());
        for (QObject* o : components(window)) {
            // Panels are left out as well, although apply() does look for their captions.
            if (!isTranslatable(o) || qobject_cast<LcPanel*>(o) || isSecondFamilyButton(o))
                continue;
            const QString base = win + u'.' + o->objectName();
            if (auto* label = qobject_cast<QLabel*>(o))
                out.writeString(kSection, base + QStringLiteral(".Caption"), label->text());
            // Radio buttons are tested first because captionOf() accepts them too and would write
            // them under the other key.
            if (auto* r = qobject_cast<QRadioButton*>(o))
                out.writeString(kSection, base + QStringLiteral(".caption"), r->text());
            else if (QString text; captionOf(o, &text))
                out.writeString(kSection, base + QStringLiteral(".Caption"), text);
            if (auto* b = qobject_cast<QAbstractButton*>(o);
                b && !qobject_cast<QCheckBox*>(o) && !qobject_cast<QRadioButton*>(o) && !isToolBarButton(o)) {
                out.writeString(kSection, base + QStringLiteral(".Caption"), b->text());
                out.writeString(kSection, base + QStringLiteral(".Hint"), b->toolTip());
            }
            if (auto* menu = qobject_cast<QMenu*>(o))
                out.writeString(kSection, base + QStringLiteral(".Caption"), menu->title());
            if (auto* action = qobject_cast<QAction*>(o))
                out.writeString(kSection, base + QStringLiteral(".Caption"), action->text());
            if (isToolBarButton(o))
                out.writeString(kSection, base + QStringLiteral(".hint"),
                                static_cast<QToolButton*>(o)->toolTip());
            if (isListLike(o)) {
                const QStringList items = entries(o);
                for (int i = 0; i < items.size(); ++i)
                    out.writeString(kSection, base + QStringLiteral("Items.%1").arg(i), items[i]);
                // For a tree this is an empty caption, since listText() has nothing to give for
                // one.
                out.writeString(kSection, base + QStringLiteral(".Caption"), listText(o));
            }
            // Only widgets marked with this property get a .Name line. Actions are not widgets, so
            // the cast excludes them.
            if (auto* w = qobject_cast<QWidget*>(o); w && w->property("lcNameFromFile").toBool())
                out.writeString(kSection, base + QStringLiteral(".Name"), w->accessibleName());
        }
    }
    for (const QString& key : Messages::templateMessageKeys())
        out.writeString(u"Message", key, msg(key));
    // Every later text too, so that a translator sees each one.
    for (const QString& key : Messages::newMessageKeys()) {
        // A message without a text is written as the English words for its key, so its line is not
        // left blank.
        const QString text = newMsg(key);
        out.writeString(u"NewMessage", key, text.isEmpty() ? englishWords(key) : text);
    }
    // The writes above are not checked one by one; the caller learns of a failure from this single
    // result.
    return out.endUpdate();
}

}  // namespace lc
