// SPDX-License-Identifier: GPL-3.0-or-later
// A history record written straight as text must be what Qt's JSON writer
// makes of the same record: the oracle below builds the object with
// QJsonObject and lets QJsonDocument lay it out.

#include "send/history_json.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

using namespace lc;
using lc::test::TempHome;

namespace {

// The record with every step of its send: the oracle reads the steps
// themselves, not what the listing keeps of them.
QByteArray byQt(const HistoryEntry& e, const Outcome& steps, int depth) {
    QJsonObject outcome;
    // A record with no steps has the result "unknown" and no "crosses" key at all, not an empty
    // array.
    if (steps.steps.empty()) {
        outcome["result"] = "unknown";
    } else {
        QJsonArray crosses;
        for (const QString& serial : steps.crosses()) {
            // Each cross counts as accepted until firstFailure finds a step of it that failed;
            // only then do "step" and "words" appear.
            QJsonObject c{{"serial", serial}, {"result", "accepted"}};
            if (const StepOutcome* f = steps.firstFailure(serial)) {
                // Only a cancelled step makes a cross "stopped"; a refused or unanswered one makes
                // it "failed".
                c["result"] = f->result == StepResult::Cancelled ? "stopped" : "failed";
                c["step"] = stepCode(f->kind);
                c["words"] = stepText(f->kind, f->item) + ": " + resultText(*f);
            }
            crosses.append(c);
        }
        outcome["crosses"] = crosses;
        // For the send as a whole a cancelled step outranks a failed one: with one cross
        // unanswered and the other cancelled, the result is "stopped".
        bool cancelled = false;
        for (const StepOutcome& s : steps.steps)
            cancelled = cancelled || s.result == StepResult::Cancelled;
        outcome["result"] = steps.allAccepted() ? "accepted" : cancelled ? "stopped" : "failed";
    }
    // QJsonObject keeps its keys sorted, so the order they are listed in here has no effect on the
    // text. The writer under test has to put them out in that sorted order itself.
    const QJsonObject record{{"Bianhao", e.row.Bianhao},
                             {"ID", e.row.ID},
                             {"Datatime", e.row.Datatime},
                             {"Name", e.row.Name},
                             {"Sn", QJsonArray::fromStringList(e.crosses)},
                             {"outcome", outcome}};
    QByteArray text = QJsonDocument(record).toJson(QJsonDocument::Indented);
    text.chop(1);  // the document's last line break
    // Every line but the first is moved in by four blanks per level, since whoever places the
    // record has already put the first line where it belongs. Line breaks inside strings are
    // escaped in JSON, so only those of the layout are touched.
    return text.replace("\n", "\n" + QByteArray(4 * depth, ' '));
}

// The answer and expected bytes are the same pair for every step, so steps differ only in cross,
// kind, result and item.
StepOutcome step(const char* serial, StepKind kind, StepResult result, int item = 0) {
    StepOutcome s;
    s.serial = QString::fromLatin1(serial);
    s.kind = kind;
    s.result = result;
    s.item = item;
    s.answer = 0x12;
    s.expected = 0x34;
    return s;
}

}  // namespace

TEST(HistoryJson, IsWhatQtWritesForEveryKindOfRecord) {
    HistoryEntry plain{{1, 4, "2026-12-13 09:00:00", "Programme normal"}, {"LD010-0006"}, {}};
    // The record number is 2^53 + 1, the first whole number a double cannot hold: a writer that
    // went through a double would print it ending in 992. The name mixes quotes, a backslash and
    // control characters with letters of two, three and four UTF-8 bytes.
    HistoryEntry tricky{
        {9007199254740993LL, 0, "", QStringLiteral("\"quoted\" \\ back\tslash\nline\x01\x1f\x7f é ✚ 😀")},
        {},
        {}};
    HistoryEntry accepted = plain;
    accepted.crosses = {"LD010-0006", "LD010-0007"};
    Outcome taken;
    taken.steps = {step("LD010-0006", StepKind::Clock, StepResult::Accepted),
                   step("LD010-0007", StepKind::Clock, StepResult::Accepted)};
    // LD010-0007 is refused only at its second step, so the record has to name the first step that
    // failed and not the first step taken.
    Outcome failed = taken;
    failed.steps.push_back(step("LD010-0007", StepKind::Item, StepResult::Refused, 3));
    failed.steps.push_back(step("LD010-0006", StepKind::Hours, StepResult::NotAnswered));
    Outcome stopped = taken;  // one cross failed, then the operator stopped the other
    stopped.steps.push_back(step("LD010-0006", StepKind::Hours, StepResult::NotAnswered));
    stopped.steps.push_back(step("LD010-0007", StepKind::Brightness, StepResult::Cancelled));
    const std::pair<HistoryEntry, Outcome> cases[] = {
        {plain, {}}, {tricky, {}}, {accepted, taken}, {accepted, failed}, {accepted, stopped}};
    // The pair is copied on purpose, because the loop sets the entry's result and the cases are
    // const.
    for (auto [e, steps] : cases)
        for (const int depth : {0, 1, 3}) {
            SCOPED_TRACE(e.row.Name.toStdString() + " at depth " + std::to_string(depth));
            // The entry gets only the summary of the steps, while byQt reads the steps themselves;
            // equal text shows that the summary keeps all that the record prints.
            e.result = SendResult::of(steps);
            // The record must be added behind what the buffer already holds, so the buffer does
            // not start empty.
            QByteArray written = "prefix";
            appendHistoryRecordJson(written, e, depth);
            EXPECT_EQ(written, "prefix" + byQt(e, steps, depth));
        }
}

namespace {

QByteArray readAll(std::FILE* f) {
    QByteArray bytes;
    // The stream has just been written to. C requires a repositioning before it is read, and the
    // reading has to start at the first byte anyway.
    std::rewind(f);
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        bytes.append(buffer, qsizetype(n));
    return bytes;
}

}  // namespace

// The whole history is one array, as Qt writes an array of those records,
// whatever its size: empty, one record, and enough to be written out in
// several pieces.
TEST(HistoryJson, TheWholeHistoryIsTheArrayQtWrites) {
    for (const int records : {0, 1, 400}) {
        SCOPED_TRACE(records);
        TempHome home;
        {
            // The writing store lives in this block only, so it is closed before the file is
            // opened again for the listing.
            HistoryStore store(home.file("history.db"));
            const QDateTime when(QDate(2026, 12, 13), QTime(9, 0));
            for (int i = 0; i < records; ++i) {
                const qint64 id =
                    store.newRecord(4, QStringLiteral("send %1 é").arg(i), when.addSecs(60 * i));
                ASSERT_TRUE(store.addSn(id, "LD010-0006", true, true));
                // Each record has two steps, and the second is refused when i is a multiple of 7.
                // Record 0 is one of these, so the run with a single record already holds a failed
                // send.
                ASSERT_TRUE(store.addOutcome(
                    id, {{"LD010-0006", "clock", 0, "accepted", 6, 6, {}},
                         {"LD010-0006", "hours", 0, i % 7 ? "accepted" : "refused", 0x55, 6, {}}}));
            }
        }
        const HistoryStore store(home.file("history.db"), HistoryStore::Check::AsRead);
        const auto entries = historyEntries(store);
        ASSERT_TRUE(entries.has_value());
        QJsonArray expected;
        // Each record is laid out at depth 0 and parsed back, and the array below is then indented
        // by Qt as one document.
        for (const HistoryEntry& e : *entries)
            expected.append(
                QJsonDocument::fromJson(byQt(e, recordedOutcome(store, e.row.Bianhao), 0)).object());
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(writeHistoryJson(store, out), HistoryJsonResult::Written);
        const QByteArray written = readAll(out);
        std::fclose(out);
        // Nothing is chopped here: the written text has to end with the document's last line break
        // too.
        EXPECT_EQ(written, QJsonDocument(expected).toJson(QJsonDocument::Indented));
        // The expected array comes from historyEntries, so a record lost there would be missing on
        // both sides. The count is therefore held against the number of records stored.
        EXPECT_EQ(QJsonDocument::fromJson(written).array().size(), records);
    }
}

// Output that cannot be written is said, not passed over as written.
TEST(HistoryJson, AFullDiskIsAFailure) {
    TempHome home;
    {
        HistoryStore store(home.file("history.db"));
        for (int i = 0; i < 50; ++i)
            ASSERT_GT(store.newRecord(4, QStringLiteral("send %1").arg(i), QDateTime::currentDateTime()), 0);
    }
    const HistoryStore store(home.file("history.db"), HistoryStore::Check::AsRead);
    // On Linux this device opens normally and fails every write as a full disk does. Short text
    // can wait in the stream's buffer, so the failure may show only when that is flushed, and it
    // has to be reported before the fclose below.
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(writeHistoryJson(store, full), HistoryJsonResult::WriteFailed);
    std::fclose(full);
}
