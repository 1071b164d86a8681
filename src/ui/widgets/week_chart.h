// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QTime>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

namespace lc {

// A week of opening hours as a chart: seven rows (Monday first) of 24
// hours, the open periods in green, the time the cross is switched off
// hatched.
class WeekChart : public QWidget {
    Q_OBJECT

public:
    struct Period {
        int from = 0;  // minutes since midnight
        int to = 0;
    };
    explicit WeekChart(QWidget* parent = nullptr);

    void setWeek(const std::array<std::vector<Period>, 7>& week, bool known);
    void setSwitchOff(std::optional<std::pair<QTime, QTime>> offOn);
    void setDayNames(const QStringList& names);
    // The word a day without opening hours is said with.
    void setClosedWord(const QString& word);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What the chart shows, in words, for a screen reader.
    void describe();
    std::array<std::vector<Period>, 7> week_{};
    bool known_ = false;
    std::optional<std::pair<QTime, QTime>> switchOff_;
    QStringList days_{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    QString closed_{"closed"};
};

}  // namespace lc
