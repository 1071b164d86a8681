// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/outcome_words.h"

#include "i18n/messages.h"

namespace lc {

// Puts the outcome of a send into words, in layers: a step's name and a result's text are joined
// into one line, and a cross's summary is built from these for its first failed step. The
// functions keep no state, and each wording is requested by a key together with an English text. A
// kind that has no case gives an empty string.
QString stepText(StepKind kind, int item) {
    switch (kind) {
    case StepKind::Master: return newMsgOr(u"StepMaster", "master cross");
    case StepKind::Clock: return newMsgOr(u"StepClock", "clock");
    case StepKind::Brightness: return newMsgOr(u"StepBrightness", "brightness");
    case StepKind::Hours: return newMsgOr(u"StepHours", "opening hours");
    case StepKind::SpecialDays: return newMsgOr(u"StepSpecialDays", "special days");
    case StepKind::SwitchOff: return newMsgOr(u"StepSwitchOff", "switch-off time");
    case StepKind::SwitchOn: return newMsgOr(u"StepSwitchOn", "switch-on time");
    case StepKind::Item: return newMsgOr(u"StepItem", "item %1").arg(item);
    case StepKind::Outline: return newMsgOr(u"StepOutline", "outline");
    case StepKind::TemperatureOffset: return newMsgOr(u"StepTemperatureOffset", "temperature offset");
    case StepKind::HardStyle: return newMsgOr(u"StepHardStyle", "hardware style");
    case StepKind::AllCrosses: return newMsgOr(u"StepAllCrosses", "all crosses");
    case StepKind::Version: return newMsgOr(u"StepVersion", "version");
    case StepKind::Firmware: return newMsgOr(u"StepFirmware", "firmware");
    case StepKind::Animation: return newMsgOr(u"StepAnimation", "animation");
    }
    return {};
}

QString resultText(const StepOutcome& o) {
    // Two upper-case hexadecimal digits, padded with a zero: 6 reads "06" and 21 reads "15". Two
    // is the least width, so 256 would read "100".
    auto hex = [](int b) { return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper(); };
    switch (o.result) {
    case StepResult::Accepted: return newMsgOr(u"ResultAccepted", "accepted");
    case StepResult::Refused:
        return newMsgOr(u"ResultRefused", "refused (answer %1, expected %2)").arg(hex(o.answer), hex(o.expected));
    case StepResult::NotAnswered: return newMsgOr(u"ResultNotAnswered", "no answer");
    case StepResult::Cancelled: return newMsgOr(u"ResultCancelled", "cancelled");
    case StepResult::Skipped:
        // A skipped step has two wordings; the detail text alone decides between them.
        return o.detail == kOutOfReach
                   ? newMsgOr(u"ResultOutOfReach", "not sent (out of reach: no answer in two steps in a row)")
                   : newMsgOr(u"ResultSkipped", "not sent");
    case StepResult::Lost: return newMsgOr(u"ResultLost", "the transmitter was lost");
    }
    return {};
}

// Both parts go into one arg() call, which fills the markers in a single pass, so a "%" sequence
// inside the step's name is not taken for a marker. In the English texts, a clock step answered 21
// where 6 was expected reads "clock: refused (answer 15, expected 06)".
QString stepResultText(const StepOutcome& o) {
    return newMsgOr(u"StepResult", "%1: %2").arg(stepText(o.kind, o.item), resultText(o));
}

QString crossSummary(const Outcome& outcome, const QString& serial) {
    // A cancelled step is named without its result, as "stopped" already says it: "stopped at item
    // 3" against "failed at item 3: no answer". A null pointer, meaning no failure was found for
    // this serial, gives "done".
    if (const StepOutcome* failed = outcome.firstFailure(serial))
        return failed->result == StepResult::Cancelled
                   ? newMsgOr(u"CrossStopped", "stopped at %1").arg(stepText(failed->kind, failed->item))
                   : newMsgOr(u"CrossFailed", "failed at %1").arg(stepResultText(*failed));
    return newMsgOr(u"CrossDone", "done");
}

}  // namespace lc
