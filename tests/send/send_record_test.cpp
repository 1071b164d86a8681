// SPDX-License-Identifier: GPL-3.0-or-later
// What the history says of a send is never more than what went out: the
// closing "Startdisplay" is a step of every cross, and a send it did not
// end is not accepted, whatever stopped it.

#include "device/frames.h"
#include "history/history_store.h"
#include "send/history_json.h"
#include "send/send_plan.h"
#include "sim/virtual_cross.h"
#include "support/history_oracle.h"
#include "support/scripted_transport.h"
#include "support/temp_home.h"
#include "support/virtual_link.h"

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <atomic>
#include <csignal>

using namespace lc;
using lc::test::TempHome;

namespace {

const QString kCross = QStringLiteral("LD010-0006");

// Virtual time that a stop interrupts, as the window's and ledcrossctl's
// clocks are: every wait ends at once.
class StoppableClock : public Clock {
public:
    explicit StoppableClock(const std::atomic<bool>* flag) : flag_(flag) {}
    qint64 nowMs() override { return now_; }
    void sleepMs(qint64 ms) override {
        if (!interrupted())
            now_ += qMax<qint64>(0, ms);
    }
    bool interrupted() const override { return flag_->load(); }

private:
    const std::atomic<bool>* flag_;
    qint64 now_ = 0;
};

// The line to the virtual cross, which can go away or be taken by another
// program from a given moment on.
class Line : public test::VirtualCrossLine {
public:
    explicit Line(Clock& clock) : VirtualCrossLine(clock, {kCross.toLatin1()}) {}
    bool gone = false;  // unplugged: opens and writes fail
    bool busy = false;  // another program holds the port
    bool open(PortProblem* problem) override {
        if (gone || busy) {
            events.push_back({Event::Open, 0, {}});
            if (problem)
                *problem = {.cause = gone ? PortProblem::Cause::Missing : PortProblem::Cause::Busy,
                            .port = QStringLiteral("/dev/ttyUSB0"),
                            .systemText = gone ? QStringLiteral("No such file or directory")
                                               : QStringLiteral("Device or resource busy"),
                            .group = {},
                            .holder = {}};
            return false;
        }
        return ScriptedTransport::open(problem);
    }
    // From the end of the write under way on (the items' closing FF 28).
    bool goneAfterThisWrite = false, busyAfterThisWrite = false;
    bool write(const QByteArray& bytes) override {
        const bool written = !gone && ScriptedTransport::write(bytes);
        gone = gone || goneAfterThisWrite;
        busy = busy || busyAfterThisWrite;
        return written;
    }
    QString lostReason() const override {
        return gone ? QStringLiteral("/dev/ttyUSB0: device removed") : QString();
    }
};

// Calls `act` once, when the step given has been reported.
struct At : Reporter {
    StepKind kind;
    int item;
    std::function<void()> act;
    bool done = false;
    At(StepKind k, int i, std::function<void()> a) : kind(k), item(i), act(std::move(a)) {}
    void step(const StepOutcome& o) override {
        if (!done && o.kind == kind && o.item == item) {
            done = true;
            act();
        }
    }
};

// What a signal handler sets, as ledcrossctl's does.
std::atomic<bool> signalled{false};
extern "C" void onSignal(int) {
    signalled.store(true);
}

ProgramItem dateItem() {
    ProgramItem it;
    it.nameint = kind::Date;
    it.caption = QStringLiteral("date");
    it.inmodeint = it.outmodeint = 1;
    return it;
}

SendPlan twoItemPlan(const TempHome& home, EditorState* state) {
    ProgramTable& t = state->table(ProgramKind::Normal);
    t.items[size_t(t.count++)] = dateItem();
    t.items[size_t(t.count++)] = dateItem();
    SendRequest r;
    r.sendKind = SendKind::Program;
    r.programKind = ProgramKind::Normal;
    r.selection = Selection::of({kCross}, false);
    r.program = state;
    SendPlan plan;
    Said refusal;
    EXPECT_TRUE(makePlan(r, home.home(), &plan, &refusal)) << words(refusal).toStdString();
    return plan;
}

}  // namespace

// The job interrupted just before its closing step (in the settle that
// precedes it), or its port failing there: the record says the display
// start was not done and the send is not accepted; nothing of it went out.
TEST(ClosingStep, AJobInterruptedJustBeforeItIsNotAccepted) {
#ifdef Q_OS_UNIX
    struct sigaction action {
    }, oldInt{}, oldTerm{};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &oldInt);
    sigaction(SIGTERM, &action, &oldTerm);
#else
    // (Windows has no sigaction; its C runtime raises these two all the same.)
    const auto oldInt = std::signal(SIGINT, onSignal);
    const auto oldTerm = std::signal(SIGTERM, onSignal);
#endif
    enum class Cut { None, Stop, Sigint, Sigterm, PortLost, PortBusy, LostInItsWrite };
    const struct {
        const char* name;
        Cut cut;
        StepResult closing;  // how the display start is recorded
    } cases[] = {
        {"left alone", Cut::None, StepResult::Accepted},
        {"Stop pressed", Cut::Stop, StepResult::Cancelled},
        {"SIGINT", Cut::Sigint, StepResult::Cancelled},
        {"SIGTERM", Cut::Sigterm, StepResult::Cancelled},
        {"port lost", Cut::PortLost, StepResult::Lost},
        {"port taken by another program", Cut::PortBusy, StepResult::Lost},
        {"port lost while it is written", Cut::LostInItsWrite, StepResult::Lost},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        EditorState state;
        const SendPlan plan = twoItemPlan(home, &state);
        signalled = false;
        CancelToken stop;  // the window's Stop, or the signal's
        std::atomic<bool> interrupt{false};
        StoppableClock clock(&interrupt);
        Line line(clock);
        // The cut comes as the last item is acknowledged: the settle of the
        // closing step is what follows.
        At at(StepKind::Item, 2, [&] {
            switch (c.cut) {
                case Cut::None:
                    break;
                case Cut::Stop:
                    stop.cancel();
                    interrupt = true;
                    break;
                case Cut::Sigint:
                case Cut::Sigterm:
                    std::raise(c.cut == Cut::Sigint ? SIGINT : SIGTERM);
                    if (signalled) {
                        stop.cancel();
                        interrupt = true;
                    }
                    break;
                case Cut::PortLost:
                    line.goneAfterThisWrite = true;
                    break;
                case Cut::PortBusy:
                    line.busyAfterThisWrite = true;
                    break;
                case Cut::LostInItsWrite:
                    line.responder = [&, inner = line.responder](const QByteArray& w) {
                        if (w == "Startdisplay")
                            line.gone = true;
                        return inner(w);
                    };
                    break;
            }
        });
        Protocol protocol(line, clock, &at);
        const SendRun run = sendRecorded(plan, home.home(), protocol, &stop);
        ASSERT_EQ(run.ending, SendRun::Ending::Sent);
        ASSERT_TRUE(run.error.isEmpty()) << run.error.toStdString();
        EXPECT_TRUE(at.done);

        // The record, read back as the history window and `history list` read it.
        HistoryStore store(home.file("history.db"));
        const Outcome kept = recordedOutcome(store, run.record);
        const StepOutcome* closing = nullptr;
        for (const StepOutcome& s : kept.steps)
            if (s.kind == StepKind::StartDisplay)
                closing = &s;
        ASSERT_NE(closing, nullptr);
        EXPECT_EQ(closing->serial, kCross);
        EXPECT_EQ(resultCode(closing->result), resultCode(c.closing));
        const bool whole = c.cut == Cut::None;
        EXPECT_EQ(kept.allAccepted(), whole);
        EXPECT_EQ(run.outcome.allAccepted(), whole);
        // Every step before it was taken, and is kept as such.
        for (const StepOutcome& s : kept.steps)
            if (s.kind != StepKind::StartDisplay) {
                EXPECT_TRUE(s.accepted()) << stepText(s.kind, s.item).toStdString();
            }
        // The oracle: what the line carried.
        const bool wentOut = line.written().contains("Startdisplay");
        EXPECT_EQ(wentOut, whole || c.cut == Cut::LostInItsWrite);
        EXPECT_EQ(closing->accepted(), wentOut && c.cut != Cut::LostInItsWrite);
        const auto entries = historyEntries(store);
        ASSERT_TRUE(entries && entries->size() == 1);
        QByteArray json;
        appendHistoryRecordJson(json, entries->front(), 0);
        const QJsonObject listed = QJsonDocument::fromJson(json).object();
        EXPECT_EQ(listed.value("outcome").toObject().value("result").toString().toStdString(),
                  whole                   ? "accepted"
                  : c.cut <= Cut::Sigterm ? "stopped"
                                          : "failed");
        EXPECT_EQ(test::listing(entries->front().result),
                  test::expectedListing(home.file("history.db"), run.record));
    }
#ifdef Q_OS_UNIX
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
#else
    std::signal(SIGINT, oldInt);
    std::signal(SIGTERM, oldTerm);
#endif
}

// Each step is in the history as it ends, before the next one begins: a
// send cut off there (killed, the computer stopped) keeps every step done
// as done and the others as not known, never "unknown" for the whole send.
TEST(StepsKept, EachStepIsInTheHistoryAsItEnds) {
    TempHome home;
    EditorState state;
    const SendPlan plan = twoItemPlan(home, &state);
    std::atomic<bool> never{false};
    StoppableClock clock(&never);
    Line line(clock);
    // A second item the cross refuses, as a cross whose memory is full does.
    line.responder =
        [&, inner = line.responder](const QByteArray& w) -> std::optional<std::pair<qint64, QByteArray>> {
        if (w.size() > 13 && uint8_t(w[12]) == 2 && w.startsWith(frames::kBodyStart))
            return std::make_pair(qint64(20), QByteArray("\x15", 1));
        return inner(w);
    };
    struct Reader : Reporter {
        QString path;
        qint64 record = -1;
        int seen = 0;
        std::vector<std::string> problems;
        void step(const StepOutcome& o) override {
            ++seen;
            // Another connection, as a reader after a kill would see it.
            HistoryStore store(path);
            const std::vector<HistoryStore::OutcomeRow> rows = store.outcome(record);
            int ended = 0;
            for (const HistoryStore::OutcomeRow& r : rows)
                ended += r.Result != QLatin1String("unfinished");
            if (ended != seen)
                problems.push_back(stepText(o.kind, o.item).toStdString() + ": " + std::to_string(ended) +
                                   " rows ended, " + std::to_string(seen) + " steps");
            for (const HistoryStore::OutcomeRow& r : rows)
                if (r.Sn == o.serial && r.Step == stepCode(o.kind) && r.Item == o.item &&
                    r.Result != resultCode(o.result))
                    problems.push_back(stepText(o.kind, o.item).toStdString() + " kept as " +
                                       r.Result.toStdString());
            // What the listing shows of the cross follows each step.
            if (const QString kept = test::listing(store.result(record)),
                rowsSay = test::expectedListing(path, record);
                kept != rowsSay)
                problems.push_back(stepText(o.kind, o.item).toStdString() + ": listed " + kept.toStdString() +
                                   ", the rows say " + rowsSay.toStdString());
        }
    } reader;
    reader.path = home.file("history.db");
    // The record's number is the next one: the history is new.
    reader.record = 1;
    Protocol protocol(line, clock, &reader);
    const SendRun run = sendRecorded(plan, home.home(), protocol);
    ASSERT_EQ(run.record, 1);
    EXPECT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    // master, clock, brightness, three periods, two items, the display start
    EXPECT_EQ(reader.seen, 9);
    for (const std::string& p : reader.problems)
        ADD_FAILURE() << p;
    // The refused item is kept as refused, the display start still went out.
    HistoryStore store(home.file("history.db"));
    const Outcome kept = recordedOutcome(store, run.record);
    ASSERT_EQ(kept.steps.size(), 9u);
    EXPECT_EQ(resultCode(kept.steps[7].result), "refused");
    EXPECT_FALSE(kept.allAccepted());
}

// A send cut off before its end (the process killed after two steps): the
// record holds those two as done, the rest as not known; read back it is
// neither accepted nor "unknown" as a whole.
TEST(StepsKept, ACutOffSendIsUnfinishedNotAcceptedNorUnknown) {
    TempHome home;
    EditorState state;
    const SendPlan plan = twoItemPlan(home, &state);
    QString error;
    const qint64 record = recordPlan(plan, home.home(), &error);
    ASSERT_GT(record, 0) << error.toStdString();
    {
        HistoryStore store(home.file("history.db"), HistoryStore::Check::Writing);
        ASSERT_TRUE(store.setOutcomeStep(record, {kCross, "master", 0, "accepted", 0xAA, 0xAA, {}}));
        ASSERT_TRUE(store.setOutcomeStep(record, {kCross, "clock", 0, "accepted", 0xAA, 0xAA, {}}));
    }
    HistoryStore store(home.file("history.db"));
    const Outcome kept = recordedOutcome(store, record);
    ASSERT_EQ(kept.steps.size(), 9u);
    EXPECT_TRUE(kept.steps[0].accepted());
    EXPECT_TRUE(kept.steps[1].accepted());
    for (size_t i = 2; i < kept.steps.size(); ++i)
        EXPECT_EQ(kept.steps[i].result, StepResult::Unfinished);
    EXPECT_FALSE(kept.allAccepted());
    EXPECT_TRUE(kept.cutOff());
    const auto entries = historyEntries(store);
    ASSERT_TRUE(entries && entries->size() == 1);
    QByteArray json;
    appendHistoryRecordJson(json, entries->front(), 0);
    const QJsonObject outcome = QJsonDocument::fromJson(json).object().value("outcome").toObject();
    EXPECT_EQ(outcome.value("result").toString().toStdString(), "unfinished");
    const QJsonObject cross = outcome.value("crosses").toArray().at(0).toObject();
    EXPECT_EQ(cross.value("step").toString().toStdString(), "brightness");
    EXPECT_EQ(cross.value("result").toString().toStdString(), "unfinished");
}

// A history of another shape: a send goes out only when every table it
// writes can take its rows. An older history of this program's own tables
// is upgraded; one that cannot take the rows is refused before any byte,
// with words that name the table and the column.
TEST(HistoryShape, ASendGoesOutOnlyWhenEveryTableItWritesCanTakeItsRows) {
    const QString outcome = QStringLiteral(
        "CREATE TABLE Outcome (No INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, Sn TEXT, Step TEXT, Item "
        "INTEGER, "
        "Result TEXT, Answer INTEGER, Expected INTEGER");
    const struct {
        const char* name;
        QString table;        // made before the program opens the history
        const char* refusal;  // empty: sent and recorded
    } cases[] = {
        {"a new history", {}, ""},
        {"an older outcome table, without Detail", outcome + ")", ""},
        {"a newer outcome table, with a column to fill", outcome + ", Detail TEXT, Took INTEGER NOT NULL)",
         "its table Outcome has a column Took that must be filled"},
        {"a newer outcome table, its column with a default",
         outcome + ", Detail TEXT, Took INTEGER NOT NULL DEFAULT 0)", ""},
        {"a newer outcome table, its column left empty", outcome + ", Detail TEXT, Took INTEGER)", ""},
        {"a list with a column to fill",
         "CREATE TABLE List (Bianhao INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, Datatime TEXT, Name "
         "TEXT, "
         "Shop TEXT NOT NULL)",
         "its table List has a column Shop that must be filled"},
        {"crosses without their master column",
         "CREATE TABLE Sn (No INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, Sn TEXT, SnSelect INTEGER)",
         "its table Sn has no column Master"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        if (!c.table.isEmpty()) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("shape"));
            db.setDatabaseName(home.file("history.db"));
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(c.table)) << c.table.toStdString();
            q.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("shape"));
        EditorState state;
        const SendPlan plan = twoItemPlan(home, &state);
        std::atomic<bool> never{false};
        StoppableClock clock(&never);
        Line line(clock);
        Protocol protocol(line, clock);
        const SendRun run = sendRecorded(plan, home.home(), protocol);
        if (QByteArray(c.refusal).isEmpty()) {
            ASSERT_EQ(run.ending, SendRun::Ending::Sent) << run.error.toStdString();
            EXPECT_TRUE(run.error.isEmpty()) << run.error.toStdString();
            HistoryStore store(home.file("history.db"));
            const Outcome kept = recordedOutcome(store, run.record);
            EXPECT_EQ(kept.steps.size(), 9u);
            EXPECT_TRUE(kept.allAccepted());
        } else {
            EXPECT_EQ(run.ending, SendRun::Ending::NotRecorded);
            EXPECT_TRUE(run.error.contains("is of another shape than this program writes"))
                << run.error.toStdString();
            EXPECT_TRUE(run.error.contains(c.refusal)) << run.error.toStdString();
            EXPECT_TRUE(line.written().isEmpty());  // not a byte went out
        }
    }
}
