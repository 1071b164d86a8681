// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/outcome.h"

#include <QStringList>
#include <algorithm>
#include <utility>

namespace lc {

namespace {

const std::pair<StepKind, const char*> kKinds[] = {
    {StepKind::Master, "master"},
    {StepKind::Clock, "clock"},
    {StepKind::Brightness, "brightness"},
    {StepKind::Hours, "hours"},
    {StepKind::SpecialDays, "special-days"},
    {StepKind::SwitchOff, "switch-off"},
    {StepKind::SwitchOn, "switch-on"},
    {StepKind::Item, "item"},
    {StepKind::Outline, "outline"},
    {StepKind::TemperatureOffset, "temperature-offset"},
    {StepKind::HardStyle, "hardware-style"},
    {StepKind::AllCrosses, "all-crosses"},
    {StepKind::Version, "version"},
    {StepKind::Firmware, "firmware"},
    {StepKind::Animation, "animation"},
};

const std::pair<StepResult, const char*> kResults[] = {
    {StepResult::Accepted, "accepted"},   {StepResult::Refused, "refused"},
    {StepResult::NotAnswered, "not-answered"}, {StepResult::Cancelled, "cancelled"},
    {StepResult::Skipped, "skipped"},     {StepResult::Lost, "lost"},
};

QString hexByte(int b) { return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper(); }

}  // namespace

QString stepCode(StepKind kind) {
    for (const auto& [k, code] : kKinds)
        if (k == kind)
            return QString::fromLatin1(code);
    return {};
}

bool stepFromCode(const QString& code, StepKind* kind) {
    for (const auto& [k, c] : kKinds)
        if (code == QLatin1String(c)) {
            *kind = k;
            return true;
        }
    return false;
}

QString stepWords(StepKind kind, int item) {
    switch (kind) {
    case StepKind::Item: return QStringLiteral("item %1").arg(item);
    case StepKind::Hours: return QStringLiteral("opening hours");
    case StepKind::SpecialDays: return QStringLiteral("special days");
    default: return stepCode(kind).replace(u'-', u' ');
    }
}

QString resultCode(StepResult result) {
    for (const auto& [r, code] : kResults)
        if (r == result)
            return QString::fromLatin1(code);
    return {};
}

bool resultFromCode(const QString& code, StepResult* result) {
    for (const auto& [r, c] : kResults)
        if (code == QLatin1String(c)) {
            *result = r;
            return true;
        }
    return false;
}

QString resultWords(const StepOutcome& o) {
    switch (o.result) {
    case StepResult::Accepted: return QStringLiteral("accepted");
    case StepResult::Refused:
        return QStringLiteral("refused (answer %1, expected %2)").arg(hexByte(o.answer), hexByte(o.expected));
    case StepResult::NotAnswered: return QStringLiteral("not answered");
    case StepResult::Cancelled: return QStringLiteral("cancelled");
    case StepResult::Skipped:
        return o.detail == kOutOfReach
                   ? QStringLiteral("not sent (out of reach: the cross answered nothing in two steps in a row)")
                   : QStringLiteral("not sent");
    case StepResult::Lost:
        return o.detail.isEmpty() ? QStringLiteral("the transmitter was lost")
                                  : QStringLiteral("the transmitter was lost (%1)").arg(o.detail);
    }
    return {};
}

bool Outcome::allAccepted() const {
    return !steps.empty() && std::all_of(steps.begin(), steps.end(), [](const StepOutcome& s) { return s.accepted(); });
}

bool Outcome::stopped() const {
    return std::any_of(steps.begin(), steps.end(),
                       [](const StepOutcome& s) { return s.result == StepResult::Cancelled; });
}

const StepOutcome* Outcome::firstFailure(const QString& serial) const {
    for (const StepOutcome& s : steps)
        if (s.serial == serial && !s.accepted())
            return &s;
    return nullptr;
}

QStringList Outcome::crosses() const {
    QStringList out;
    for (const StepOutcome& s : steps)
        if (!out.contains(s.serial))
            out << s.serial;
    return out;
}

}  // namespace lc
