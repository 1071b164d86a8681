// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/outcome.h"

#include "i18n/words.h"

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
    {StepKind::StartDisplay, "start-display"},
};

const std::pair<StepResult, const char*> kResults[] = {
    {StepResult::Accepted, "accepted"},   {StepResult::Refused, "refused"},
    {StepResult::NotAnswered, "not-answered"}, {StepResult::Cancelled, "cancelled"},
    {StepResult::Skipped, "skipped"},     {StepResult::Lost, "lost"},
    {StepResult::Unfinished, "unfinished"},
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

Said stepSaid(StepKind kind, int item) {
    switch (kind) {
    case StepKind::Master: return said(u"StepMaster");
    case StepKind::Clock: return said(u"StepClock");
    case StepKind::Brightness: return said(u"StepBrightness");
    case StepKind::Hours: return said(u"StepHours");
    case StepKind::SpecialDays: return said(u"StepSpecialDays");
    case StepKind::SwitchOff: return said(u"StepSwitchOff");
    case StepKind::SwitchOn: return said(u"StepSwitchOn");
    case StepKind::Item: return said(u"StepItem", {QString::number(item)});
    case StepKind::Outline: return said(u"StepOutline");
    case StepKind::TemperatureOffset: return said(u"StepTemperatureOffset");
    case StepKind::HardStyle: return said(u"StepHardStyle");
    case StepKind::AllCrosses: return said(u"StepAllCrosses");
    case StepKind::Version: return said(u"StepVersion");
    case StepKind::Firmware: return said(u"StepFirmware");
    case StepKind::Animation: return said(u"StepAnimation");
    case StepKind::StartDisplay: return said(u"StepStartDisplay");
    }
    return {};
}

Said resultSaid(const StepOutcome& o) {
    switch (o.result) {
    case StepResult::Accepted: return said(u"ResultAccepted");
    case StepResult::Refused: return said(u"ResultRefused", {hexByte(o.answer), hexByte(o.expected)});
    case StepResult::NotAnswered: return said(u"ResultNotAnswered");
    case StepResult::Cancelled: return said(o.detail == kInFlight ? u"ResultCancelledInFlight" : u"ResultCancelled");
    case StepResult::Skipped: return said(o.detail == kOutOfReach ? u"ResultOutOfReach" : u"ResultSkipped");
    case StepResult::Lost: return o.detail.isEmpty() ? said(u"ResultLost") : said(u"ResultLostSaid", {o.detail});
    case StepResult::Unfinished: return said(u"ResultUnfinished");
    }
    return {};
}

QString stepText(StepKind kind, int item) { return words(stepSaid(kind, item)); }

QString resultText(const StepOutcome& o) { return words(resultSaid(o)); }

// The result agrees with its step where the language asks it ("horloge : acceptée").
QString stepResultText(const StepOutcome& o) {
    return words(said(u"StepResult", {}, {stepSaid(o.kind, o.item), resultSaid(o)}));
}

QString crossSummary(const Outcome& outcome, const QString& serial) {
    const StepOutcome* failed = outcome.firstFailure(serial);
    if (!failed)
        return words(u"CrossDone");
    QString summary = failed->result == StepResult::Cancelled
                          ? words(said(u"CrossStopped", {stepText(failed->kind, failed->item)}))
                          : words(said(u"CrossFailed", {stepResultText(*failed)}));
    if (outcome.partialPrograms().contains(serial))
        summary = words(said(u"CrossPartial", {summary}));
    return summary;
}

bool Outcome::allAccepted() const {
    return !steps.empty() && std::all_of(steps.begin(), steps.end(), [](const StepOutcome& s) { return s.accepted(); });
}

bool Outcome::stopped() const {
    return std::any_of(steps.begin(), steps.end(),
                       [](const StepOutcome& s) { return s.result == StepResult::Cancelled; });
}

bool Outcome::cutOff() const {
    bool cut = false;
    for (const StepOutcome& s : steps) {
        if (s.result == StepResult::Unfinished)
            cut = true;
        else if (!s.accepted())
            return false;
    }
    return cut;
}

const StepOutcome* Outcome::firstFailure(const QString& serial) const {
    for (const StepOutcome& s : steps)
        if (s.serial == serial && !s.accepted())
            return &s;
    return nullptr;
}

QStringList Outcome::partialPrograms() const {
    QStringList out;
    for (const QString& serial : crosses()) {
        bool items = false, some = false, all = true;
        for (const StepOutcome& s : steps) {
            if (s.serial != serial || s.kind != StepKind::Item)
                continue;
            items = true;
            some = some || s.accepted() || (s.result == StepResult::Cancelled && s.detail == kInFlight);
            all = all && s.accepted();
        }
        if (items && some && !all)
            out << serial;
    }
    return out;
}

QStringList Outcome::crosses() const {
    QStringList out;
    for (const StepOutcome& s : steps)
        if (!out.contains(s.serial))
            out << s.serial;
    return out;
}

}  // namespace lc
