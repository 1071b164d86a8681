// A history record written straight as text must be what Qt's JSON writer
// makes of the same record: the oracle below builds the object with
// QJsonObject and lets QJsonDocument lay it out.

#include "send/history_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace lc;

namespace {

QByteArray byQt(const HistoryEntry& e, int depth) {
    QJsonObject outcome;
    if (e.outcome.steps.empty()) {
        outcome["result"] = "unknown";
    } else {
        QJsonArray crosses;
        for (const QString& serial : e.outcome.crosses()) {
            QJsonObject c{{"serial", serial}, {"result", "accepted"}};
            if (const StepOutcome* f = e.outcome.firstFailure(serial)) {
                c["result"] = "failed";
                c["step"] = stepCode(f->kind);
                c["words"] = stepWords(f->kind, f->item) + ": " + resultWords(*f);
            }
            crosses.append(c);
        }
        outcome["crosses"] = crosses;
        outcome["result"] = e.outcome.allAccepted() ? "accepted" : "failed";
    }
    const QJsonObject record{{"Bianhao", e.row.Bianhao}, {"ID", e.row.ID},           {"Datatime", e.row.Datatime},
                             {"Name", e.row.Name},       {"Sn", QJsonArray::fromStringList(e.crosses)},
                             {"outcome", outcome}};
    QByteArray text = QJsonDocument(record).toJson(QJsonDocument::Indented);
    text.chop(1);  // the document's last line break
    return text.replace("\n", "\n" + QByteArray(4 * depth, ' '));
}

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
    HistoryEntry tricky{{9007199254740993LL, 0, "", QStringLiteral("\"quoted\" \\ back\tslash\nline\x01\x1f\x7f é ✚ 😀")},
                        {},
                        {}};
    HistoryEntry accepted = plain;
    accepted.crosses = {"LD010-0006", "LD010-0007"};
    accepted.outcome.steps = {step("LD010-0006", StepKind::Clock, StepResult::Accepted),
                              step("LD010-0007", StepKind::Clock, StepResult::Accepted)};
    HistoryEntry failed = accepted;
    failed.outcome.steps.push_back(step("LD010-0007", StepKind::Item, StepResult::Refused, 3));
    failed.outcome.steps.push_back(step("LD010-0006", StepKind::Hours, StepResult::NotAnswered));
    for (const HistoryEntry* e : {&plain, &tricky, &accepted, &failed})
        for (const int depth : {0, 1, 3}) {
            SCOPED_TRACE(e->row.Name.toStdString() + " at depth " + std::to_string(depth));
            QByteArray written = "prefix";
            appendHistoryRecordJson(written, *e, depth);
            EXPECT_EQ(written, "prefix" + byQt(*e, depth));
        }
}
