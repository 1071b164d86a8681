// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "i18n/messages.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "support/temp_home.h"
#include "ui/app_shell.h"
#include "ui/main_window.h"
#include "ui/mnemonics.h"
#include "ui_tpform.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>

namespace lc::test {

// The application's windows on a temporary home; the main window shown
// (its start-up sequence run, messages of earlier tests forgotten) unless
// the test drives the dialogs alone.
struct Shell {
    explicit Shell(const TempHome& home, bool showMain = true) : shell(home.home()) {
        if (showMain)
            Messages::instance().clear();
        shell.createFirstWindows();
        shell.createRemainingWindows();
        // Closing drops the program being edited without asking (a test of
        // the question sets its own answer).
        main()->prompts().askSave = [](const QString&) { return QMessageBox::No; };
        if (showMain)
            main()->show();
    }
    Ttpform* main() const { return shell.mainWindow(); }
    Ui::Ttpform* ui() const { return main()->form(); }
    AppShell shell;
};

// A seeded home whose crosses sit behind the virtual port, in a language.
struct VirtualHome {
    TempHome home{true};
    explicit VirtualHome(const QStringList& serials, const QString& language = {}) {
        const Settings settings(home.file("davavazo.ini"));
        settings.write(keys::portname, QStringLiteral("virtual"));
        if (!language.isEmpty())
            settings.write(keys::Language, language);
        for (const QString& serial : serials)
            home.write("Regedit/" + serial + ".ini", "[system]\nusing=0\n");
    }
};

// The key of a letter or digit, for QTest.
inline Qt::Key keyOf(QChar c) {
    c = c.toUpper();
    if (c >= u'A' && c <= u'Z')
        return Qt::Key(Qt::Key_A + (c.unicode() - u'A'));
    return Qt::Key(Qt::Key_0 + (c.unicode() - u'0'));
}

// Alt and the letter of a button or menu text, pressed on `w`.
inline void pressAltLetter(QWidget* w, const QString& text) {
    const QChar c = mnemonicLetter(text);
    ASSERT_FALSE(c.isNull()) << "no Alt letter in \"" << text.toStdString() << '"';
    QTest::keyClick(w, keyOf(c), Qt::AltModifier);
    // A button's letter presses it the way a click does, after a moment.
    QTest::qWait(200);
}

// The same for a button, on the window that has it.
inline void pressAltOf(QWidget* window, const QAbstractButton* button) {
    QApplication::setActiveWindow(window);
    pressAltLetter(window, button->text());
}

// A picture of a window, for looking at it, when LEDCROSS_SHOTS names a folder.
inline void shot(QWidget* w, const QString& name) {
    const QString folder = qEnvironmentVariable("LEDCROSS_SHOTS");
    if (folder.isEmpty())
        return;
    QApplication::processEvents();
    w->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

// What Tab reaches in a window, from the widget that has the focus, until
// the focus comes back to where it began (a date field takes one Tab per
// part of the date before it lets the focus go).
inline QList<QWidget*> tabWalk(QWidget* window, int maxPresses) {
    QList<QWidget*> seen;
    QWidget* first = QApplication::focusWidget();
    for (int i = 0; i < maxPresses; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != window)
            break;
        if (i > 0 && focus == first && seen.size() > 1)
            break;
        if (!seen.contains(focus))
            seen << focus;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return seen;
}

// Answers each modal window as it comes up, by its name.
class Autopilot {
public:
    explicit Autopilot(std::map<QString, std::function<void(QWidget*)>> handlers)
        : handlers_(std::move(handlers)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || w == last_)
                return;
            const auto it = handlers_.find(w->objectName());
            if (it == handlers_.end())
                return;
            last_ = w;
            seen << w->objectName();
            it->second(w);
            last_ = nullptr;
        });
        timer_.start();
    }
    QStringList seen;

private:
    std::map<QString, std::function<void(QWidget*)>> handlers_;
    QTimer timer_;
    QWidget* last_ = nullptr;
};

}  // namespace lc::test
