// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/item_editor_panel.h"

#include "ui/accessible_names.h"

#include "i18n/messages.h"
#include "i18n/words.h"
#include "program/program_lists.h"
#include "ui_tpform.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <QTextCursor>

namespace lc {

// Sets the colour for buttons and labels alike, since each reads its own role. The Disabled group
// is left alone, so a disabled widget keeps the grey of its palette. Colours are set for Inactive
// too, or a chosen variant would lose its mark when the window loses focus.
void paintText(QWidget* w, const QColor& colour) {
    QPalette pal = w->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::ButtonText, colour);
        pal.setColor(group, QPalette::WindowText, colour);
    }
    w->setPalette(pal);
}

// The panel works on widgets and a document that it is handed. render_ takes a text and returns
// the part of it that is kept; textChanged() and text2Changed() store that result, not what was
// typed. previewPlaying_ is asked before the focus is moved. The signals are connected last, once
// the members their handlers use are set.
ItemEditorPanel::ItemEditorPanel(Ui::Ttpform& ui, ProgramDocument& document,
                                 std::function<QString(const QString&)> render,
                                 std::function<bool()> previewPlaying, QObject* parent)
    : QObject(parent),
      ui_(ui),
      document_(document),
      editor_(document.state()),
      render_(std::move(render)),
      previewPlaying_(std::move(previewPlaying)) {
    connectFields();
}

// Wires the controls to the document, once, from the constructor. Setting a control from code
// raises the same signals as the operator does, so handlers that store a value test filling_,
// which show() and loadText() hold true while they write. Without that test, showing an item would
// edit it with half-filled controls.
void ItemEditorPanel::connectFields() {
    // The effect list drives the hidden effect combo box, which stores it.
    connect(ui_.lst2, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!filling_ && row >= 0)
            ui_.ComboBox1->setCurrentIndex(row);
    });
    // Both the list and the combo box end here, so the effect is stored in one place. An entry of
    // -1 means no selection and is not stored.
    connect(ui_.ComboBox1, &QComboBox::currentIndexChanged, this, [this](int entry) {
        if (!filling_ && entry >= 0 && document_.setEffect(entry))
            emit changed();
    });
    // A control's change edits the item, then the editor shows it again;
    // a text item's look changes its text's drawing too.
    using Set = bool (ProgramDocument::*)(int);
    using Switch = bool (ProgramDocument::*)(bool);
    // Builds a slot from a document setter. changed() goes out only when the setter returns true,
    // so a refused value causes no refresh. The Set and Switch casts at the calls give the
    // setter's exact type.
    auto edit = [this](auto set) {
        return [this, set](auto value) {
            if (!filling_ && (document_.*set)(value))
                emit changed();
        };
    };
    // Like edit, but for the look of a kind::Texte item; other kinds are left untouched. The
    // setter's result is not looked at.
    auto restyle = [this](auto set) {
        return [this, set](auto value) {
            const ProgramItem* it = editedItem(editor_);
            if (it && !filling_ && it->nameint == kind::Texte) {
                (document_.*set)(value);
                // The order matters: loadText() first puts the new font on the text box, then
                // textChanged() renders the text again, because a larger or bolder text may no
                // longer fit and has to be cut. That call ends in typed(), not changed().
                loadText();
                textChanged();
            }
        };
    };
    connect(ui_.inTb, &QSlider::valueChanged, this, edit(Set(&ProgramDocument::setSpeed)));
    connect(ui_.stoptb, &QSlider::valueChanged, this, edit(Set(&ProgramDocument::setPause)));
    // Each YES/NO group sets its hidden check box; the box stores the flag.
    const std::pair<RadioGroup*, QCheckBox*> groups[] = {
        {ui_.rg1, ui_.chk1}, {ui_.rg2, ui_.CheckBox1}, {ui_.cxrdgrp1, ui_.chk2}};
    for (auto [group, box] : groups) {
        connect(group, &RadioGroup::itemIndexChanged, this, [this, box](int index) {
            // Entry 0 is YES and entry 1 is NO, the same order show() uses when it sets the group.
            // An index below 0 is no choice and leaves the box as it was.
            if (!filling_ && index >= 0)
                box->setChecked(index == 0);
        });
    }
    // Written out instead of using edit because it needs two more things: nothing is stored while
    // the editor has no data entries, and staticChanged() follows changed() for listeners that
    // care about this flag alone.
    connect(ui_.chk1, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_ || dataEntries(editor_) == 0 || !document_.setStatic(on))
            return;
        emit changed();
        emit staticChanged();
    });
    connect(ui_.CheckBox1, &QCheckBox::toggled, this, edit(Switch(&ProgramDocument::setCrossOption)));
    connect(ui_.chk2, &QCheckBox::toggled, this, edit(Switch(&ProgramDocument::setInverse)));
    connect(ui_.cbb1, &QComboBox::currentIndexChanged, this, restyle(Set(&ProgramDocument::setTextSize)));
    const std::pair<QPushButton*, int> variants[] = {
        {ui_.Button7, variant::X}, {ui_.Button8, variant::Z}, {ui_.Button9, variant::D}};
    // The value is copied into the lambda under its own name because C++17 does not let a lambda
    // capture a structured binding directly.
    for (auto [button, v] : variants)
        connect(button, &QPushButton::clicked, this,
                [edit, v = v] { edit(Set(&ProgramDocument::setVariant))(v); });
    // A button that is not checkable never emits toggled(), so the three style connections below
    // depend on this.
    for (QPushButton* b : {ui_.Button4, ui_.Button10, ui_.Button11})
        b->setCheckable(true);
    connect(ui_.Button4, &QPushButton::toggled, this, restyle(Switch(&ProgramDocument::setBold)));
    connect(ui_.Button10, &QPushButton::toggled, this, restyle(Switch(&ProgramDocument::setItalic)));
    connect(ui_.Button11, &QPushButton::toggled, this, restyle(Switch(&ProgramDocument::setUnderline)));
    // The renderer always draws Arial: a fixed-width choice would change nothing.
    ui_.BitBtn4->hide();
    // One box serves both text kinds, so the kind of the edited item decides which path the text
    // takes.
    connect(ui_.Memo2, &QPlainTextEdit::textChanged, this, [this] {
        if (filling_)
            return;
        const ProgramItem* it = editedItem(editor_);
        if (it && it->nameint == kind::Text2)
            text2Changed(false);
        else
            textChanged();
    });
    connect(ui_.memo1, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The sample of a date, time or temperature item is its text.
        if (const ProgramItem* it = editedItem(editor_);
            it && !kind::isText(it->nameint) && !kind::isAnimation(it->nameint))
            document_.setSample(text);
    });
    for (QLineEdit* e : {ui_.edt5, ui_.edt6}) {
        e->setMaxLength(kText2LineLength);
        e->installEventFilter(this);
        // textEdited, unlike textChanged, is not emitted by setText(), so filling these fields
        // from loadText() or text2Changed() does not come back here.
        connect(e, &QLineEdit::textEdited, this, [this] { text2Changed(true); });
    }
    connect(ui_.edt5, &QLineEdit::returnPressed, ui_.edt6, qOverload<>(&QWidget::setFocus));
    ui_.Memo2->installEventFilter(this);
    // Tab moves on to the next control; a cross shows no tab characters.
    ui_.Memo2->setTabChangesFocus(true);
}

// Brings the whole editor in line with c. Control signals are ignored until filling_ is cleared;
// the text is loaded after that, as loadText() sets its own guard and puts back the value it
// found.
void ItemEditorPanel::show(const EditorControls& c) {
    filling_ = true;
    ui_.lblTextLimit->hide();  // said again by the next key that is too many
    layout(c);
    // The option panels: enabled while they act on the item, captions grey otherwise.
    const std::tuple<LcPanel*, RadioGroup*, QCheckBox*, bool, bool> options[] = {
        {ui_.Pstatic, ui_.rg1, ui_.chk1, c.staticEnabled, c.staticOn},
        {ui_.CrossOp, ui_.rg2, ui_.CheckBox1, c.crossEnabled, c.crossOn},
        {ui_.pnlInverSer, ui_.cxrdgrp1, ui_.chk2, c.inverseEnabled, c.inverseOn},
    };
    for (auto [panel, group, box, enabled, on] : options) {
        panel->setEnabled(enabled);
        paintText(panel, enabled ? QColor(Qt::black) : kInactiveText);
        box->setChecked(on);
        group->setItemIndex(on ? 0 : 1);
    }
    ui_.lst2->setEnabled(c.effectEnabled);
    ui_.ComboBox1->setEnabled(c.effectEnabled);
    // The list and the combo box are filled together, still under filling_, so the selected entry
    // is not stored again.
    fillEffectList(c.effectCount, c.effectEntry);
    ui_.inTb->setEnabled(c.speedEnabled);
    ui_.stoptb->setEnabled(c.pauseEnabled);
    paintText(ui_.pnl19, c.speedEnabled ? QColor(Qt::black) : kInactiveText);
    paintText(ui_.pnl20, c.pauseEnabled ? QColor(Qt::black) : kInactiveText);
    ui_.pnl19->setEnabled(c.speedEnabled);
    ui_.pnl20->setEnabled(c.pauseEnabled);
    ui_.inTb->setValue(c.speedPosition);
    ui_.stoptb->setValue(c.pausePosition);
    const std::pair<QPushButton*, int> variants[] = {
        {ui_.Button7, variant::X}, {ui_.Button8, variant::Z}, {ui_.Button9, variant::D}};
    for (auto [button, v] : variants) {
        paintText(button, c.variant == v ? kChosenText : QColor(Qt::black));
        showChosen(button, c.variant == v);
    }
    ui_.cbb1->setCurrentIndex(c.sizeEntry);
    ui_.Button4->setChecked(c.bold);
    ui_.Button10->setChecked(c.italic);
    ui_.Button11->setChecked(c.underline);
    ui_.OK->setEnabled(c.okEnabled);
    filling_ = false;
    loadText();
}

// Takes the text from the box, stores what render_ keeps of it and writes that back if it differs.
// Items that are not text are ignored.
void ItemEditorPanel::textChanged() {
    const ProgramItem* it = editedItem(editor_);
    if (!it || !kind::isText(it->nameint))
        return;
    QString text = ui_.Memo2->toPlainText();
    if (it->nameint == kind::Texte) {
        // One line of at most the stored length.
        text.replace(u'\n', u' ');
        // The length limit is applied before rendering, so render_ is never given more than
        // kMaxTextLength characters of a kind::Texte item.
        text.truncate(kMaxTextLength);
    }
    const QString kept = render_(text);
    document_.setText(kept);
    // Compared with the box itself, not with the adjusted text, so that the box ends up showing
    // exactly what was stored.
    const bool cut = kept != ui_.Memo2->toPlainText();
    if (cut) {
        // The text was cut back to what the cross can show.
        const QSignalBlocker block(ui_.Memo2);
        // The blocker above stops this from calling textChanged() again. setPlainText() puts the
        // cursor at the start, so it is moved to the end for typing to go on.
        ui_.Memo2->setPlainText(kept);
        ui_.Memo2->moveCursor(QTextCursor::End);
    }
    // A key the cross cannot show is said where it is typed, not dropped
    // without a word.
    ui_.lblTextLimit->setText(words(word::TextLimitReached).arg(kept.size()));
    // Also hides the message again as soon as a text is kept whole.
    ui_.lblTextLimit->setVisible(cut);
    if (cut)
        announce(ui_.lblTextLimit);
    emit typed();
}

// Keeps the two line fields, the text box and the document in step. fromLineEdits tells which side
// was edited; that side is split by text2Lines() and the result is written to all of them.
void ItemEditorPanel::text2Changed(bool fromLineEdits) {
    const ProgramItem* it = editedItem(editor_);
    if (!it || it->nameint != kind::Text2)
        return;
    const Text2Lines lines = fromLineEdits ? text2Lines(ui_.edt5->text() + u'\n' + ui_.edt6->text())
                                           : text2Lines(ui_.Memo2->toPlainText());
    const QString text = text2Text(lines);
    // What the lines cannot take is said, never dropped without a word.
    sayText2Refused(lines.refused);
    {
        // Each field is rewritten only where its text differs, since setting it would move the
        // cursor and disturb typing in the middle of a line.
        const QSignalBlocker b1(ui_.edt5), b2(ui_.edt6), b3(ui_.Memo2);
        if (ui_.edt5->text() != lines.line1)
            ui_.edt5->setText(lines.line1);
        if (ui_.edt6->text() != lines.line2)
            ui_.edt6->setText(lines.line2);
        const QString memo = lines.line2.isEmpty() ? lines.line1 : lines.line1 + u'\n' + lines.line2;
        if (ui_.Memo2->toPlainText() != memo) {
            ui_.Memo2->setPlainText(memo);
            ui_.Memo2->moveCursor(QTextCursor::End);
        }
    }
    // The eighth character of line 1 moves on to line 2.
    if (fromLineEdits && ui_.edt5->hasFocus() && lines.line1.size() == kText2LineLength && !previewPlaying_())
        ui_.edt6->setFocus();
    document_.setText(render_(text));
    emit typed();
}

// Returning true swallows the key, so the field never sees it. Only key presses are filtered;
// pasted text arrives through the change signals, where text2Changed() splits it and reports what
// was refused.
bool ItemEditorPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && filterTextKey(watched, static_cast<QKeyEvent*>(event)))
        return true;
    return QObject::eventFilter(watched, event);
}

bool ItemEditorPanel::filterTextKey(QObject* field, QKeyEvent* key) {
    // Two-line items: only letters, digits and space; a full line 1 hands
    // the next character to line 2.
    const ProgramItem* it = editedItem(editor_);
    const QString text = key->text();
    // Keys that move, delete or confirm pass the two-line checks, as does anything held with Ctrl,
    // such as Ctrl+V.
    const bool editing =
        key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete || key->key() == Qt::Key_Return ||
        key->key() == Qt::Key_Enter || key->key() == Qt::Key_Left || key->key() == Qt::Key_Right ||
        key->key() == Qt::Key_Home || key->key() == Qt::Key_End || key->key() == Qt::Key_Tab ||
        key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || (key->modifiers() & Qt::ControlModifier);
    if (it && it->nameint == kind::Text2 && !editing) {
        // A key without text, such as Shift alone, types nothing and goes through.
        if (text.isEmpty())
            return false;
        if (text.size() != 1 || !isText2Character(text[0])) {
            sayText2Refused(text);
            return true;
        }
        if (field == ui_.edt5 && ui_.edt5->text().size() >= kText2LineLength &&
            !ui_.edt5->hasSelectedText()) {
            if (ui_.edt6->text().size() < kText2LineLength) {
                ui_.edt6->setFocus();
                ui_.edt6->insert(text);
            } else {
                sayText2Refused(text);  // both lines are full
            }
            return true;
        }
        const bool full =
            field == ui_.edt6 && ui_.edt6->text().size() >= kText2LineLength && !ui_.edt6->hasSelectedText();
        if (full) {
            sayText2Refused(text);
            return true;
        }
    }
    // A text item is one line.
    return it && it->nameint == kind::Texte && field == ui_.Memo2 &&
           (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
}

// An empty string means nothing was refused and hides an earlier message, which is how the next
// accepted edit clears it. The label is filled and shown before it is announced.
void ItemEditorPanel::sayText2Refused(const QString& refused) {
    if (!refused.isEmpty())
        ui_.lblTextLimit->setText(words(word::Text2Refused).arg(refused));
    ui_.lblTextLimit->setVisible(!refused.isEmpty());
    if (!refused.isEmpty())
        announce(ui_.lblTextLimit);
}

// Rows are the first count entries of the combo box in the same order, so row 2 of the list is
// entry 2 of the combo box; the handlers rely on this. The list is rebuilt only when the number of
// rows changes.
void ItemEditorPanel::fillEffectList(int count, int entry) {
    if (ui_.lst2->count() != count) {
        ui_.lst2->clear();
        for (int k = 0; k < count && k < ui_.ComboBox1->count(); ++k)
            ui_.lst2->addItem(ui_.ComboBox1->itemText(k));
    }
    ui_.lst2->setCurrentRow(entry);
    ui_.ComboBox1->setCurrentIndex(entry);
}

// Shows the stored text of the edited item in the fields of its kind; an animation has none to
// load.
void ItemEditorPanel::loadText() {
    const ProgramItem* it = editedItem(editor_);
    if (!it)
        return;
    // The earlier value is put back at the end instead of false, so a call made while filling is
    // under way does not end the guard too soon.
    const bool updating = filling_;
    filling_ = true;
    const QSignalBlocker b1(ui_.Memo2), b2(ui_.edt5), b3(ui_.edt6);
    if (it->nameint == kind::Texte) {
        QFont f(QStringLiteral("Arial"));
        // Size 17 is shown as 16 and sizes under 6 as 6; a stored 12 stays 12. Only the font of
        // the box is affected, not the item.
        f.setPointSize(it->fontsize == 17 ? 16 : qMax(6, it->fontsize));
        f.setBold((it->fontbold & 1) != 0);
        f.setItalic(it->fontItalic != 0);
        f.setUnderline(it->fontunderline != 0);
        ui_.Memo2->setFont(f);
        // An unchanged text is not set again, which keeps the cursor in place when only the look
        // changed.
        if (ui_.Memo2->toPlainText() != it->datastring)
            ui_.Memo2->setPlainText(it->datastring);
        ui_.Memo2->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    } else if (it->nameint == kind::Text2) {
        QFont f(QStringLiteral("Fixedsys"));
        f.setStyleHint(QFont::TypeWriter);
        f.setPointSize(14);
        ui_.Memo2->setFont(f);
        ui_.edt5->setFont(f);
        ui_.edt6->setFont(f);
        // A new two-line item holds one space: nothing typed yet.
        const Text2Lines lines = text2Lines(it->datastring.trimmed().isEmpty() ? QString() : it->datastring);
        ui_.edt5->setText(lines.line1);
        ui_.edt6->setText(lines.line2);
        const QString memo = lines.line2.isEmpty() ? lines.line1 : lines.line1 + u'\n' + lines.line2;
        if (ui_.Memo2->toPlainText() != memo)
            ui_.Memo2->setPlainText(memo);
    } else if (!kind::isAnimation(it->nameint)) {
        ui_.memo1->setText(it->datastring);
    }
    filling_ = updating;
}

// Places the controls for the item from top to bottom, with y as the next free position. With page
// 2 and three visible panels, y starts at 73 + 142 + 2 = 217, reaches 301 after the panels, and
// the effect list gets 401 - 301 = 100 pixels.
void ItemEditorPanel::layout(const EditorControls& c) {
    ui_.pgc1->setCurrentIndex(c.page);
    ui_.pgc1->setGeometry(2, 73, 254, c.page == 2 ? 142 : c.pageHeight);
    int y = 73 + ui_.pgc1->height() + 2;
    const std::pair<LcPanel*, bool> panels[] = {
        {ui_.Pstatic, c.staticShown}, {ui_.CrossOp, c.crossShown}, {ui_.pnlInverSer, c.inverseShown}};
    for (auto [panel, shown] : panels) {
        // All three panels stay visible while the editor has not started or no tab is chosen;
        // after that, only those that c asks for.
        panel->setVisible(shown || !c.started || c.tab < 0);
        if (panel->isVisible()) {
            panel->move(2, y);
            y += 28;
        }
    }
    ui_.lst2->setVisible(c.effectShown);
    // The list takes the height that is left down to 401, but at least 40.
    ui_.lst2->setGeometry(2, y, 254, qMax(40, 401 - y));

    // The text page.
    const bool textPage = c.page == 1;
    ui_.edt4->setVisible(textPage && c.textShown);
    ui_.edt4->setText(msg(u"Typetext"));
    ui_.memo1->setVisible(textPage && c.displayShown);
    ui_.memo1->setGeometry(0, 4, 254, 36);
    for (QPushButton* b : {ui_.Button7, ui_.Button8, ui_.Button9})
        b->setVisible(textPage && c.variantButtonsShown);
    ui_.Button7->setGeometry(0, 46, 82, 28);
    ui_.Button8->setGeometry(86, 46, 82, 28);
    ui_.Button9->setGeometry(172, 46, 82, 28);
    ui_.Memo2->setVisible(textPage && c.textShown);
    if (c.lineEditsShown) {
        ui_.edt5->setGeometry(0, 22, 130, 32);
        ui_.edt6->setGeometry(0, 56, 130, 32);
        ui_.Memo2->setGeometry(134, 22, 120, 54);
        ui_.lblTextLimit->setGeometry(0, 90, 254, 28);
    } else {
        ui_.Memo2->setGeometry(0, 22, 193, 89);
        ui_.lblTextLimit->setGeometry(0, 112, 254, 28);
    }
    ui_.edt5->setVisible(textPage && c.lineEditsShown);
    ui_.edt6->setVisible(textPage && c.lineEditsShown);
    ui_.cbb1->setVisible(textPage && c.sizeListShown);
    for (QPushButton* b : {ui_.Button4, ui_.Button10, ui_.Button11})
        b->setVisible(textPage && c.styleButtonsShown);
}

}  // namespace lc
