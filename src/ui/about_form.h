// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/data_home.h"

#include <QDialog>
#include <memory>

namespace Ui {
class Tcorvath;
}

namespace lc {

// The about box: product title and version, and the distributor's contact
// panel of the chosen language.
class Tcorvath : public QDialog {
    Q_OBJECT

public:
    Tcorvath(const DataHome& home, QWidget* parent = nullptr);

signals:
    // A double-click on the white panel: the hidden transmitter command.
    void transmitterCommandRequested();

public:
    ~Tcorvath() override;

    Ui::Tcorvath* form() const { return ui_.get(); }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DataHome home_;
    std::unique_ptr<Ui::Tcorvath> ui_;
};

}  // namespace lc
