// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "i18n/words.h"

#include <QString>
#include <vector>

namespace lc {

// What a device job did for one cross, step by step: the history keeps it,
// the communication window and ledcrossctl say it.
enum class StepKind {
    Master,
    Clock,
    Brightness,
    Hours,        // the weekly opening hours (0xDB)
    SpecialDays,  // the on-duty periods (0xDD)
    SwitchOff,
    SwitchOn,
    Item,
    Outline,
    TemperatureOffset,
    HardStyle,
    AllCrosses,
    Version,
    Firmware,
    Animation,
    // The closing "Startdisplay" of a program send: one write for every
    // cross, kept as a step of each so that a send it did not end is no
    // send that went out.
    StartDisplay,
};

enum class StepResult {
    Accepted,
    Refused,  // the cross answered, with another byte than expected
    NotAnswered,
    Cancelled,  // the operator stopped the job first
    Skipped,    // not sent: an earlier step ended the sequence, or the transmitter was lost
    Lost,       // the transmitter went away during this step
    // Not known: the send was cut off (killed, the computer stopped) before
    // this step ended. Every step of a send is kept so from its record on,
    // and each takes its result as it ends.
    Unfinished,
};

// The detail of a step skipped because its cross answered nothing at all
// in two whole steps in a row: taken as out of reach, the send goes on
// with the next cross.
inline constexpr QStringView kOutOfReach = u"out-of-reach";
// The detail of a step cancelled after its bytes had gone out whole, before
// its answer came: the cross may have taken it.
inline constexpr QStringView kInFlight = u"in-flight";

struct StepOutcome {
    QString serial;
    StepKind kind = StepKind::Clock;
    int item = 0;  // the item's number (items)
    StepResult result = StepResult::NotAnswered;
    int answer = -1;    // refused: the byte that came
    int expected = -1;  // refused: the byte that was expected
    QString detail;     // lost: what the transmitter said; skipped: kOutOfReach when so

    bool accepted() const { return result == StepResult::Accepted; }
};

// The codes a step and its result have in ledcrossctl's JSON and in the history.
QString stepCode(StepKind kind);
bool stepFromCode(const QString& code, StepKind* kind);
QString resultCode(StepResult result);
bool resultFromCode(const QString& code, StepResult* result);

// A whole job's steps: accepted only when every step was.
struct Outcome {
    std::vector<StepOutcome> steps;
    bool allAccepted() const;
    // Whether the operator stopped it (some step is cancelled).
    bool stopped() const;
    // Whether it was cut off, and nothing else went wrong: every step not
    // accepted is unfinished.
    bool cutOff() const;
    // The first step of a cross that was not accepted (null when none).
    const StepOutcome* firstFailure(const QString& serial) const;
    // The crosses in the order they first appear.
    QStringList crosses() const;
    // The crosses a program send left holding part of the program: some of
    // its items went out (taken, or under way when it stopped), not all were
    // taken. The first item replaces what a cross held, so these show
    // neither their earlier program nor the whole new one.
    QStringList partialPrograms() const;
};

// A job's steps in the words of the language in use, for the window and
// ledcrossctl alike: "clock", "item 3"; "no answer"; "clock: no answer";
// and as codes of the word table.
Said stepSaid(StepKind kind, int item);
Said resultSaid(const StepOutcome& outcome);
QString stepText(StepKind kind, int item);
QString resultText(const StepOutcome& outcome);
QString stepResultText(const StepOutcome& outcome);
// What one cross's part of a job came to: done, or the first step that
// failed, and that it holds part of the program when it does.
QString crossSummary(const Outcome& outcome, const QString& serial);

}  // namespace lc
