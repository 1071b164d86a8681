// SPDX-License-Identifier: GPL-3.0-or-later
// ledcross: the desktop editor and controller.

#include "app/single_instance.h"
#include "render/font_substitutes.h"
#include "settings/data_home.h"
#include "settings/file_writes.h"
#include "settings/settings_keys.h"
#include "ui/app_shell.h"
#include "ui/language_controller.h"
#include "ui/main_window.h"
#include "ui/splash_window.h"
#include "ui/upgrade_form.h"
#include "updater/app_update.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <QTimer>

namespace {

void raise(QWidget* window) {
    if (!window)
        return;
    window->showNormal();
    window->raise();
    window->activateWindow();
    // The running copy's last active dialog comes to the front too.
    if (QWidget* popup = QApplication::activeModalWidget();
        popup && popup != window && popup->isVisible() && popup->isEnabled()) {
        popup->raise();
        popup->activateWindow();
    }
}

// Saves pictures of windows given as NAME=FILE; the number that failed.
int saveScreenshots(const QStringList& shots, QWidget* main) {
    int failed = 0;
    for (const QString& shot : shots) {
        const QString name = shot.section(u'=', 0, 0);
        const QString file = shot.section(u'=', 1);
        QWidget* w = name == main->objectName() ? main : main->findChild<QWidget*>(name);
        if (!w) {
            QTextStream(stderr) << "ledcross: no window named " << name << '\n';
            ++failed;
            continue;
        }
        w->show();
        QApplication::processEvents();
        if (!w->grab().save(file)) {
            QTextStream(stderr) << "ledcross: cannot write " << file << '\n';
            ++failed;
        }
        if (w != main)
            w->hide();
    }
    return failed;
}

constexpr const char* kUsageLine =
    "Usage: ledcross [--home DIR] [--no-splash] [--dump-template] [--quit-after-show] [--screenshot "
    "WINDOW=FILE.png]\n";

void printHelp() {
    QTextStream(stdout)
        << kUsageLine
        << "  --home DIR   data home (default: LEDCROSS_HOME, the program's folder when it\n"
           "               holds davavazo.ini, else the per-user data folder)\n"
           "  --no-splash  skip the start-up picture\n"
           "  --dump-template  write the translator's template example.ini into the\n"
           "               data home (as Ctrl+0 does) and exit\n"
           "  --quit-after-show  exit as soon as the main window is painted (start-up timing)\n"
           "  --screenshot WINDOW=FILE.png  once shown, save a picture of a window\n"
           "               (tpform, languageForm, …; repeatable) and exit\n"
           "A second start without parameters on the same data home brings the running\n"
           "copy to the front; with any parameter it runs beside it.\n";
}

// Checks the options before any window system is touched: --help and
// --version answer without a display (-1: go on). Qt's own options (one
// dash: -platform, -style, …) are left to Qt, and other parameters only let
// a second copy run.
int answerOptions(int argc, char** argv) {
    auto refuse = [](const QString& why) {
        QTextStream(stderr) << "ledcross: " << why << '\n' << kUsageLine;
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        const QString value = i + 1 < argc ? QString::fromLocal8Bit(argv[i + 1]) : QString();
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            printHelp();
            return 0;
        }
        if (a == QLatin1String("--version")) {
            QTextStream(stdout) << "ledcross " << LEDCROSS_VERSION << '\n';
            return 0;
        }
        if (a == QLatin1String("--home") || a == QLatin1String("--screenshot")) {
            if (value.isEmpty() || value.startsWith(QLatin1String("--")) ||
                (a == QLatin1String("--screenshot") && !value.contains(u'=')))
                return refuse(QStringLiteral("%1 needs %2")
                                  .arg(a, a == QLatin1String("--home") ? QStringLiteral("a folder")
                                                                       : QStringLiteral("WINDOW=FILE.png")));
            if (a == QLatin1String("--home") && QFileInfo::exists(value) && !QFileInfo(value).isDir())
                return refuse(QStringLiteral("the data home %1 is not a folder").arg(value));
            ++i;
        } else if (a.startsWith(QLatin1String("--home="))) {
            if (a.size() == 7)
                return refuse(QStringLiteral("--home needs a folder"));
            if (QFileInfo::exists(a.mid(7)) && !QFileInfo(a.mid(7)).isDir())
                return refuse(QStringLiteral("the data home %1 is not a folder").arg(a.mid(7)));
        } else if (a.startsWith(QLatin1String("--")) && a != QLatin1String("--no-splash") &&
                   a != QLatin1String("--dump-template") && a != QLatin1String("--quit-after-show")) {
            return refuse(QStringLiteral("unknown option %1").arg(a));
        }
    }
    return -1;
}

// Whether a window can be shown: a display to draw on, or a platform the
// caller chose (-platform, QT_QPA_PLATFORM). Without one Qt would end the
// process with a message about reinstalling.
bool displayAvailable(int argc, char** argv) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "-platform") == 0)
            return true;
    return false;
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return true;
#endif
}

}  // namespace

int main(int argc, char** argv) {
    if (const int answered = answerOptions(argc, argv); answered >= 0)
        return answered;
    if (QString error; !lc::ensureRuntimeDirectory(&error)) {
        QTextStream(stderr) << "ledcross: " << error << '\n';
        return 2;
    }
    if (!displayAvailable(argc, argv)) {
        QTextStream(stderr)
            << "ledcross: this program needs a graphical session (there is no display here): start "
               "it from the desktop, or run it as xvfb-run ledcross; ledcrossctl works without one\n";
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ledcross"));
    QApplication::setApplicationName(QStringLiteral("ledcross"));
    const QStringList args = app.arguments().mid(1);

    // The windows' titles carry the product title themselves: no application
    // display name, which the desktop would add to every title again.
    lc::installFontSubstitutes();
    QString error;
    // The preview pictures of a fresh home are copied once the window is
    // painted (with the windows made then).
    const lc::DataHome home = lc::DataHome::forProcess(args, &error, lc::DataHome::Previews::Later);
    if (!error.isEmpty())
        QTextStream(stderr) << "ledcross: " << error << '\n';
    if (!QFileInfo(home.root()).isDir()) {
        QTextStream(stderr) << "ledcross: the data home " << home.root() << " is not a folder\n"
                            << kUsageLine;
        return 2;
    }

    // One window per data home. Only a start without parameters is a second
    // start of the same program: it brings the running copy to the front and
    // ends. A start with parameters (another home, a screenshot, a timing)
    // never reaches another copy: it runs, and holds the home when it is free.
    lc::SingleInstanceGuard guard(lc::SingleInstanceGuard::defaultKey(), home.root());
    const bool first = guard.claim(args.isEmpty());
    if (!first && args.isEmpty()) {
        QTextStream(stderr)
            << "ledcross: another copy is running on this data home; it was brought to the front\n";
        return 0;
    }

    // An update of the program that was stopped midway is finished or
    // rolled back before anything runs; a rollback is said like a failed one.
    if (first) {
        QString why;
        const lc::Recovery recovery = lc::recoverUpdate(QApplication::applicationDirPath(), &why);
        if (recovery == lc::Recovery::RolledBack)
            why = QStringLiteral(
                "the update of the program was stopped before it ended; the program was put back "
                "as it was");
        if (recovery == lc::Recovery::RolledBack || recovery == lc::Recovery::Failed)
            lc::writeFileReplacing(home.updateFailurePath(), why.toUtf8(), nullptr);
    }

    lc::AppShell shell(home);
    shell.createFirstWindows();
    QObject::connect(&guard, &lc::SingleInstanceGuard::activationRequested, shell.mainWindow(), [&shell] {
        QTextStream(stderr) << "ledcross: activated by a second start\n";
        raise(shell.mainWindow());
    });

    if (args.contains(QLatin1String("--dump-template"))) {
        shell.createRemainingWindows();
        shell.mainWindow()->show();
        const bool ok = shell.mainWindow()->language().dumpTemplate();
        QTextStream(stdout) << home.filePath(u"example.ini") << '\n';
        return ok ? 0 : 1;
    }
    if (!args.contains(QLatin1String("--no-splash"))) {
        lc::SplashWindow splash(home.settings().read(lc::keys::Caption));
        splash.showFor(lc::SplashWindow::kDurationMs);
    }
    // The dialogs are made when the operator first wants one.
    shell.createRemainingWindowsOnFirstUse();
    QObject::connect(shell.mainWindow(), &lc::Ttpform::shownAndReady, [] {
        if (qEnvironmentVariableIsSet("LEDCROSS_REPORT_READY"))
            QTextStream(stdout) << "ledcross: main window shown\n" << Qt::flush;
    });
    if (args.contains(QLatin1String("--quit-after-show")))
        QObject::connect(shell.mainWindow(), &lc::Ttpform::firstPainted, &app, &QApplication::quit);
    QStringList shots;
    for (int i = 0; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--screenshot"))
            shots << args[i + 1];
    if (!shots.isEmpty()) {
        QObject::connect(shell.mainWindow(), &lc::Ttpform::shownAndReady, shell.mainWindow(),
                         [shots, &shell] {
                             QTimer::singleShot(0, [shots, &shell] {
                                 shell.createRemainingWindows();
                                 const int failed = saveScreenshots(shots, shell.mainWindow());
                                 QApplication::exit(failed ? 1 : 0);
                             });
                         });
    }
    shell.mainWindow()->show();
    const int rc = app.exec();
    // An upgrade that also updates the program: ledcross-updater replaces
    // the program files once this process has ended, then starts it again.
    if (const lc::TfrmUpgrade* upgrade = shell.upgradeWindow(); upgrade && upgrade->UpGradeRestar()) {
        const QString updater = lc::updaterFor(QApplication::applicationDirPath());
        QStringList updaterArgs{QStringLiteral("--wait"),    QString::number(QApplication::applicationPid()),
                                QStringLiteral("--package"), upgrade->Param(),
                                QStringLiteral("--program"), QApplication::applicationDirPath(),
                                QStringLiteral("--report"),  home.updateFailurePath()};
        // The updater checks the signature again, against the same keys.
        for (const QString& keys : home.trustedKeyFolders())
            updaterArgs << QStringLiteral("--keys") << keys;
        if (upgrade->AllowUnsigned())
            updaterArgs << QStringLiteral("--allow-unsigned");
        updaterArgs << QStringLiteral("--restart") << QApplication::applicationFilePath();
        updaterArgs += QApplication::arguments().mid(1);
        QProcess::startDetached(updater, updaterArgs);
    }
    return rc;
}
