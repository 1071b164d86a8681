#pragma once

#include "settings/data_home.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TfrmPortErr;
}

namespace lc {

// Shown when the port cannot be opened or configured: the help panel of
// the chosen language, whose link opens the FAQ.
class TfrmPortErr : public QDialog {
    Q_OBJECT

public:
    TfrmPortErr(const DataHome& home, QWidget* parent = nullptr);
    ~TfrmPortErr() override;

    Ui::TfrmPortErr* form() const { return ui_.get(); }
    void showReason(const QString& reason);

signals:
    void faqRequested();

protected:
    void showEvent(QShowEvent* event) override;

private:
    DataHome home_;
    std::unique_ptr<Ui::TfrmPortErr> ui_;
};

}  // namespace lc
