// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/item_editor.h"
#include "program/program_document.h"

#include <QColor>
#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

namespace Ui {
class Ttpform;
}

namespace lc {

// The text colour of an enabled control; a disabled one keeps the style's
// grey, so that it never looks usable.
void paintText(QWidget* w, const QColor& colour);
inline const QColor kChosenText(0, 128, 0);  // the chosen kind or variant
inline const QColor kInactiveText(128, 128, 128);

// The fields of the item being edited (Area_B of the main window): its
// effect, speed and pause, its three YES/NO options, and its text (one
// line, two lines, or the sample of a date, time or temperature). A field
// the operator changes is asked of the program document (one step each) and
// said; the window plays the item again.
class ItemEditorPanel : public QObject {
    Q_OBJECT

public:
    // `render` draws the edited text item's pictures for a text and gives
    // the text as the crosses show it (it may be cut); `previewPlaying` says
    // whether the preview runs by itself, when typing does not move on to
    // line 2.
    ItemEditorPanel(Ui::Ttpform& ui, ProgramDocument& document, std::function<QString(const QString&)> render,
                    std::function<bool()> previewPlaying, QObject* parent = nullptr);

    // Shows the fields of the edited item as the editor's rules lay them out.
    void show(const EditorControls& controls);

signals:
    // A field changed the item: its controls may change with it.
    void changed();
    // The item's text was typed (the fields stay as they are).
    void typed();
    // The static flag changed: the preview shows the item still or moving.
    void staticChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectFields();
    // The text of a text item changed: drawn and kept as the crosses can show it.
    void textChanged();
    void layout(const EditorControls& c);
    void loadText();
    void fillEffectList(int count, int entry);
    void text2Changed(bool fromLineEdits);
    bool filterTextKey(QObject* field, QKeyEvent* key);
    // Tells the operator what a two-line text did not take; nothing hides the notice.
    void sayText2Refused(const QString& refused);

    Ui::Ttpform& ui_;
    ProgramDocument& document_;
    const EditorState& editor_;
    std::function<QString(const QString&)> render_;
    std::function<bool()> previewPlaying_;
    bool filling_ = false;
};

}  // namespace lc
