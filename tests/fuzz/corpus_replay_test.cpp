// SPDX-License-Identifier: GPL-3.0-or-later
// Every sample of the fuzz corpus, replayed through its reader: small hostile
// inputs (and the crashes the fuzzers once found) that must pass quietly.

#include "fuzz_targets.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

namespace {

int replay(const char* reader, void (*target)(const QByteArray&)) {
    const QDir folder(QStringLiteral(LEDCROSS_SOURCE_DIR "/tests/fuzz/corpus/") + QLatin1String(reader));
    int n = 0;
    for (const QString& name : folder.entryList(QDir::Files)) {
        QFile f(folder.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        SCOPED_TRACE(name.toStdString());
        target(f.readAll());
        ++n;
    }
    return n;
}

}  // namespace

TEST(CorpusReplay, FrameParser) {
    EXPECT_GE(replay("frames", lc::fuzz::frameParser), 5);
}
TEST(CorpusReplay, AnswerReader) {
    EXPECT_GE(replay("answers", lc::fuzz::answerReader), 5);
}
TEST(CorpusReplay, IniReader) {
    EXPECT_GE(replay("ini", lc::fuzz::iniReader), 5);
}
TEST(CorpusReplay, ProgramReader) {
    EXPECT_GE(replay("programs", lc::fuzz::programReader), 5);
}
TEST(CorpusReplay, CalendarReader) {
    EXPECT_GE(replay("calendars", lc::fuzz::calendarReader), 5);
}
TEST(CorpusReplay, ProgramDescription) {
    EXPECT_GE(replay("descriptions", lc::fuzz::programDescription), 5);
}
