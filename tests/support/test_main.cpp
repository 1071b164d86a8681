// SPDX-License-Identifier: GPL-3.0-or-later
// Test entry point: the Qt application a test program needs, then
// GoogleTest. Built three times: a QCoreApplication for the tests that need
// no display (the default here), a QGuiApplication for those that draw
// (LC_TEST_GUI), a QApplication for window tests (LC_TEST_WIDGETS); the two
// last on the offscreen platform, with the programs' font substitutes.
//
// No test can hang: a test that runs far longer than any should stops the
// run, naming itself; in window tests a modal window that nothing answers
// fails the test that opened it and is closed.

#if defined(LC_TEST_WIDGETS) || defined(LC_TEST_GUI)
#define LC_TEST_DRAWS 1
#include "render/font_substitutes.h"
#endif

#if defined(LC_TEST_WIDGETS)
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#elif defined(LC_TEST_GUI)
#include <QGuiApplication>
#else
#include <QCoreApplication>
#endif
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The test under way, for the watchdog thread.
class RunningTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& info) override {
        std::lock_guard<std::mutex> lock(mutex_);
        name_ = std::string(info.test_suite_name()) + '.' + info.name();
        started_ = Clock::now();
        running_ = true;
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
    }
    // The name of a test that has run longer than `limit`, else empty.
    std::string overdue(Clock::duration limit) {
        std::lock_guard<std::mutex> lock(mutex_);
        return running_ && Clock::now() - started_ > limit ? name_ : std::string();
    }

private:
    std::mutex mutex_;
    std::string name_;
    Clock::time_point started_;
    bool running_ = false;
};

// Ends the run when one test outlasts its bound: a clear failure naming it,
// long before the test runner's own timeout would kill the binary unnamed.
class Watchdog {
public:
    Watchdog(RunningTest& tests, std::chrono::seconds limit)
        : thread_([this, &tests, limit] {
              std::unique_lock<std::mutex> lock(mutex_);
              while (!stop_) {
                  done_.wait_for(lock, std::chrono::seconds(1));
                  if (const std::string name = tests.overdue(limit); !name.empty()) {
                      std::fprintf(
                          stderr,
                          "\n%s ran for more than %lld s: the run is stopped (a wait that never ended)\n",
                          name.c_str(), static_cast<long long>(limit.count()));
                      std::fflush(stderr);
                      std::_Exit(3);
                  }
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        done_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool stop_ = false;
    std::thread thread_;
};

#if defined(LC_TEST_WIDGETS)
// A modal window left up with nobody to answer it (a question a test did
// not expect) fails the test and is closed, instead of waiting for ever.
void watchModalWindows(QObject* owner, std::chrono::seconds limit) {
    auto* timer = new QTimer(owner);
    timer->setInterval(1000);
    auto watched = std::make_shared<QPointer<QWidget>>();
    auto since = std::make_shared<Clock::time_point>();
    QObject::connect(timer, &QTimer::timeout, [watched, since, limit] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != watched->data()) {
            *watched = modal;
            *since = Clock::now();
            return;
        }
        if (!modal || Clock::now() - *since < limit)
            return;
        QString text = modal->windowTitle();
        if (const auto* box = qobject_cast<QMessageBox*>(modal))
            text += QStringLiteral(": ") + box->text();
        ADD_FAILURE() << "a modal window nobody answered for " << limit.count()
                      << " s was closed: " << modal->objectName().toStdString() << " (" << text.toStdString()
                      << ")";
        *watched = nullptr;
        modal->close();
    });
    timer->start();
}
#endif

}  // namespace

int main(int argc, char** argv) {
#if defined(LC_TEST_DRAWS)
    // Offscreen, but on Windows on the system's own platform, which needs
    // no display there: offscreen knows no system font on Windows (every
    // text would be boxes) and is very slow at timers under Wine, which
    // hands its programs no QT_ variable of its own environment.
#ifndef Q_OS_WIN
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
#endif
#if defined(LC_TEST_WIDGETS)
    QApplication app(argc, argv);
#elif defined(LC_TEST_GUI)
    QGuiApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
#if defined(LC_TEST_DRAWS)
    lc::installFontSubstitutes();  // as the programs do
#endif
    ::testing::InitGoogleTest(&argc, argv);
    auto* tests = new RunningTest;  // owned by GoogleTest's listener list
    ::testing::UnitTest::GetInstance()->listeners().Append(tests);
    // Bounds far above any test's own time, even in a sanitizer build on a
    // loaded machine: they only turn a hang into a failure.
    const Watchdog watchdog(*tests, std::chrono::seconds(240));
#if defined(LC_TEST_WIDGETS)
    watchModalWindows(&app, std::chrono::seconds(60));
#endif
    return RUN_ALL_TESTS();
}
