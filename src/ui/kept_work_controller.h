// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/program_item.h"
#include "settings/data_home.h"

#include <QObject>
#include <functional>

class QTimer;
class QWidget;

namespace lc {

struct EditorState;
class ProgramDocument;
struct Prompts;

// Keeps the changed programs in the data home every two seconds, so that a
// run that does not end normally loses nothing: the kept copies are offered
// back at the next start, and dropped when the work was saved or dropped.
class KeptWorkController : public QObject {
    Q_OBJECT

public:
    // `schedule` gives the weekly snapshot a kept program carries;
    // `opened` shows a program brought back. The timer (keepTimer) belongs
    // to `window`, whose visibility says whether a question can be asked.
    KeptWorkController(const DataHome& home, ProgramDocument& document, const Prompts& prompts,
                       QWidget* window, std::function<QString(ProgramKind)> schedule,
                       std::function<void(ProgramKind)> opened);

    // At the window's first show: copies kept by an earlier run are offered
    // back first (until then no quit removes them), else keeping starts.
    void start();
    // Keeps what changed now (the timer does it every two seconds).
    void keepNow();
    // The window closes on purpose: keeping stops and the copies go,
    // unless they were never offered.
    void stop();

private:
    void offer();

    DataHome home_;
    ProgramDocument& document_;
    const EditorState& editor_;
    const Prompts& prompts_;
    QWidget* window_;
    std::function<QString(ProgramKind)> schedule_;
    std::function<void(ProgramKind)> opened_;
    QTimer* timer_;
    // What was last kept of each program (normal, on duty), and whether
    // keeping failed (said once until it works again).
    ProgramTable kept_[2];
    bool failed_ = false;
    // False from the start that found copies kept by an earlier run until
    // they were offered back.
    bool offered_ = true;
    bool asking_ = false;  // the question is open
};

}  // namespace lc
