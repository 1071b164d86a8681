// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QDialog>
#include <memory>

namespace Ui {
class TFDTsel;
}

namespace lc {

// The date window of a program item: the dates between which, and the daily
// times within which, the item is shown. OK sets it, "Clear" removes it.
class TFDTsel : public QDialog {
    Q_OBJECT

public:
    enum class Outcome { Cancelled, Set, Cleared };

    explicit TFDTsel(QWidget* parent = nullptr);
    ~TFDTsel() override;

    Ui::TFDTsel* form() const { return ui_.get(); }
    // The item's caption and its window (invalid: none, today is offered).
    void prepare(const QString& caption, const QDateTime& start, const QDateTime& end);
    void setWindow(const QDateTime& start, const QDateTime& end);
    QDateTime start() const;
    QDateTime end() const;
    Outcome outcome() const { return outcome_; }
    void finish(Outcome outcome);

private:
    std::unique_ptr<Ui::TFDTsel> ui_;
    Outcome outcome_ = Outcome::Cancelled;
    QString hint_;
    bool showingError_ = false;
};

}  // namespace lc
