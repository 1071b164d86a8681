// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/cross_view.h"

#include "device/commands.h"
#include "device/upgrade.h"
#include "render/cross_style.h"

#include <algorithm>

namespace lc {

namespace {

// Turns what a virtual cross has received into the view a preview plays. viewOfCross takes the
// cross's state, decodes the clock, brightness, hours and dates with the small parsers here, and
// then builds its items through itemOf, which also fills the view's catalogue of animations. A
// value that cannot be read becomes -1, an invalid time or a missing entry, not an error. clockAt
// then moves the decoded clock forward from the moment it was set.
int digits(const QByteArray& b, int at, int n) {
    bool ok = false;
    const int v = b.mid(at, n).toInt(&ok);
    return ok ? v : -1;
}

// "0830" gives 08:30, while "2460" gives an invalid QTime, which callers must test for.
QTime hhmm(const QByteArray& b, int at) {
    const int h = digits(b, at, 2), m = digits(b, at + 2, 2);
    return h >= 0 && h < 24 && m >= 0 && m < 60 ? QTime(h, m) : QTime();
}

// A received item record as the preview plays it.
CrossView::Item itemOf(const QString& serial, int number, const ReceivedRecord& r, CrossView& view) {
    CrossView::Item out;
    out.number = number;
    out.played = r.timeFlag == 0;
    ProgramItem& it = out.item;
    // One byte carries three settings: 0xC5 gives inspeed 5, sets Check_BB and adds 0x10 to
    // fontbold.
    it.inspeed = uint8_t(r.speed & 0x0F);
    it.Check_BB = (r.speed & 0x80) ? 1 : 0;
    if (r.speed & 0x40)
        it.fontbold |= 0x10;
    it.stoptime = uint8_t(r.stoptime);
    it.showlab = uint8_t(r.showlab);
    // Keeps the high half alone, with 0x30 standing in when it is zero: 0x25 gives 0x20 and 0x05
    // gives 0x30.
    it.showlab_1 = uint8_t((r.showlab & 0xF0) ? (r.showlab & 0xF0) : 0x30);
    it.inmodeint = it.outmodeint = uint8_t(r.inEffect);
    switch (r.kind) {
        case 0xF2:
            it.nameint = kind::Date;
            out.what = QStringLiteral("date");
            break;
        case 0xF3:
            it.nameint = kind::Heure;
            out.what = QStringLiteral("time");
            break;
        case 0xF4:
            it.nameint = kind::Temperature;
            out.what = QStringLiteral("temperature");
            break;
        case 0xF5:
        case 0xF6: {
            it.nameint = kind::Texte;
            it.showlab_1 = 0x60;
            // Pictures scroll left (FF) or right (FE); others keep their code.
            it.inmodeint = it.outmodeint = r.inEffect == 0xFF   ? 3
                                           : r.inEffect == 0xFE ? 4
                                                                : uint8_t(r.inEffect);
            // viewOfCross derives the key of the item's picture from this path, so the two have to
            // change together.
            it.dirstr = QStringLiteral("virtual/%1_item%2.bmp").arg(serial).arg(number);
            out.what = QStringLiteral("text");
            break;
        }
        default:  // an animation, by its number
            // Added before the size is read, so nameint is the animation's place counted from 1:
            // the first one gets 1, up to the limit of kind::LastAnimation.
            view.catalogue.push_back(r.kind);
            it.nameint = uint8_t(std::min<size_t>(view.catalogue.size(), kind::LastAnimation));
            out.what = QStringLiteral("animation %1").arg(r.kind);
            break;
    }
    return out;
}

}  // namespace

QDateTime decodeClock(const QByteArray& c) {
    if (c.size() != 13)
        return {};
    // The seconds hold one decimal digit per half byte, so 0x45 is 45. The year is three digits
    // counted from 2000, so "026" is 2026.
    const int second = ((uint8_t(c[0]) >> 4) * 10) + (uint8_t(c[0]) & 0x0F);
    const int year = digits(c, 1, 3), month = digits(c, 4, 2), day = digits(c, 6, 2);
    const QDate date(2000 + year, month, day);
    const QTime time(digits(c, 9, 2), digits(c, 11, 2), second);
    return date.isValid() && time.isValid() && year >= 0 ? QDateTime(date, time) : QDateTime();
}

QDateTime clockAt(const CrossView& view, const QDateTime& now) {
    if (!view.clock.isValid())
        return {};
    // Without a usable setting time the clock stands still. Otherwise a clock set to 10:00 when
    // the host read 09:00 shows 10:05 at 09:05.
    if (!view.clockSetAt.isValid() || now < view.clockSetAt)
        return view.clock;
    return view.clock.addMSecs(view.clockSetAt.msecsTo(now));
}

CrossView viewOfCross(const VirtualCross& cross, const QByteArray& serial) {
    const CrossState s = cross.state(serial);
    CrossView v;
    v.serial = QString::fromLatin1(serial);
    v.clock = decodeClock(s.clock);
    if (s.clockSetAtMs > 0)
        v.clockSetAt = QDateTime::fromMSecsSinceEpoch(s.clockSetAtMs);
    // The level is the digit in the second byte, '0' to '3'; short or other data gives -1.
    auto level = [](const QByteArray& b) {
        return b.size() >= 2 && b[1] >= '0' && b[1] <= '3' ? b[1] - '0' : -1;
    };
    v.brightnessNormal = level(s.brightnessNormal);
    v.brightnessOnDuty = level(s.brightnessOnDuty);
    // The week: per day two periods of HHMM HHMM.
    if (s.weeklyHours.size() == 112) {
        v.hasWeek = true;
        for (int d = 0; d < 7; ++d)
            for (int p = 0; p < 2; ++p) {
                // A day takes 16 bytes and a period 8, so the second period of day 2 starts at
                // byte 40.
                const int at = d * 16 + p * 8;
                const QTime from = hhmm(s.weeklyHours, at), to = hhmm(s.weeklyHours, at + 4);
                // A period that ends at or before its start is left out. Times are kept as minutes
                // of the day: 08:30 becomes 510.
                if (from.isValid() && to.isValid() && to > from)
                    v.week[size_t(d)].push_back(
                        {from.msecsSinceStartOfDay() / 60000, to.msecsSinceStartOfDay() / 60000});
            }
    }
    const QTime off = hhmm(s.switchOff, 0), on = hhmm(s.switchOn, 0);
    // Set only when both times are valid, so one without the other has no effect.
    if (off.isValid() && on.isValid())
        v.switchOff = std::make_pair(off, on);
    // Special days: three periods of a start and an end, yyyyMMdd HH mm each.
    if (s.specialDays.size() == 72)
        for (int row = 0; row < 3; ++row) {
            auto at = [&](int entry) {
                // Each row uses two entries of 12 bytes: row 1 starts at byte 24 and ends with the
                // entry at byte 36.
                const QByteArray e = s.specialDays.mid(entry * 12, 12);
                return QDateTime(
                    QDate::fromString(QString::fromLatin1(e.left(8)), QStringLiteral("yyyyMMdd")),
                    hhmm(e, 8));
            };
            const QDateTime from = at(2 * row), to = at(2 * row + 1);
            // An unused row ends where it starts.
            if (from.isValid() && to.isValid() && to > from)
                v.special.push_back({from, to});
        }
    const std::map<QString, Picture> pictures = cross.pictures(serial);
    // The map runs in order of item number, so the program lists and the animation catalogue
    // follow that order too. Items from 100 up go to the on-duty list: 99 is normal, 100 is on
    // duty.
    for (const auto& [number, records] : s.items) {
        if (records.empty() || records.front().kind == 0xF7)
            continue;  // the second half of a picture is shown with its first
        CrossView::Item item = itemOf(v.serial, number, records.front(), v);
        if (item.item.nameint == kind::Texte) {
            const auto picture = pictures.find(pictureFileName(serial, number));
            if (picture != pictures.end()) {
                // Lit in green by the cross, lit in red for the preview's reader.
                Picture red = picture->second;
                // Tests the green byte: 0xFF00FF00 becomes opaque red, and 0xFF000000 stays black.
                for (Pixel& p : red.pixels)
                    p = (p & 0xFF00) != 0 ? 0xFFFF0000 : 0xFF000000;
                v.pictures[styleBitmapPath(item.item.dirstr, u"LD0")] = red;
            }
        }
        (number >= 100 ? v.onDuty : v.normal).push_back(std::move(item));
    }
    if (s.firmwareComplete && s.firmware.size() >= 8)
        v.firmware = commands::versionLabel(upgrade::imageVersion(s.firmware), v.serial);
    return v;
}

}  // namespace lc
