#pragma once

#include "schedule/opening_hours.h"
#include "settings/data_home.h"

#include <QDialog>
#include <memory>

class QLineEdit;
class QCheckBox;

namespace Ui {
class TtimeForm;
}

namespace lc {

class Ttpform;

// The opening-hours dialog: seven days of two periods or non-stop, and the
// switch-off line. Values come only from the pickers.
class TtimeForm : public QDialog {
    Q_OBJECT

public:
    TtimeForm(Ttpform* main, const DataHome& home);
    ~TtimeForm() override;

    Ui::TtimeForm* form() const { return ui_.get(); }
    // Time fields 1–56, then 57/58 the switch-off hour and minute, 59/60 the switch-on.
    QLineEdit* timeField(int number) const;
    QCheckBox* nonStopBox(int day) const;

    // The schedule as the fields hold it.
    WeeklySchedule schedule() const;
    void setSchedule(const WeeklySchedule& s);

    // Loads the settings into the fields and rebuilds the snapshot (what
    // showing the dialog does; the main window also runs it at start).
    void FormShow();
    // A picked value for a field: the cascade for fields 1–56, the switch
    // line's rules for 57–60.
    void pickValue(int number, int value);
    // "Valider".
    void Valider();
    // Loads a weekly snapshot into the fields and the settings.
    void Writeini(const QString& snapshot);

    QString snapshot() const { return snapshot_; }
    QString lastClosedSnapshot() const { return lastClosed_; }
    bool notValidated() const { return notValidated_; }
    // The payload "Valider" built for the next send.
    QString Timeness() const { return timeness_; }
    QString TimeStop() const { return timeStop_; }
    QString TimeStart() const { return timeStart_; }

signals:
    // "Valider" after "WORKING HOURS CONTROL": the working-hours send starts.
    void sendRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyEnabling();
    int fieldNumberOf(QObject* o) const;

    Ttpform* main_;
    DataHome home_;
    std::unique_ptr<Ui::TtimeForm> ui_;
    QString snapshot_;
    QString lastClosed_;
    bool notValidated_ = false;
    QString timeness_, timeStop_, timeStart_;
};

}  // namespace lc
