// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Named pipes, for checking that a file the program writes or reads is a
// regular file. They are POSIX's; elsewhere the tests that use them skip.

#include <QFile>
#include <QString>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace lc::test {

#ifdef Q_OS_UNIX
constexpr bool kHasPipes = true;
#else
constexpr bool kHasPipes = false;
#endif

inline bool makePipe(const QString& path) {
#ifdef Q_OS_UNIX
    return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
#else
    Q_UNUSED(path);
    return false;
#endif
}

inline bool isPipe(const QString& path) {
#ifdef Q_OS_UNIX
    struct stat st {};
    return stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
#else
    Q_UNUSED(path);
    return false;
#endif
}

}  // namespace lc::test

// Skips the test where the system has no named pipes.
#define LC_NEEDS_PIPES()                                  \
    do {                                                  \
        if (!lc::test::kHasPipes)                         \
            GTEST_SKIP() << "named pipes are POSIX only"; \
    } while (0)
