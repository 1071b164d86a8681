// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "render/cross_preview.h"
#include "settings/data_home.h"
#include "sim/cross_view.h"

#include <QDialog>
#include <memory>

class QTabBar;
class QTimer;

namespace Ui {
class TfrmVirtualCross;
}

namespace lc {

class AnimationCatalogue;
class PortController;
class QtPreviewHost;

// What the virtual crosses of the port "virtual" now hold: one tab per
// cross with its clock (running), brightness, firmware, the week's opening
// hours as a chart, the special days, and the program it received, played
// on a simulated cross with the preview engine. Shown again after every
// device operation.
class TfrmVirtualCross : public QDialog {
    Q_OBJECT

public:
    // The brightness and opening-hours windows lend their words for the
    // levels and the days; the catalogue names the animations.
    TfrmVirtualCross(PortController& port, const AnimationCatalogue& catalogue,
                     const QWidget* brightnessWords, const QWidget* hoursWords, const DataHome& home,
                     QWidget* parent = nullptr);
    ~TfrmVirtualCross() override;

    Ui::TfrmVirtualCross* form() const { return ui_.get(); }
    QTabBar* tabs() const { return tabs_; }
    // Reads the virtual crosses again and shows the selected one.
    void refresh();
    const CrossView& shown() const { return view_; }
    // Plays the received program on the simulated cross, or stops it.
    void togglePlay();
    bool playing() const;
    const CrossPreview& cross() const { return cross_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showCross(int index);
    void tickClock();
    void paintCross();
    QString animationName(int number) const;

    PortController& port_;
    const AnimationCatalogue& catalogue_;
    const QWidget* brightnessWords_;
    const QWidget* hoursWords_;
    DataHome home_;
    std::unique_ptr<Ui::TfrmVirtualCross> ui_;
    QTabBar* tabs_ = nullptr;
    QTimer* clockTimer_ = nullptr;
    CrossView view_;
    int playedFirstRow_ = 0;  // the program list's row of the first played item
    CrossPreview cross_;
    QtPreviewHost* host_ = nullptr;
};

}  // namespace lc
