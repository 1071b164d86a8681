// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview_panel.h"

#include "i18n/messages.h"
#include "ui/mnemonics.h"
#include "ui/preview_host.h"
#include "ui_tpform.h"

#include <QTimer>
#include <algorithm>

namespace lc {

PreviewPanel::PreviewPanel(Ui::Ttpform& ui, const QString& homeRoot, QObject* parent)
    : QObject(parent), ui_(ui) {
    auto makeTimer = [this](const char* name, int interval) {
        auto* t = new QTimer(this);
        t->setObjectName(QLatin1String(name));
        t->setInterval(interval);
        return t;
    };
    tmrShowText = makeTimer("tmrShowText", 50);
    tmrtimeDraw = makeTimer("tmrtimeDraw", 1000);
    Anim_tmr = makeTimer("Anim_tmr", 1000);
    flashplay = makeTimer("flashplay", 1000);
    ui_.ShockwaveFlash1->setBaseFolder(homeRoot);
    ui_.Cross_UP->setBaseFolder(homeRoot);
    ui_.Cross_down->setBaseFolder(homeRoot);
    host_ = new QtPreviewHost({tmrShowText, tmrtimeDraw, Anim_tmr, flashplay}, cross_,
                              ui_.ShockwaveFlash1->gifMovie(), this);
    connect(host_, &QtPreviewHost::ticked, this, &PreviewPanel::updateView);
    host_->player().onSelect = [this](int i) {
        // Only the program preview moves the selection along.
        if (playing())
            emit reached(i);
    };
}

PreviewPlayer& PreviewPanel::player() {
    return host_->player();
}
const PreviewPlayer& PreviewPanel::player() const {
    return host_->player();
}
bool PreviewPanel::playing() const {
    return player().autoplay();
}

QList<QTimer*> PreviewPanel::timers() const {
    return {tmrShowText, tmrtimeDraw, Anim_tmr, flashplay};
}

void PreviewPanel::setItems(const std::vector<ProgramItem>& items) {
    player().setItems(items);
}

// During a program preview this returns before touching the player, so edits do not disturb what
// plays. With current at -1 the items are replaced but none is chosen.
void PreviewPanel::showItems(const std::vector<ProgramItem>& items, int current) {
    if (playing())
        return;
    player().setItems(items);
    if (current >= 0)
        player().showItem(current);
    updateView();
}

void PreviewPanel::play(const std::vector<ProgramItem>& items, QPushButton* button) {
    player().setItems(items);
    button->setEnabled(true);
    // A language without this message leaves the button's caption as it was instead of blanking
    // it.
    setButtonText(button, msg(u"StopPreview").isEmpty() ? button->text() : msg(u"StopPreview"));
    player().startProgram();
    updateView();
}

void PreviewPanel::stop(QPushButton* button) {
    player().stopProgram();
    setButtonText(button, msg(u"StartPreview").isEmpty() ? button->text() : msg(u"StartPreview"));
}

void PreviewPanel::updateView() {
    const bool crossShown = player().view() == PreviewPlayer::View::Cross;
    ui_.Pnll2->setVisible(crossShown);
    if (crossShown)
        ui_.Image11->setPixmap(QPixmap::fromImage(cross_.image()));
    ui_.ShockwaveFlash1->update();
    const bool clips = !crossShown && player().crossClipsShown();
    if (clips && shownClip_ != player().crossClipName())
        loadCrossClips(player().crossClipName());
    ui_.Cross_UP->setVisible(clips);
    ui_.Cross_down->setVisible(clips);
    // What the simulated cross shows, in words: which item of how many, and
    // its text (an animation's or a kind's name for the others).
    const int current = player().current();
    const auto& items = player().items();
    const QString shown = current >= 0 && current < int(items.size())
                              ? QStringLiteral("%1/%2: %3")
                                    .arg(current + 1)
                                    .arg(items.size())
                                    .arg(items[size_t(current)].datastring.simplified())
                              : QString();
    ui_.Image11->setAccessibleDescription(shown);
    ui_.ShockwaveFlash1->setAccessibleDescription(shown);
}

void PreviewPanel::loadCrossClips(const QString& name) {
    // A clip not there yet (a fresh home gets its pictures once the window
    // is painted) is looked for again when it is to be shown.
    if (!ui_.Cross_UP->SetMovie(name))
        return;
    shownClip_ = name;
    ui_.Cross_down->showMovieOf(*ui_.Cross_UP);
}

void PreviewPanel::clear() {
    cross_.inverse = false;
    cross_.crossOption = false;
    cross_.ClearPreview();
    ui_.Image11->setPixmap(QPixmap::fromImage(cross_.image()));
}

void PreviewPanel::hold(bool on) {
    const QList<QTimer*> all = timers();
    if (on) {
        // Stopped where they are; the same timers go on when it is seen again.
        held_.clear();
        // Only the timers found running are remembered, so those already idle stay idle on
        // release. start() without an argument begins a whole interval: a 1000 ms timer held 300
        // ms after its last tick fires 1000 ms after the release.
        for (QTimer* t : all)
            if (t->isActive()) {
                held_ << t;
                t->stop();
            }
        return;
    }
    // Unless the preview was begun again meanwhile (an item chosen in a
    // dialog): then it runs as it now is.
    if (std::none_of(all.begin(), all.end(), [](QTimer* t) { return t->isActive(); }))
        for (QTimer* t : std::as_const(held_))
            t->start();
    held_.clear();
}

// Anim_tmr and flashplay are left running.
void PreviewPanel::stopDrawing() {
    tmrShowText->stop();
    tmrtimeDraw->stop();
}

void PreviewPanel::stopAll() {
    for (QTimer* t : timers())
        t->stop();
    cross_.running = false;
}

}  // namespace lc
