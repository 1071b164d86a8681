// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "render/cross_preview.h"
#include "render/preview_player.h"

#include <QList>
#include <QObject>

class QPushButton;
class QTimer;

namespace Ui {
class Ttpform;
}

namespace lc {

class QtPreviewHost;

// The preview of the main window's left area: the simulated cross and the
// animation views, played by the preview player on four timers of its own
// (tmrShowText, tmrtimeDraw, Anim_tmr, flashplay: named as they are).
class PreviewPanel : public QObject {
    Q_OBJECT

public:
    PreviewPanel(Ui::Ttpform& ui, const QString& homeRoot, QObject* parent = nullptr);

    PreviewPlayer& player();
    const PreviewPlayer& player() const;
    CrossPreview& cross() { return cross_; }
    // Whether a program preview plays.
    bool playing() const;

    // The items of the edited list; `current` shown (-1: none). A playing
    // program preview keeps its own.
    void setItems(const std::vector<ProgramItem>& items);
    void showItems(const std::vector<ProgramItem>& items, int current);
    // A program preview of the items, `button` saying how to stop it; and
    // its stop, the button saying how to start it again.
    void play(const std::vector<ProgramItem>& items, QPushButton* button);
    void stop(QPushButton* button);
    // The views as the player now has them.
    void updateView();
    // The cross blank, as at start.
    void clear();
    // The two cross-option players get the clip `name` (hidden until a
    // preview shows them); the file is read once for both.
    void loadCrossClips(const QString& name);
    // Held while nobody sees the window: the timers stop where they are and
    // go on when it is seen again (unless the preview began anew meanwhile).
    void hold(bool on);
    // The text and clock drawing stop (a send begins); every timer stops (the window closes).
    void stopDrawing();
    void stopAll();

signals:
    // A program preview moved on to item i.
    void reached(int i);

private:
    QList<QTimer*> timers() const;

    Ui::Ttpform& ui_;
    CrossPreview cross_;
    QTimer* tmrShowText = nullptr;
    QTimer* tmrtimeDraw = nullptr;
    QTimer* Anim_tmr = nullptr;
    QTimer* flashplay = nullptr;
    QtPreviewHost* host_ = nullptr;
    QString shownClip_;
    QList<QTimer*> held_;
};

}  // namespace lc
