// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/week_chart.h"

#include <QPainter>
#include <QTime>

namespace lc {

// Draws seven day rows against a 24-hour axis and keeps a text version of the periods as the
// accessible description. The setters store what they accept, rebuild that text and, where the
// picture depends on it, ask for a repaint with update(). paintEvent() derives the whole layout
// afresh from the widget's size and font, so no geometry is kept between paints.
WeekChart::WeekChart(QWidget* parent) : QWidget(parent) {
    setMinimumSize(300, 150);
}

void WeekChart::setWeek(const std::array<std::vector<Period>, 7>& week, bool known) {
    week_ = week;
    known_ = known;
    describe();
    update();
}

void WeekChart::setSwitchOff(std::optional<std::pair<QTime, QTime>> offOn) {
    switchOff_ = offOn;
    describe();
    update();
}

void WeekChart::setDayNames(const QStringList& names) {
    // Both describe() and paintEvent() index this list by day, 0 to 6, so a list of another length
    // is ignored and the old names stay.
    if (names.size() == 7)
        days_ = names;
    describe();
    update();
}

void WeekChart::setClosedWord(const QString& word) {
    // No repaint here: the word appears only in the description, never in the picture.
    closed_ = word;
    describe();
}

void WeekChart::describe() {
    // "Mon 09:00–12:00, 14:00–18:00; Tue closed; …"; nothing before a week is known.
    auto hhmm = [](int minutes) {
        // QTime wraps at midnight, so 1440 minutes would read 00:00; the loop below writes 24:00
        // for such an end itself.
        return QTime(0, 0).addSecs(minutes * 60).toString(QStringLiteral("HH:mm"));
    };
    QStringList days;
    for (size_t d = 0; known_ && d < 7; ++d) {
        QStringList periods;
        for (const Period& p : week_[d])
            periods << hhmm(p.from) + QStringLiteral("–") +
                           (p.to >= 24 * 60 ? QStringLiteral("24:00") : hhmm(p.to));
        days << days_[int(d)] + u' ' + (periods.isEmpty() ? closed_ : periods.join(QStringLiteral(", ")));
    }
    setAccessibleDescription(days.join(QStringLiteral("; ")));
}

void WeekChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const QFontMetrics fm(font());
    int labelWidth = 0;
    for (const QString& d : days_)
        labelWidth = qMax(labelWidth, fm.horizontalAdvance(d));
    const int left = labelWidth + 8, top = fm.height() + 4;
    const double hourWidth = double(width() - left - 4) / 24.0;
    const double rowHeight = double(height() - top - 2) / 7.0;
    // Minutes to pixels: with left at 40 and hours 20 wide, 90 minutes lands at 70.
    auto x = [&](int minutes) { return left + hourWidth * minutes / 60.0; };
    // Hours along the top.
    p.setPen(QColor(90, 90, 90));
    for (int h = 0; h <= 24; h += 6) {
        // Centred on its hour line; the last one ends at the chart's edge.
        const QString label = QString::number(h);
        const double w = fm.horizontalAdvance(label);
        const double at = h == 24 ? x(h * 60) - w : x(h * 60) - w / 2.0;
        p.drawText(QPointF(at, fm.ascent() + 1), label);
    }
    for (int d = 0; d < 7; ++d) {
        const QRectF row(left, top + d * rowHeight, hourWidth * 24, rowHeight - 2);
        p.setPen(Qt::black);
        p.drawText(QRectF(0, row.top(), left - 6, row.height()), Qt::AlignRight | Qt::AlignVCenter, days_[d]);
        p.fillRect(row, QColor(235, 235, 235));
        for (const Period& period : week_[size_t(d)])
            p.fillRect(QRectF(x(period.from), row.top(), x(period.to) - x(period.from), row.height()),
                       QColor(0, 170, 70));
        if (switchOff_) {
            // Off from the first time to the second, across midnight when it is earlier.
            const int off = switchOff_->first.msecsSinceStartOfDay() / 60000;
            const int on = switchOff_->second.msecsSinceStartOfDay() / 60000;
            auto hatch = [&](int from, int to) {
                if (to > from)
                    p.fillRect(QRectF(x(from), row.top(), x(to) - x(from), row.height()),
                               QBrush(QColor(60, 60, 60), Qt::BDiagPattern));
            };
            // 22:00 to 06:00 gives 1320 and 360, hatched as 1320 to 1440 and 0 to 360; equal times
            // hatch nothing.
            if (off <= on) {
                hatch(off, on);
            } else {
                hatch(off, 24 * 60);
                hatch(0, on);
            }
        }
        // Drawn after the fills, which would otherwise cover the grid.
        p.setPen(QColor(200, 200, 200));
        for (int h = 1; h < 24; ++h)
            p.drawLine(QPointF(x(h * 60), row.top()), QPointF(x(h * 60), row.bottom()));
    }
    // Painted last so that the dash lies over the rows, which are drawn even without a known week.
    if (!known_) {
        p.setPen(QColor(120, 120, 120));
        p.drawText(QRectF(left, top, hourWidth * 24, rowHeight * 7), Qt::AlignCenter, QStringLiteral("—"));
    }
}

}  // namespace lc
