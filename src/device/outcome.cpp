// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/outcome.h"

#include "i18n/words.h"

#include <QStringList>
#include <algorithm>
#include <utility>

namespace lc {

namespace {

// Turns the recorded steps of a job into codes, into words and into verdicts on the whole job. The
// tables map each step kind and result to a fixed code and are searched in both directions, so a
// code that is changed here no longer reads back from what was stored under the old one. For
// display, a step and its result first become Said values, which are put into words at the end.
// The Outcome methods work everything out from `steps` on each call, and crossSummary combines
// their answers for one cross.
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

// Separate from the displayed words, so a change of language leaves these codes alone.
const std::pair<StepResult, const char*> kResults[] = {
    {StepResult::Accepted, "accepted"},        {StepResult::Refused, "refused"},
    {StepResult::NotAnswered, "not-answered"}, {StepResult::Cancelled, "cancelled"},
    {StepResult::Skipped, "skipped"},          {StepResult::Lost, "lost"},
    {StepResult::Unfinished, "unfinished"},
};

// Pads to two digits, so 10 shows as "0A".
QString hexByte(int b) {
    return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

// A kind that is not in the table gives an empty string, so a new kind needs its entry there.
QString stepCode(StepKind kind) {
    for (const auto& [k, code] : kKinds)
        if (k == kind)
            return QString::fromLatin1(code);
    return {};
}

// For an unknown code this returns false and leaves `*kind` as it was.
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

// Like stepFromCode, it writes to `*result` only when the code is found.
bool resultFromCode(const QString& code, StepResult* result) {
    for (const auto& [r, c] : kResults)
        if (code == QLatin1String(c)) {
            *result = r;
            return true;
        }
    return false;
}

Said stepSaid(StepKind kind, int item) {
    // There is no default branch, so a compiler that checks enum switches can point out a kind
    // added without its words. A value outside the enum falls through to the empty Said.
    switch (kind) {
        case StepKind::Master:
            return said(word::StepMaster);
        case StepKind::Clock:
            return said(word::StepClock);
        case StepKind::Brightness:
            return said(word::StepBrightness);
        case StepKind::Hours:
            return said(word::StepHours);
        case StepKind::SpecialDays:
            return said(word::StepSpecialDays);
        case StepKind::SwitchOff:
            return said(word::StepSwitchOff);
        case StepKind::SwitchOn:
            return said(word::StepSwitchOn);
        case StepKind::Item:
            // The only kind that uses `item`; for the others the number is ignored.
            return said(word::StepItem, {QString::number(item)});
        case StepKind::Outline:
            return said(word::StepOutline);
        case StepKind::TemperatureOffset:
            return said(word::StepTemperatureOffset);
        case StepKind::HardStyle:
            return said(word::StepHardStyle);
        case StepKind::AllCrosses:
            return said(word::StepAllCrosses);
        case StepKind::Version:
            return said(word::StepVersion);
        case StepKind::Firmware:
            return said(word::StepFirmware);
        case StepKind::Animation:
            return said(word::StepAnimation);
        case StepKind::StartDisplay:
            return said(word::StepStartDisplay);
    }
    return {};
}

// What `detail` means depends on the result: a fixed marker for cancelled and skipped steps, free
// text for lost ones. A marker set on a different result is not recognised here.
Said resultSaid(const StepOutcome& o) {
    switch (o.result) {
        case StepResult::Accepted:
            return said(word::ResultAccepted);
        case StepResult::Refused:
            // Both bytes are filled in for refused steps only; elsewhere they keep their default
            // of −1.
            return said(word::ResultRefused, {hexByte(o.answer), hexByte(o.expected)});
        case StepResult::NotAnswered:
            return said(word::ResultNotAnswered);
        case StepResult::Cancelled:
            return said(o.detail == kInFlight ? word::ResultCancelledInFlight : word::ResultCancelled);
        case StepResult::Skipped:
            return said(o.detail == kOutOfReach ? word::ResultOutOfReach : word::ResultSkipped);
        case StepResult::Lost:
            return o.detail.isEmpty() ? said(word::ResultLost) : said(word::ResultLostSaid, {o.detail});
        case StepResult::Unfinished:
            return said(word::ResultUnfinished);
    }
    return {};
}

QString stepText(StepKind kind, int item) {
    return words(stepSaid(kind, item));
}

QString resultText(const StepOutcome& o) {
    return words(resultSaid(o));
}

// The result agrees with its step where the language asks it ("horloge : acceptée").
QString stepResultText(const StepOutcome& o) {
    // The two parts go in as Said values in the third argument, not as finished text, so the
    // wording can still depend on which step it is.
    return words(said(word::StepResult, {}, {stepSaid(o.kind, o.item), resultSaid(o)}));
}

QString crossSummary(const Outcome& outcome, const QString& serial) {
    const StepOutcome* failed = outcome.firstFailure(serial);
    // Also the answer for a serial that has no steps. Returning here cannot hide a partial
    // program, because a partial one has at least one item that was not accepted.
    if (!failed)
        return words(word::CrossDone);
    // A cancelled step is only named, while any other failure is given with its result.
    QString summary = failed->result == StepResult::Cancelled
                          ? words(said(word::CrossStopped, {stepText(failed->kind, failed->item)}))
                          : words(said(word::CrossFailed, {stepResultText(*failed)}));
    // The partial notice wraps the sentence built so far, so the first failure is still told.
    if (outcome.partialPrograms().contains(serial))
        summary = words(said(word::CrossPartial, {summary}));
    return summary;
}

bool Outcome::allAccepted() const {
    // The test for empty is needed because all_of is true for an empty range: a job without steps
    // does not count as accepted.
    return !steps.empty() &&
           std::all_of(steps.begin(), steps.end(), [](const StepOutcome& s) { return s.accepted(); });
}

bool Outcome::stopped() const {
    return std::any_of(steps.begin(), steps.end(),
                       [](const StepOutcome& s) { return s.result == StepResult::Cancelled; });
}

// Accepted then unfinished gives true; refused then unfinished gives false, since something else
// went wrong; all accepted gives false, since nothing was cut.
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
        // `all` starts true and is cleared by the first item not taken; `some` starts false and is
        // set by the first that went out.
        bool items = false, some = false, all = true;
        for (const StepOutcome& s : steps) {
            if (s.serial != serial || s.kind != StepKind::Item)
                continue;
            items = true;
            // An item cancelled in flight counts as sent, because the cross may have taken it, but
            // not as accepted. One such item alone therefore makes the program partial.
            some = some || s.accepted() || (s.result == StepResult::Cancelled && s.detail == kInFlight);
            all = all && s.accepted();
        }
        // Accepted then refused is partial. Two refused items are not, as none is known to have
        // been taken, and two accepted ones are the complete program.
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
