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
    ~Tcorvath() override;

    Ui::Tcorvath* form() const { return ui_.get(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    DataHome home_;
    std::unique_ptr<Ui::Tcorvath> ui_;
};

}  // namespace lc
