// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line contract scripts rely on: exit codes, outputs, files.

#include "cli/ctl_runner.h"
#include "device/upgrade_package.h"
#include "program/program_file.h"
#include "render/bmp_io.h"
#include "settings/ini_file.h"
#include "support/history_oracle.h"
#include "support/qt_print.h"
#include "support/temp_home.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <csignal>
#ifdef Q_OS_WIN
#include <windows.h>
#endif
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>
#include <algorithm>
#include <iostream>
#include <map>
#include <thread>

using lc::test::TempHome;

using lc::test::ctl;
using lc::test::CtlResult;

TEST(Cli, RenderWritesABitmapOrFailsWithCode2) {
    TempHome home;
    CtlResult r =
        ctl({"--home", home.path(), "render", "--style", "HD3", "-o", home.file("a.bmp"), "Pharmacie"});
    EXPECT_EQ(r.code, 0) << r.err.data();
    EXPECT_TRUE(r.out.isEmpty());
    const QImage img = lc::readBmp(home.file("a.bmp"));
    EXPECT_EQ(img.height(), 24);
    EXPECT_EQ(img.width() % 72, 0);

    EXPECT_EQ(ctl({"render", "--style", "XX1", "-o", home.file("b.bmp"), "x"}).code, 2);
    EXPECT_EQ(ctl({"render", "--style", "LD0", "--size", "10", "-o", home.file("b.bmp"), "x"}).code, 2);
    const CtlResult bad = ctl({"render", "--style", "LD0", "-o", home.file("no/such/dir/b.bmp"), "x"});
    EXPECT_EQ(bad.code, 1);
    EXPECT_TRUE(bad.err.contains("cannot write"));

    // A text too wide for a non-LD cross is cut; the kept text is printed.
    const QString longText = QString("Pharmacie de garde ").repeated(8).trimmed();
    const CtlResult cut = ctl({"render", "--style", "LD0", "--non-ld", "-o", home.file("c.bmp"), longText});
    EXPECT_EQ(cut.code, 0);
    const QString kept = QString::fromUtf8(cut.out).trimmed();
    EXPECT_FALSE(kept.isEmpty());
    EXPECT_TRUE(longText.startsWith(kept));
    EXPECT_LT(kept.size(), longText.size());

    EXPECT_EQ(ctl({"render2", "--style", "HD1", "-o", home.file("d.bmp"), "OUVERT", "24H"}).code, 0);
    EXPECT_EQ(lc::readBmp(home.file("d.bmp")).size(), QSize(72, 24));
}

#ifdef Q_OS_LINUX
// Whether one run opened QtGui: glibc's loader lists what it opens into
// LD_DEBUG_OUTPUT.PID.
bool loadsGui(const QStringList& args, const QString& folder, CtlResult* r) {
    QDir dir(folder);
    dir.removeRecursively();
    EXPECT_TRUE(QDir().mkpath(folder));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LD_DEBUG", "files");
    env.insert("LD_DEBUG_OUTPUT", dir.filePath("ld"));
    *r = ctl(args, env);
    QByteArray opened;
    for (const QString& name : dir.entryList(QDir::Files)) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        opened += f.readAll();
    }
    EXPECT_TRUE(opened.contains("libQt6Core")) << "the loader said nothing";
    return opened.contains("libQt6Gui");
}

// Commands that draw load QtGui; every other one, a send of a program whose
// pictures are in its file included, runs on QtCore alone.
TEST(Cli, OnlyTheDrawingCommandsLoadTheGuiLibraries) {
    TempHome home(true);
    home.write("Regedit/LD010-0006.ini", "[system]\nusing=0\n");  // the cross the virtual cross plays
    home.write("in.json", R"({"items":[{"name":141,"text":"Pharmacie"},{"name":138}]})");
    const QStringList h{"--home", home.path()};
    struct Case {
        QStringList args;
        bool draws;
    };
    // The order of the rows matters. The first one writes p.db, which preview, show and send read
    // later, and the send makes the history record that "history resend 1" names. A row moved or
    // left out can make a later one fail for want of its input.
    const Case cases[] = {
        {h + QStringList{"program", "build", home.file("in.json"), "-o", home.file("p.db")}, true},
        {h + QStringList{"render", "--style", "LD0", "-o", home.file("a.bmp"), "x"}, true},
        {h + QStringList{"render2", "--style", "HD1", "-o", home.file("b.bmp"), "A", "B"}, true},
        {h + QStringList{"preview", home.file("p.db"), "--seconds", "1", "-o", home.file("p.gif")}, true},
        {h + QStringList{"program", "show", home.file("p.db")}, false},
        {h + QStringList{"--port", "virtual", "send", "--to", "LD010-0006", home.file("p.db")}, false},
        {h + QStringList{"--port", "virtual", "version", "--to", "LD010-0006"}, false},
        {h + QStringList{"--port", "virtual", "history", "resend", "1"}, false},
        {h + QStringList{"devices", "list"}, false},
        {h + QStringList{"history", "list"}, false},
        {h + QStringList{"settings", "get", "system", "Caption"}, false},
    };
    for (const Case& c : cases) {
        CtlResult r;
        EXPECT_EQ(loadsGui(c.args, home.file("loader"), &r), c.draws) << c.args.join(' ').toStdString();
        // A command that stopped early could look as if it had no need of QtGui. Code 0 beside the
        // loader's answer shows that the command did its work. The end of stderr is printed, cut
        // to 2000 bytes, to keep a failure readable.
        EXPECT_EQ(r.code, 0) << c.args.join(' ').toStdString() << r.err.right(2000).data();
    }
    // The text's picture reached the virtual cross (read from the file, packed without QtGui).
    const QImage sent(home.file("virtual-cross/LD010-0006_item1.png"));
    ASSERT_FALSE(sent.isNull());
    EXPECT_EQ(sent.height(), 16 * 4);
    EXPECT_GT(sent.width(), 0);
}

// Without its drawing module ledcrossctl still runs every other command, and
// says why a drawing one cannot run.
TEST(Cli, WithoutTheDrawingModuleTheDrawingCommandsFailAndSaySo) {
    TempHome home(true);
    const QString lone = home.file("bin/ledcrossctl");
    ASSERT_TRUE(QDir().mkpath(home.file("bin")));
    ASSERT_TRUE(QFile::copy(LEDCROSS_CTL_BINARY, lone));
    auto run = [&](const QStringList& args) {
        QProcess p;
        p.start(lone, QStringList{"--home", home.path()} + args);
        p.waitForFinished(60000);
        return CtlResult{p.exitCode(), lc::test::asText(p.readAllStandardOutput()),
                         lc::test::asText(p.readAllStandardError())};
    };
    const CtlResult render = run({"render", "--style", "LD0", "-o", home.file("a.bmp"), "x"});
    EXPECT_EQ(render.code, 1);
    EXPECT_TRUE(render.err.contains("the drawing commands cannot be loaded")) << render.err.data();
    EXPECT_FALSE(QFile::exists(home.file("a.bmp")));
    const CtlResult caption = run({"settings", "get", "system", "Caption"});
    EXPECT_EQ(caption.code, 0) << caption.err.data();
    EXPECT_EQ(caption.out.trimmed(), "LEDCROSS 5.3");
}
#endif

TEST(Cli, AFailedSendIsStillInTheHistory) {
    TempHome home(true);
    home.write("Regedit/LD010-0006.ini", "[system]\nusing=0\n");
    home.write("in.json", R"({"items":[{"name":138}]})");
    ASSERT_EQ(
        ctl({"--home", home.path(), "program", "build", home.file("in.json"), "-o", home.file("p.db")}).code,
        0);
    // The virtual cross plays LD010-0006 only: LD010-0099 never answers.
    const CtlResult sent =
        ctl({"--home", home.path(), "--port", "virtual", "send", "--to", "LD010-0006", home.file("p.db")});
    EXPECT_EQ(sent.code, 0) << sent.err.data();
    EXPECT_TRUE(sent.out.contains("LD010-0006 item 1: accepted"));
    EXPECT_TRUE(QFile::exists(home.file("virtual-cross/state.json")));
    const CtlResult bright =
        ctl({"--home", home.path(), "--port", "virtual", "brightness", "--to", "LD010-0099", "strong"});
    EXPECT_EQ(bright.code, 1);
    // Each step in words, each failure on stderr too.
    EXPECT_EQ(bright.out, "LD010-0099 brightness: no answer\n");
    EXPECT_TRUE(bright.err.contains("ledcrossctl: LD010-0099 brightness: no answer")) << bright.err.data();
    const QJsonArray rows =
        QJsonDocument::fromJson(ctl({"--home", home.path(), "history", "list"}).out).array();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toObject()["ID"].toInt(), 1);  // the failed brightness send, newest first
    EXPECT_EQ(rows[0].toObject()["Sn"].toArray()[0].toString(), "LD010-0099");
    EXPECT_EQ(rows[1].toObject()["ID"].toInt(), 4);
    // The history tells the failed send from the good one.
    EXPECT_EQ(rows[0].toObject()["outcome"].toObject()["result"].toString(), "failed");
    EXPECT_EQ(rows[0].toObject()["outcome"].toObject()["crosses"].toArray()[0].toObject()["step"].toString(),
              "brightness");
    EXPECT_EQ(rows[1].toObject()["outcome"].toObject()["result"].toString(), "accepted");
    // The same send for scripts: the steps with their codes.
    const CtlResult json =
        ctl({"--home", home.path(), "--port", "virtual", "set-time", "--to", "LD010-0006", "--json"});
    EXPECT_EQ(json.code, 0);
    const QJsonObject doc = QJsonDocument::fromJson(json.out).object();
    EXPECT_TRUE(doc["ok"].toBool());
    ASSERT_EQ(doc["steps"].toArray().size(), 1);
    EXPECT_EQ(doc["steps"].toArray()[0].toObject()["step"].toString(), "clock");
    EXPECT_EQ(doc["steps"].toArray()[0].toObject()["result"].toString(), "accepted");
    // Per cross of the list: its last send and how it went there, its last clock.
    ASSERT_EQ(ctl({"--home", home.path(), "devices", "add", "LD010-0099"}).code, 0);
    const QJsonArray status =
        QJsonDocument::fromJson(ctl({"--home", home.path(), "devices", "status"}).out).array();
    ASSERT_EQ(status.size(), 2);
    EXPECT_EQ(status[0].toObject()["serial"].toString(), "LD010-0006");
    EXPECT_EQ(status[0].toObject()["lastSend"].toObject()["result"].toString(), "accepted");
    EXPECT_EQ(status[0].toObject()["lastClockSet"].toObject()["record"].toInteger(),
              status[0].toObject()["lastSend"].toObject()["record"].toInteger());
    EXPECT_EQ(status[1].toObject()["lastSend"].toObject()["result"].toString(), "failed");
    EXPECT_FALSE(status[1].toObject().contains("lastClockSet"));
    EXPECT_EQ(ctl({"--home", home.path(), "send", "--to", "LD0", home.file("p.db")}).code, 2);
}

TEST(Cli, ProgramBuildThenShowRoundTrips) {
    TempHome home(true);
    home.write("in.json", R"({"items":[{"name":141,"text":"Pharmacie"},{"name":146,"text":"OUVERT\r\n24H"},
                          {"name":5,"inspeed":131},{"name":138}], "Bright":35})");
    CtlResult b =
        ctl({"--home", home.path(), "program", "build", home.file("in.json"), "-o", home.file("p.db")});
    ASSERT_EQ(b.code, 0) << b.err.data();
    CtlResult s1 = ctl({"--home", home.path(), "program", "show", home.file("p.db")});
    ASSERT_EQ(s1.code, 0) << s1.err.data();
    const QJsonObject doc = QJsonDocument::fromJson(s1.out).object();
    const QJsonArray items = doc["items"].toArray();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0].toObject()["index"].toString(), "0");
    EXPECT_EQ(items[0].toObject()["pictures"].toArray().size(), 10);
    EXPECT_EQ(items[1].toObject()["Font5x7"].toInt(), 1);
    EXPECT_EQ(items[2].toObject()["pictures"].toArray().size(), 0);
    EXPECT_EQ(items[2].toObject()["inspeed"].toInt(), 131);
    EXPECT_EQ(items[3].toObject()["outspeed"].toInt(), 1);  // a new date item's exit speed
    EXPECT_EQ(doc["Bright"].toInt(), 35);
    EXPECT_EQ(doc["TimeSect"].toString().size(), 128);  // the weekly snapshot of the home

    home.write("s1.json", s1.out);
    ASSERT_EQ(
        ctl({"--home", home.path(), "program", "build", home.file("s1.json"), "-o", home.file("p2.db")}).code,
        0);
    const CtlResult s2 = ctl({"--home", home.path(), "program", "show", home.file("p2.db")});
    EXPECT_EQ(s2.out, s1.out);

    // On duty: the special-days snapshot.
    home.write("duty.json", R"({"items":[{"name":139}]})");
    ASSERT_EQ(ctl({"--home", home.path(), "program", "build", home.file("duty.json"), "-o", home.file("d.db"),
                   "--on-duty"})
                  .code,
              0);
    const QJsonObject duty =
        QJsonDocument::fromJson(ctl({"program", "show", home.file("d.db")}).out).object();
    EXPECT_EQ(duty["TimeSect"].toString().size(), 87);

    const CtlResult unreadable = ctl({"program", "show", home.file("in.json")});
    EXPECT_EQ(unreadable.code, 1);
    EXPECT_TRUE(unreadable.err.contains("not a program file"));
}

TEST(Cli, PreviewWritesTheSimulatedCrossAsAnAnimatedGif) {
    TempHome home(true);
    // Position 1 of the shipped catalogue is animation 41, the flashing cross.
    home.write("in.json", R"({"items":[{"name":141,"text":"OUVERT","inmode":1,"stoptime":1},
                          {"name":1,"inspeed":1,"stoptime":1}]})");
    ASSERT_EQ(
        ctl({"--home", home.path(), "program", "build", home.file("in.json"), "-o", home.file("p.db")}).code,
        0);

    auto frames = [](const QString& path) {
        std::vector<QImage> out;
        QImageReader reader(path);
        for (QImage f = reader.read(); !f.isNull(); f = reader.read())
            out.push_back(f.convertToFormat(QImage::Format_RGB32));
        return out;
    };
    auto litInBand = [](const QImage& img) {
        int lit = 0;
        for (int y = 64; y < 128; ++y)
            for (int x = 0; x < 192; ++x)
                lit += img.pixel(x, y) == qRgb(0, 255, 0);
        return lit;
    };

    const CtlResult text = ctl({"--home", home.path(), "preview", home.file("p.db"), "--item", "1",
                                "--seconds", "2", "-o", home.file("t.gif")});
    ASSERT_EQ(text.code, 0) << text.err.data();
    const std::vector<QImage> still = frames(home.file("t.gif"));
    ASSERT_EQ(still.size(), 1u);  // a static text does not move
    EXPECT_EQ(still[0].size(), QSize(192, 192));
    EXPECT_GT(litInBand(still[0]), 100);
    EXPECT_LT(litInBand(still[0]), 192 * 64 / 2);

    ASSERT_EQ(ctl({"--home", home.path(), "preview", home.file("p.db"), "--item", "2", "--seconds", "2", "-o",
                   home.file("a.gif")})
                  .code,
              0);
    const std::vector<QImage> flashing = frames(home.file("a.gif"));
    ASSERT_GE(flashing.size(), 4u);
    EXPECT_EQ(flashing[0].pixel(96, 96), qRgb(0, 255, 0));
    EXPECT_NE(flashing[2].pixel(96, 96), qRgb(0, 255, 0));

    // The whole program: the text, then the animation, then the text again.
    const CtlResult all = ctl(
        {"--home", home.path(), "preview", home.file("p.db"), "--seconds", "6", "-o", home.file("all.gif")});
    ASSERT_EQ(all.code, 0) << all.err.data();
    const std::vector<QImage> played = frames(home.file("all.gif"));
    ASSERT_GE(played.size(), 5u);
    EXPECT_EQ(played.front(), still[0]);
    EXPECT_EQ(played.back(), still[0]);

    EXPECT_EQ(ctl({"--home", home.path(), "preview", home.file("in.json"), "-o", home.file("x.gif")}).code,
              1);
    EXPECT_EQ(
        ctl({"--home", home.path(), "preview", home.file("p.db"), "--item", "3", "-o", home.file("x.gif")})
            .code,
        2);
    EXPECT_EQ(
        ctl({"--home", home.path(), "preview", home.file("p.db"), "-o", home.file("no/dir/x.gif")}).code, 1);
}

// A temperature with its default effect (a movie of one frame) holds for its
// pause and the program goes on: no frame lasts longer than that hold.
TEST(Cli, PreviewMovesOnAfterAOneFrameMovie) {
    TempHome home(true);
    home.write(
        "in.json",
        R"({"items":[{"name":140,"stoptime":1},{"name":141,"text":"OUVERT","inmode":1,"stoptime":1}]})");
    ASSERT_EQ(
        ctl({"--home", home.path(), "program", "build", home.file("in.json"), "-o", home.file("p.db")}).code,
        0);
    const CtlResult r = ctl(
        {"--home", home.path(), "preview", home.file("p.db"), "--seconds", "12", "-o", home.file("p.gif")});
    ASSERT_EQ(r.code, 0) << r.err.data();
    QImageReader reader(home.file("p.gif"));
    std::vector<QImage> frames;
    int longest = 0;
    for (QImage f = reader.read(); !f.isNull(); f = reader.read()) {
        frames.push_back(f.convertToFormat(QImage::Format_RGB32));
        longest = std::max(longest, reader.nextImageDelay());
    }
    // Temperature, text, temperature, … each held 2 s (pause 1).
    ASSERT_GE(frames.size(), 4u);
    EXPECT_NE(frames[0], frames[1]);
    EXPECT_EQ(frames[0], frames[2]);
    EXPECT_LE(longest, 2200);
}

TEST(Cli, ProgramsCarryDateWindows) {
    TempHome home(true);
    home.write("in.json", R"({"items":[{"name":141,"text":"Garde",
        "window":{"from":"2024-03-05 08:30","to":"2024-04-12 19:05"}},{"name":139}]})");
    const CtlResult built =
        ctl({"--home", home.path(), "program", "build", home.file("in.json"), "-o", home.file("p.db")});
    ASSERT_EQ(built.code, 0) << built.err.data();
    const QJsonArray items =
        QJsonDocument::fromJson(ctl({"program", "show", home.file("p.db")}).out).object()["items"].toArray();
    ASSERT_EQ(items.size(), 2);
    const QJsonObject first = items[0].toObject();
    EXPECT_EQ(first["window"].toObject()["from"].toString(), "2024-03-05 08:30");
    EXPECT_EQ(first["window"].toObject()["to"].toString(), "2024-04-12 19:05");
    EXPECT_EQ(first["date_time"].toString(), "2403052404120830190500000000");
    EXPECT_EQ(first["flag"].toInt(), 1);
    EXPECT_EQ(first["caption"].toString(), "5/3 To 12/4  1:Texte.0");
    EXPECT_FALSE(items[1].toObject().contains("window"));

    const std::pair<const char*, const char*> bad[] = {
        {R"({"from":"2024-03-05","to":"2024-04-12 19:05"})",
         "item 1: window.from \"2024-03-05\" is not a date"},
        {R"({"from":"2024-02-30 08:00","to":"2024-04-12 19:05"})", "is not a date"},
        {R"({"from":"2024-04-12 08:00","to":"2024-03-05 19:05"})", "item 1: the window ends"},
        {R"({"from":"1999-04-12 08:00","to":"2024-03-05 19:05"})", "between 2000 and 2099"},
    };
    for (auto [window, says] : bad) {
        home.write("bad.json", QByteArray(R"({"items":[{"name":138,"window":)") + window + "}]}");
        const CtlResult r =
            ctl({"--home", home.path(), "program", "build", home.file("bad.json"), "-o", home.file("b.db")});
        EXPECT_EQ(r.code, 1) << window;
        EXPECT_TRUE(r.err.contains(says)) << r.err.data();
        EXPECT_FALSE(QFile::exists(home.file("b.db")));
    }
}

TEST(Cli, AnUnusableSettingsFileIsSaidAndNothingIsDone) {
    const std::pair<QByteArray, const char*> cases[] = {
        {QByteArray("[system]\nportname=virtual\n\0\0\x01", 29), "binary"},
        {QByteArray("\xff\xfe[\0s\0]\0", 8), "UTF-16"},
    };
    for (const auto& [bytes, says] : cases) {
        TempHome home(true);
        home.write("davavazo.ini", bytes);
        const CtlResult r = ctl({"--home", home.path(), "version", "--to", "LD010-0006"});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains("cannot be used") && r.err.contains(says)) << r.err.data();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_EQ(home.read("davavazo.ini"), bytes);
    }
    TempHome folder(true);
    QFile::remove(folder.file("davavazo.ini"));
    QDir().mkpath(folder.file("davavazo.ini"));
    const CtlResult r = ctl({"--home", folder.path(), "settings", "get", "system", "portname"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("not a file")) << r.err.data();
}

// ledcrossctl speaks English, whatever language the window uses, unless the
// environment's language has a file in the home; its refusals and step
// results come from the same words as the window's.
TEST(Cli, SpeaksEnglishUnlessTheEnvironmentNamesALanguageOfTheHome) {
    TempHome home(true);
    lc::IniFile(home.file("davavazo.ini")).writeString(u"Language", u"Language", "NEDERLANDS");
    const struct {
        const char* lcAll;
        const char* lang;
        const char* says;
    } cases[] = {
        {"", "C.UTF-8", "LD010-0006 and GB010-0003 are crosses of different kinds: send to them separately"},
        {"", "de_DE.UTF-8", "LD010-0006 and GB010-0003 are crosses of different kinds"},
        {"", "fr_FR.UTF-8",
         "LD010-0006 et GB010-0003 sont des croix de types différents : envoyez-leur séparément"},
        {"it_IT.UTF-8", "fr_FR.UTF-8", "LD010-0006 e GB010-0003 sono croci di tipi diversi"},
        {"", "nl_BE.UTF-8", "LD010-0006 en GB010-0003 zijn kruisen van verschillende soorten"},
    };
    for (const auto& c : cases) {
#ifdef Q_OS_WIN
        // Windows speaks the user's display language, which Wine takes from
        // LANG; LC_ALL is no Windows setting.
        if (*c.lcAll)
            continue;
#endif
        QProcessEnvironment env = lc::test::environmentIn(QString::fromLatin1(c.lang));
        if (*c.lcAll)
            env.insert("LC_ALL", c.lcAll);
        const CtlResult r = ctl(
            {"--home", home.path(), "--port", "virtual", "set-time", "--to", "LD010-0006,GB010-0003"}, env);
        EXPECT_EQ(r.code, 1) << c.lang;
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(QString::fromUtf8(c.says)))
            << c.lang << ": " << r.err.data();
    }
    // A step that found no answer, in French: LD010-0099 is no cross the virtual port plays.
    const CtlResult silent =
        ctl({"--home", home.path(), "--port", "virtual", "brightness", "--to", "LD010-0099", "strong"},
            lc::test::environmentIn("fr_FR.UTF-8"));
    EXPECT_EQ(silent.code, 1);
    EXPECT_EQ(QString::fromUtf8(silent.out), QString::fromUtf8("LD010-0099 luminosité : pas de réponse\n"));
    // The help and a mistyped command too, in the same language.
    const struct {
        std::vector<const char*> args;
        int code;
        const char* says;
    } helps[] = {
        {{"help"}, 0, "envoie un fichier de programme aux croix"},
        {{"help", "rota"}, 0, "Utilisation : ledcrossctl"},
        {{"send", "--help"}, 0, "envoie un fichier de programme aux croix"},
        {{"frob"}, 2, "commande inconnue « frob »"},
    };
    for (const auto& h : helps) {
        QStringList args{"--home", home.path()};
        for (const char* a : h.args)
            args << a;
        const CtlResult r = ctl(args, lc::test::environmentIn("fr_FR.UTF-8"));
        EXPECT_EQ(r.code, h.code) << h.args[0];
        const QString said = QString::fromUtf8(r.code == 0 ? r.out : r.err);
        EXPECT_TRUE(said.contains(QString::fromUtf8(h.says))) << said.toStdString();
    }
}

TEST(Cli, SendsACrossCannotTakeAreRefusedBeforeAnyByte) {
    TempHome home(true);
    home.write("Regedit/LD010-0006.ini", "[system]\nusing=0\n");
    home.write("in.json", R"({"items":[{"name":138},{"name":139}]})");
    ASSERT_EQ(
        ctl({"--home", home.path(), "program", "build", home.file("in.json"), "-o", home.file("p.db")}).code,
        0);
    // Seven items as an on-duty program, 45 as a normal one.
    std::vector<lc::program_file::Record> records;
    QString error;
    ASSERT_TRUE(lc::program_file::readRecords(home.file("p.db"), &records, &error));
    std::vector<lc::program_file::Record> many;
    for (int i = 0; i < 45; ++i) {
        lc::program_file::Record r = records.back();
        r.index = QString::number(i);
        many.push_back(r);
    }
    ASSERT_TRUE(lc::program_file::writeRecords(home.file("45.db"), many, &error)) << error.toStdString();
    many.resize(7);
    ASSERT_TRUE(lc::program_file::writeRecords(home.file("7.db"), many, &error));
    // Items a cross cannot show: a text on an LD2 cross (no text rendering),
    // an animation beyond the list of the chosen crosses.
    home.write("text.json", R"({"items":[{"name":139},{"name":141,"text":"Garde"}]})");
    home.write("far.json", R"({"items":[{"name":130}]})");
    for (const char* name : {"text", "far"})
        ASSERT_EQ(
            ctl({"--home", home.path(), "program", "build", home.file(QStringLiteral("%1.json").arg(name)),
                 "-o", home.file(QStringLiteral("%1.db").arg(name))})
                .code,
            0);

    const QString port = "virtual";
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{"send", "--to", "LD010-0006,GB010-0003", home.file("p.db")}, "different kinds"},
        {{"send", "--to", "LD010-0006", "--on-duty", home.file("7.db")}, "at most 6 items"},
        {{"send", "--to", "LD010-0006", home.file("45.db")}, "at most 44 items"},
        {{"send", "--to", "LD010/0006", home.file("p.db")}, "is not a cross serial"},
        {{"set-time", "--to", "LD010-0006,FP010-0001"}, "different kinds"},
        {{"brightness", "--to", "../../etc/x", "low"}, "is not a cross serial"},
        {{"send", "--to", "LD010-0006,LD210-0001", home.file("text.db")},
         "LD210-0001 cannot show item 2 (2:Texte.1): crosses of style LD2 show no text"},
        {{"send", "--to", "LD010-0006", home.file("far.db")}, "LD010-0006 cannot show item 1"},
    };
    for (const auto& c : cases) {
        const CtlResult r = ctl(QStringList{"--home", home.path(), "--port", port} + c.args);
        // A serial that is none is a wrong argument; the rest, sends refused.
        EXPECT_EQ(r.code, QByteArray(c.says) == "is not a cross serial" ? 2 : 1)
            << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.data();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.data();
    }
    // A weekly field that is not two digits: no period command goes out.
    lc::IniFile(home.file("davavazo.ini")).writeString(u"time", u"starth1.1", "110");
    const CtlResult hours = ctl({"--home", home.path(), "--port", port, "hours", "--to", "LD010-0006"});
    EXPECT_EQ(hours.code, 1);
    EXPECT_TRUE(hours.err.contains("not two digits")) << hours.err.data();
    // Nothing of it reached the history or the cross.
    EXPECT_TRUE(
        QJsonDocument::fromJson(ctl({"--home", home.path(), "history", "list"}).out).array().isEmpty());
    EXPECT_FALSE(QFile::exists(home.file("virtual-cross/state.json")));
}

TEST(Cli, SettingTheClockIsRecordedLikeInTheWindow) {
    TempHome home(true);
    home.write("Regedit/LD010-0006.ini", "[system]\nusing=0\n");
    const CtlResult r = ctl({"--home", home.path(), "--port", "virtual", "set-time", "--to", "LD010-0006"});
    EXPECT_EQ(r.code, 0) << r.err.data();
    EXPECT_TRUE(r.out.contains("accepted"));
    const QJsonArray rows =
        QJsonDocument::fromJson(ctl({"--home", home.path(), "history", "list"}).out).array();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toObject()["ID"].toInt(), 0);  // a clock send
    EXPECT_EQ(rows[0].toObject()["Name"].toString(),
              QString::fromUtf8("RÉGLER L'HEURE"));  // as the menu reads
    EXPECT_EQ(rows[0].toObject()["Sn"].toArray()[0].toString(), "LD010-0006");
}

TEST(Cli, ProgramBuildNamesTheItemAndTheField) {
    TempHome home(true);
    const std::pair<QByteArray, const char*> cases[] = {
        {R"([{"name":138},{"name":139},{"name":141,"text":5}])", "item 3: text must be a string"},
        {R"([{"name":138,"caption":null}])", "item 1: caption must be a string"},
        {R"([{"name":139,"inspeed":300}])", "item 1: inspeed must be a whole number from 0 to 255"},
        {R"([{"name":139,"stoptime":2.5}])", "item 1: stoptime must be a whole number"},
        {R"([{"name":139,"time":"x"}])", "item 1: time must be"},
        {R"([{"name":"soon"}])", "item 1: \"name\" must be a kind code"},
        {"[{\"name\":141,\"text\":\"" + QByteArray(201, 'x') + "\"}]",
         "item 1: text is longer than 200 characters"},
    };
    for (const auto& [items, says] : cases) {
        home.write("in.json", "{\"items\":" + items + "}");
        const CtlResult r =
            ctl({"--home", home.path(), "program", "build", home.file("in.json"), "-o", home.file("p.db")});
        EXPECT_EQ(r.code, 1) << items.data();
        EXPECT_TRUE(r.err.contains(says)) << r.err.data();
        EXPECT_FALSE(QFile::exists(home.file("p.db")));
    }
    home.write("in.json", "{\"items\":[{\"name\":141,\"text\":\"" + QByteArray(200, 'i') + "\"}]}");
    EXPECT_EQ(
        ctl({"--home", home.path(), "program", "build", home.file("in.json"), "-o", home.file("p.db")}).code,
        0);
}

TEST(Cli, ShowRefusesWhatPreviewAndSendRefuse) {
    TempHome home(true);
    home.write("in.json", R"({"items":[{"name":138},{"name":139}]})");
    ASSERT_EQ(
        ctl({"--home", home.path(), "program", "build", home.file("in.json"), "-o", home.file("p.db")}).code,
        0);
    std::vector<lc::program_file::Record> records;
    QString error;
    ASSERT_TRUE(lc::program_file::readRecords(home.file("p.db"), &records, &error));
    records.front().index = "99";  // the first record names no slot
    std::reverse(records.begin(), records.end());
    ASSERT_TRUE(lc::program_file::writeRecords(home.file("bad.db"), records, &error));
    const CtlResult show = ctl({"--home", home.path(), "program", "show", home.file("bad.db")});
    const CtlResult preview =
        ctl({"--home", home.path(), "preview", home.file("bad.db"), "-o", home.file("x.gif")});
    EXPECT_EQ(show.code, 1);
    EXPECT_EQ(preview.code, 1);
    EXPECT_TRUE(show.err.contains("invalid position")) << show.err.data();
    EXPECT_EQ(show.err, preview.err);
}

TEST(Cli, DevicesHistoryAndHelpAsInTheWindow) {
    TempHome home(true);
    const QString h = home.path();
    EXPECT_EQ(ctl({"--home", h, "devices", "add", "LD010-0006"}).code, 0);
    EXPECT_EQ(ctl({"--home", h, "devices", "add", "LD010-0007"}).code, 0);
    EXPECT_EQ(ctl({"--home", h, "devices", "add", "LD010-0006"}).code, 1);  // already listed
    EXPECT_EQ(ctl({"--home", h, "devices", "add", "../../evil"}).code, 2);  // the dialog's check
    EXPECT_EQ(ctl({"--home", h, "devices", "remove", "LD010-0007"}).code, 0);
    EXPECT_EQ(ctl({"--home", h, "devices", "remove", "LD010-0007"}).code, 1);  // not listed
    const QJsonArray devices = QJsonDocument::fromJson(ctl({"--home", h, "devices", "list"}).out).array();
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices[0].toObject()["serial"].toString(), "LD010-0006");

    // A program send, shown and sent again from the history.
    home.write("in.json", R"({"items":[{"name":138},{"name":139}]})");
    ASSERT_EQ(ctl({"--home", h, "program", "build", home.file("in.json"), "-o", home.file("p.db")}).code, 0);
    ASSERT_EQ(ctl({"--home", h, "--port", "virtual", "send", "--to", "LD010-0006", home.file("p.db")}).code,
              0);
    QJsonArray rows = QJsonDocument::fromJson(ctl({"--home", h, "history", "list"}).out).array();
    ASSERT_EQ(rows.size(), 1);
    const QString id = QString::number(rows[0].toObject()["Bianhao"].toInteger());
    const QJsonObject shown = QJsonDocument::fromJson(ctl({"--home", h, "history", "show", id}).out).object();
    EXPECT_EQ(shown["ID"].toInt(), 4);
    EXPECT_EQ(shown["crosses"].toArray()[0].toObject()["serial"].toString(), "LD010-0006");
    EXPECT_TRUE(shown["program"].toString().endsWith("temp/" + id + ".db"));
    const CtlResult again = ctl({"--home", h, "--port", "virtual", "history", "resend", id});
    EXPECT_EQ(again.code, 0) << again.err.data();
    EXPECT_TRUE(again.out.contains("LD010-0006 item 2: accepted")) << again.out.data();
    rows = QJsonDocument::fromJson(ctl({"--home", h, "history", "list"}).out).array();
    EXPECT_EQ(rows.size(), 2);
    EXPECT_EQ(ctl({"--home", h, "history", "show", "999"}).code, 1);

    const CtlResult help = ctl({"help", "send"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains("send --to SERIAL"));
    EXPECT_EQ(ctl({"help", "nonsense"}).code, 2);
    EXPECT_TRUE(ctl({"--version"}).out.startsWith("ledcrossctl 5."));
}

namespace {

// The on-duty periods of a home: three rows far in the future.
void writeSpecialDays(TempHome& home) {
    lc::IniFile ini(home.file("davavazo.ini"));
    for (int i = 1; i <= 6; ++i)
        ini.writeString(u"time", QStringLiteral("SpecialTimeYear%1").arg(i),
                        QStringLiteral("0%1-01-2099").arg(i));
}

// Reads what the virtual cross itself stored, so a test can check what arrived and not what the
// sender reported. A missing file or an unknown serial gives an empty object; a field taken from
// it is then an empty string, and the caller's comparison fails without a crash.
QJsonObject crossState(const TempHome& home, const QString& serial) {
    QFile f(home.file("virtual-cross/state.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QJsonValue v : QJsonDocument::fromJson(f.readAll()).object()["crosses"].toArray())
        if (v.toObject()["serial"].toString() == serial)
            return v.toObject();
    return {};
}

qint64 newestSend(const TempHome& home) {
    const QJsonArray rows =
        QJsonDocument::fromJson(ctl({"--home", home.path(), "history", "list"}).out).array();
    return rows.isEmpty() ? -1 : rows[0].toObject()["Bianhao"].toInteger();
}

}  // namespace

TEST(Cli, AnOnDutySendKeepsItsCopyForTheCrossFamily) {
    TempHome home(true);
    home.write("Regedit/LD010-0006.ini", "[system]\nusing=0\n");
    writeSpecialDays(home);
    home.write("duty.json", R"({"items":[{"name":1},{"name":139}]})");
    ASSERT_EQ(ctl({"--home", home.path(), "program", "build", home.file("duty.json"), "-o", home.file("d.db"),
                   "--on-duty"})
                  .code,
              0);
    const CtlResult sent = ctl({"--home", home.path(), "--port", "virtual", "send", "--on-duty", "--to",
                                "LD010-0006", home.file("d.db")});
    ASSERT_EQ(sent.code, 0) << sent.err.data();
    const QString copy = home.file(QStringLiteral("temp/%1.db").arg(newestSend(home)));
    const QJsonArray items =
        QJsonDocument::fromJson(ctl({"program", "show", copy}).out).object()["items"].toArray();
    ASSERT_EQ(items.size(), 2);
    // An LD cross is of family 2: a preview of the copy plays what the cross got.
    for (const QJsonValue item : items)
        EXPECT_EQ(item.toObject()["GB_HDID"].toInt(), 2);
}

TEST(Cli, ResendingAProgramPutsItsRecordedSettingsBack) {
    TempHome home(true);
    home.write("Regedit/LD010-0006.ini", "[system]\nusing=0\n");
    home.write("in.json", R"({"items":[{"name":138}]})");
    ASSERT_EQ(
        ctl({"--home", home.path(), "program", "build", home.file("in.json"), "-o", home.file("p.db")}).code,
        0);
    ASSERT_EQ(
        ctl({"--home", home.path(), "--port", "virtual", "send", "--to", "LD010-0006", home.file("p.db")})
            .code,
        0);
    const QString id = QString::number(newestSend(home));
    // The hours change after the send; resending it brings the recorded ones back.
    ASSERT_EQ(ctl({"--home", home.path(), "settings", "set", "time", "starth1.1", "11"}).code, 0);
    const CtlResult again = ctl({"--home", home.path(), "--port", "virtual", "history", "resend", id});
    ASSERT_EQ(again.code, 0) << again.err.data();
    EXPECT_EQ(ctl({"--home", home.path(), "settings", "get", "time", "starth1.1"}).out.trimmed(), "09");
    // The next hours send carries them.
    ASSERT_EQ(ctl({"--home", home.path(), "--port", "virtual", "hours", "--to", "LD010-0006"}).code, 0);
    EXPECT_TRUE(crossState(home, "LD010-0006")["weeklyHours"].toString().startsWith("0900"));
}

TEST(Cli, ScheduleFieldsGoOutAsTwoDigitsOrAreRefusedByName) {
    // A one-character value is padded; anything else names its field, and nothing goes out.
    const struct {
        const char* key;
        const char* value;
        bool onDuty;
        const char* refusal;  // nullptr: sent
    } cases[] = {
        {"SpecialTime1", "7", true, nullptr},
        {"starth1.1", "7", false, nullptr},
        {"SpecialTime3", "ab", true, "SpecialTime3"},
        {"starth1.1", "123", false, "starth1.1"},
        {"endm3.2", "", false, "endm3.2"},
    };
    for (const auto& c : cases) {
        TempHome home(true);
        home.write("Regedit/LD010-0006.ini", "[system]\nusing=0\n");
        writeSpecialDays(home);
        lc::IniFile(home.file("davavazo.ini"))
            .writeString(u"time", QString::fromLatin1(c.key), QString::fromLatin1(c.value));
        home.write("in.json", R"({"items":[{"name":139}]})");
        QStringList build{"--home", home.path(),      "program", "build", home.file("in.json"),
                          "-o",     home.file("p.db")};
        QStringList send{"--home", home.path(), "--port", "virtual", "send", "--to", "LD010-0006"};
        if (c.onDuty) {
            build << "--on-duty";
            send << "--on-duty";
        }
        const CtlResult built = ctl(build);
        if (c.refusal) {
            // Neither a program file nor a send carries the field.
            EXPECT_EQ(built.code, 1) << c.key;
            EXPECT_TRUE(built.err.contains(c.refusal)) << built.err.data();
            const CtlResult hours =
                ctl({"--home", home.path(), "--port", "virtual", "hours", "--to", "LD010-0006"});
            if (!c.onDuty) {
                EXPECT_EQ(hours.code, 1) << c.key;
                EXPECT_TRUE(hours.err.contains(c.refusal)) << hours.err.data();
                EXPECT_FALSE(QFile::exists(home.file("virtual-cross/state.json"))) << c.key;
            }
            continue;
        }
        ASSERT_EQ(built.code, 0) << built.err.data();
        const CtlResult sent = ctl(send << home.file("p.db"));
        ASSERT_EQ(sent.code, 0) << c.key << sent.err.data();
        const QJsonObject cross = crossState(home, "LD010-0006");
        if (c.onDuty) {
            EXPECT_EQ(cross["specialDays"].toString().left(12), "209901010700") << c.key;
        } else {
            EXPECT_TRUE(cross["weeklyHours"].toString().startsWith("0700")) << c.key;
        }
        const QJsonObject shown =
            QJsonDocument::fromJson(
                ctl({"--home", home.path(), "history", "show", QString::number(newestSend(home))}).out)
                .object();
        EXPECT_EQ(shown[c.onDuty ? "special" : "weekly"].toString().size(), c.onDuty ? 87 : 128) << c.key;
    }
}

TEST(Cli, ProgramBuildStoresTextItemsAsTheEditorDoes) {
    TempHome home(true);
    const QString wide = QString("Pharmacie de garde ").repeated(10).trimmed();
    home.write("in.json", QStringLiteral(R"({"items":[{"name":141,"text":"   "},{"name":138},
                          {"name":141,"text":"%1"}]})")
                              .arg(wide)
                              .toUtf8());
    ASSERT_EQ(
        ctl({"--home", home.path(), "program", "build", home.file("in.json"), "-o", home.file("p.db")}).code,
        0);
    const QJsonArray items =
        QJsonDocument::fromJson(ctl({"program", "show", home.file("p.db")}).out).object()["items"].toArray();
    ASSERT_EQ(items.size(), 3);
    // A text of spaces is kept as the editor keeps it.
    EXPECT_EQ(items[0].toObject()["text"].toString(), "NULL");
    // A text too wide for the crosses keeps what its pictures show.
    const QString kept = items[2].toObject()["text"].toString();
    EXPECT_LT(kept.size(), wide.size());
    EXPECT_TRUE(wide.startsWith(kept));
    EXPECT_GT(kept.size(), 10);
    // Text items are numbered one after the other; each keeps the program's count.
    EXPECT_EQ(items[0].toObject()["outmode"].toInt(), 1);
    EXPECT_EQ(items[2].toObject()["outmode"].toInt(), 1);
    EXPECT_NE(items[0].toObject()["dirtext"].toString(), items[2].toObject()["dirtext"].toString());
}

TEST(Cli, TwoProgramsWritingTheSettingsAtOnceKeepEveryKey) {
    TempHome home(true);
    // Two writers, 40 keys each, at the same time.
    std::vector<std::thread> writers;
    std::vector<QByteArray> failures(2);
    for (int w = 0; w < 2; ++w)
        writers.emplace_back([&, w] {
            const QString who = QLatin1String(w == 0 ? "a" : "b");
            for (int i = 1; i <= 40; ++i)
                if (const CtlResult r = ctl({"--home", home.path(), "settings", "set", "race",
                                             who + QString::number(i), QString::number(i)});
                    r.code != 0)
                    failures[size_t(w)] += r.err;
        });
    for (std::thread& t : writers)
        t.join();
    EXPECT_EQ(failures, std::vector<QByteArray>(2)) << failures[0].data() << failures[1].data();
    const lc::IniFile ini(home.file("davavazo.ini"));
    QStringList lost;
    for (const char* who : {"a", "b"})
        for (int i = 1; i <= 40; ++i)
            if (const QString key = QStringLiteral("%1%2").arg(QLatin1String(who)).arg(i);
                ini.readInteger(u"race", key, 0) != i)
                lost << key;
    EXPECT_EQ(lost, QStringList());
    // The lock files go with their writers.
    EXPECT_FALSE(QFile::exists(home.file("davavazo.ini.lock")));
}

// Each version read is kept for the cross's status; a history that cannot
// take it is said, and the versions read are reported all the same.
TEST(Cli, TheVersionsReadAreKeptInTheHistory) {
    TempHome home(true);
    for (const char* serial : {"LD010-0006", "LD010-0007"})
        ASSERT_EQ(ctl({"--home", home.path(), "devices", "add", serial}).code, 0);
    const CtlResult r =
        ctl({"--home", home.path(), "--port", "virtual", "version", "--to", "LD010-0006,LD010-0007"});
    ASSERT_EQ(r.code, 0) << r.err.data();
    EXPECT_EQ(r.out.count("version 5.0.53"), 2) << r.out.data();
    const QJsonArray crosses =
        QJsonDocument::fromJson(ctl({"--home", home.path(), "devices", "status"}).out).array();
    ASSERT_EQ(crosses.size(), 2);
    for (const QJsonValue& c : crosses)
        EXPECT_TRUE(c.toObject()["version"].toObject()["version"].toString().startsWith("5.0.53"))
            << QJsonDocument(c.toObject()).toJson().data();
}

// What a command records, it records before anything goes out: on a home
// whose history cannot be written, nothing reaches the crosses, the
// command says why and ends with code 2.
TEST(Cli, NothingGoesOutThatTheHistoryCannotRecord) {
    for (const char* unwritable : {"a folder in its place", "no room for its journal"}) {
        SCOPED_TRACE(unwritable);
        TempHome home(true);
        ASSERT_EQ(ctl({"--home", home.path(), "devices", "add", "LD010-0006"}).code, 0);
        home.write("in.json", R"({"items":[{"name":138}]})");
        ASSERT_EQ(
            ctl({"--home", home.path(), "program", "build", home.file("in.json"), "-o", home.file("p.db")})
                .code,
            0);
        if (QString(unwritable).startsWith("a folder")) {
            QDir().mkpath(home.file("history.db"));
        } else {
            // The file reads, but no write can begin: a folder stands where
            // its journal would go (as a read-only file would refuse, even
            // to root).
            ASSERT_EQ(
                ctl({"--home", home.path(), "--port", "virtual", "set-time", "--to", "LD010-0006"}).code, 0);
            ASSERT_TRUE(QDir(home.file("virtual-cross")).removeRecursively());
            QDir().mkpath(home.file("history.db-journal"));
        }
        const QStringList commands[] = {{"set-time", "--to", "LD010-0006"},
                                        {"brightness", "--to", "LD010-0006", "strong"},
                                        {"hours", "--to", "LD010-0006"},
                                        {"send", "--to", "LD010-0006", home.file("p.db")},
                                        {"version", "--to", "LD010-0006"}};
        for (const QStringList& command : commands) {
            SCOPED_TRACE(command.join(' ').toStdString());
            const CtlResult r = ctl(QStringList{"--home", home.path(), "--port", "virtual"} + command);
            EXPECT_EQ(r.code, 1) << r.out.data();
            EXPECT_TRUE(r.out.isEmpty()) << r.out.data();
            EXPECT_TRUE(r.err.contains("nothing was sent")) << r.err.data();
            // The virtual cross was never reached: it wrote nothing.
            EXPECT_FALSE(QFile::exists(home.file("virtual-cross/state.json")));
        }
    }
}

TEST(Cli, ADamagedHistoryIsSaidWithCode2) {
    TempHome home(true);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "damaged");
        db.setDatabaseName(home.file("history.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(
            q.exec("CREATE TABLE List (Bianhao INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, Datatime TEXT, "
                   "Name TEXT)"));
        ASSERT_TRUE(
            q.exec("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 400) "
                   "INSERT INTO List (ID, Datatime, Name) SELECT 4, '2026-12-13 10:00:00', "
                   "printf('Program %0100d', x) FROM c"));
        db.close();
    }
    QSqlDatabase::removeDatabase("damaged");
    // The first page of the table overwritten: the schema still reads.
    QByteArray damaged = home.read("history.db");
    damaged.replace(4096 + 8, 392, QByteArray(392, char(0xFF)));
    home.write("history.db", damaged);
    for (const QStringList& command : {QStringList{"history", "list"}, QStringList{"history", "show", "1"},
                                       QStringList{"devices", "status"}}) {
        const CtlResult r = ctl(QStringList{"--home", home.path()} + command);
        EXPECT_EQ(r.code, 1) << command.join(' ').toStdString() << ": " << r.out.data();
        EXPECT_TRUE(r.err.contains("history")) << r.err.data();
    }
}

// A program file made executable stays so from the folder given to package
// make to the unpacked package the updater installs from; no entry ever
// unpacks set-user or set-group.
TEST(Cli, PackagesKeepTheExecutableBitAndNothingElse) {
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "Windows files have no mode bits: a program is one by its name (.exe)";
#endif
    TempHome home;
    home.write("app/ledcross", "a program");
    home.write("app/share/notes.txt", "notes");
    QFile::setPermissions(home.file("app/ledcross"), QFile::permissions(home.file("app/ledcross")) |
                                                         QFileDevice::ExeOwner | QFileDevice::ExeUser);
    const CtlResult made =
        ctl({"package", "make", "-o", home.file("p.cross"), "--app", home.file("app"), "--will-update"});
    ASSERT_EQ(made.code, 0) << made.err.data();
    // What the archive records, as any zip tool reads it.
    std::map<QString, zip_uint32_t> modes;
    {
        int e = 0;
        zip_t* z = zip_open(QFile::encodeName(home.file("p.cross")).constData(), ZIP_RDONLY, &e);
        ASSERT_NE(z, nullptr);
        for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
            zip_uint8_t system = 0;
            zip_uint32_t attributes = 0;
            zip_file_get_external_attributes(z, zip_uint64_t(i), 0, &system, &attributes);
            EXPECT_EQ(system, ZIP_OPSYS_UNIX);
            modes[QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0))] = attributes >> 16;
        }
        zip_discard(z);
    }
    EXPECT_EQ(modes["app/ledcross"], 0100755u);
    EXPECT_EQ(modes["app/share/notes.txt"], 0100644u);

    // An entry that asks for set-user and set-group beside them.
    {
        int e = 0;
        zip_t* z = zip_open(QFile::encodeName(home.file("p.cross")).constData(), 0, &e);
        ASSERT_NE(z, nullptr);
        zip_source_t* src = zip_source_buffer(z, "suid", 4, 0);
        const zip_int64_t i = zip_file_add(z, "app/setuid-tool", src, 0);
        ASSERT_GE(i, 0);
        zip_file_set_external_attributes(z, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, 0106755u << 16);
        ASSERT_EQ(zip_close(z), 0);
    }
    QString folder, error;
    lc::upgrade::UnpackOptions unsignedAccepted;
    unsignedAccepted.allowUnsignedProgram = true;
    ASSERT_TRUE(lc::upgrade::unpackPackage(home.file("p.cross"), home.file("UpGrade"), &folder, &error,
                                           unsignedAccepted))
        << error.toStdString();
    auto mode = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? unsigned(st.st_mode) & 07777u : 0u;
    };
    EXPECT_TRUE(mode(folder + "/app/ledcross") & 0100u);
    EXPECT_FALSE(mode(folder + "/app/share/notes.txt") & 0111u);
    EXPECT_TRUE(mode(folder + "/app/setuid-tool") & 0100u);
    EXPECT_EQ(mode(folder + "/app/setuid-tool") & 06000u, 0u);
    // Then the package's program files go to the updater, unless a package
    // manager installed the program.
    const lc::upgrade::PackageContents contents = lc::upgrade::readPackage(folder);
    EXPECT_EQ(lc::upgrade::programUpdateFor(contents, home.file("bin")), lc::upgrade::ProgramUpdate::Updater);
    home.write("lib/ledcross/package-managed", "");
    EXPECT_EQ(lc::upgrade::programUpdateFor(contents, home.file("bin")),
              lc::upgrade::ProgramUpdate::SystemPackageManager);
}

// From the command line: a key pair made once, packages signed with it,
// check saying who signed them, and upgrade refusing program files no
// trusted key signed unless --allow-unsigned says the operator knows.
TEST(Cli, PackagesAreSignedAndProgramFilesNeedATrustedKey) {
    TempHome home;
    const QString h = home.file("h");
    home.write("fw.bin", "firmware");
    home.write("app/ledcross", "a program");
    ASSERT_EQ(ctl({"--home", h, "devices", "add", "LD010-0006"}).code, 0);
    const CtlResult keys = ctl({"package", "keygen", "-o", home.file("release")});
    ASSERT_EQ(keys.code, 0) << keys.err.data();
    const QByteArray id = keys.out.mid(4, 16);  // "key KEYID: ..."
    EXPECT_TRUE(home.read("release.pub").contains("id " + id));
    EXPECT_EQ(ctl({"package", "keygen", "-o", home.file("release")}).code, 1);  // never replaced

    const QStringList make{"package",      "make",
                           "-o",           home.file("s.cross"),
                           "--firmware",   "LD0=" + home.file("fw.bin"),
                           "--app",        home.file("app"),
                           "--will-update"};
    ASSERT_EQ(ctl(make + QStringList{"--sign", home.file("release.secret")}).code, 0);
    auto check = [&](const QString& package) {
        const CtlResult r = ctl({"--home", h, "package", "check", package});
        EXPECT_EQ(r.code, 0) << r.err.data();
        return std::make_pair(QJsonDocument::fromJson(r.out).object().value("signature").toObject(), r.err);
    };
    auto [unknown, unknownSaid] = check(home.file("s.cross"));
    EXPECT_EQ(unknown.value("state").toString(), "unknown key");
    EXPECT_EQ(unknown.value("keyId").toString(), QString::fromLatin1(id));
    EXPECT_FALSE(unknown.value("programFilesAccepted").toBool());
    EXPECT_TRUE(unknownSaid.contains("signed by " + id + " (unknown key)")) << unknownSaid.data();
    home.write("h/keys/release.pub", home.read("release.pub"));
    auto [trusted, trustedSaid] = check(home.file("s.cross"));
    EXPECT_EQ(trusted.value("words").toString(), "signed by " + QString::fromLatin1(id) + " (trusted)");
    EXPECT_TRUE(trusted.value("programFilesAccepted").toBool());

    // Unsigned program files: refused, nothing unpacked, unless accepted.
    ASSERT_EQ(ctl(make).code, 0);
    EXPECT_EQ(check(home.file("s.cross")).first.value("state").toString(), "unsigned");
    const QStringList upgrade{"--home",  h,      "--port",     "virtual",
                              "upgrade", "--to", "LD010-0006", home.file("s.cross")};
    const CtlResult refused = ctl(upgrade);
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains("is unsigned; no trusted key signed it (--allow-unsigned"))
        << refused.err.data();
    EXPECT_FALSE(QFile::exists(home.file("h/UpGrade/s")));
    const CtlResult accepted = ctl(upgrade + QStringList{"--allow-unsigned"});
    EXPECT_EQ(accepted.code, 0) << accepted.err.data();
    EXPECT_TRUE(accepted.err.contains("note: " + home.file("s.cross").toUtf8() + ": unsigned"))
        << accepted.err.data();
    EXPECT_TRUE(QFile::exists(home.file("h/UpGrade/s/app/ledcross")));

    // A signed package whose program file was swapped in the archive.
    ASSERT_EQ(ctl(make + QStringList{"--sign", home.file("release.secret")}).code, 0);
    {
        int e = 0;
        zip_t* z = zip_open(QFile::encodeName(home.file("s.cross")).constData(), 0, &e);
        ASSERT_NE(z, nullptr);
        zip_source_t* src = zip_source_buffer(z, "planted", 7, 0);
        ASSERT_GE(zip_file_add(z, "app/ledcross", src, ZIP_FL_OVERWRITE), 0);
        ASSERT_EQ(zip_close(z), 0);
    }
    const CtlResult broken = ctl(upgrade + QStringList{"--allow-unsigned"});
    EXPECT_EQ(broken.code, 1);
    EXPECT_TRUE(broken.err.contains("entry \"app/ledcross\" changed after signing")) << broken.err.data();
    EXPECT_EQ(ctl({"package", "check", home.file("s.cross")}).code, 1);
}

// Ctrl+C or SIGTERM during a send: it ends there (the wait under way is cut
// short, not waited out), the history keeps it as stopped with every step
// not done cancelled, and the exit code says which signal (130, 143).
// On Windows the console's Ctrl+C and Ctrl+Break (as closing the console)
// are those signals.
TEST(Cli, ASignalStopsASendAndTheHistorySaysSo) {
    const struct {
        int signal;
        int code;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        TempHome home(true);
        home.write("in.json", R"({"items":[{"name":138}]})");
        ASSERT_EQ(
            ctl({"--home", home.path(), "program", "build", home.file("in.json"), "-o", home.file("p.db")})
                .code,
            0);
        // LD010-0099 is not on the line: the first step waits for an answer.
        QProcess p;
#ifdef Q_OS_WIN
        // A console to share (the test may run without one), and a group of
        // its own, so that the console's event reaches it alone.
        AllocConsole();
        p.setCreateProcessArgumentsModifier(
            [](QProcess::CreateProcessArguments* a) { a->flags |= CREATE_NEW_PROCESS_GROUP; });
#endif
        p.start(LEDCROSS_CTL_BINARY, {"--home", home.path(), "--port", "virtual", "send", "--to",
                                      "LD010-0099", home.file("p.db")});
        ASSERT_TRUE(p.waitForStarted(10000));
        // Until the send is recorded (the record is written before the first byte).
        for (int i = 0; i < 200 && !QFile::exists(home.file("temp/1.db")); ++i)
            QThread::msleep(20);
        ASSERT_TRUE(QFile::exists(home.file("temp/1.db")));
        QElapsedTimer stopping;
        stopping.start();
#ifdef Q_OS_WIN
        if (!GenerateConsoleCtrlEvent(c.signal == SIGINT ? CTRL_C_EVENT : CTRL_BREAK_EVENT,
                                      DWORD(p.processId()))) {
            p.kill();
            p.waitForFinished();
            GTEST_SKIP()
                << "this system delivers no console event to the program (Wine without a console), error "
                << GetLastError();
        }
#else
        ::kill(pid_t(p.processId()), c.signal);
#endif
        ASSERT_TRUE(p.waitForFinished(10000));
        std::cout << "signal " << c.signal << " to exit: " << stopping.elapsed() << " ms\n";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.code);
        const QByteArray err = p.readAllStandardError();
        EXPECT_TRUE(err.contains(c.signal == SIGINT ? "stopped by SIGINT" : "stopped by SIGTERM"))
            << err.data();
        const QJsonObject shown =
            QJsonDocument::fromJson(ctl({"--home", home.path(), "history", "show", "1"}).out).object();
        const QJsonArray steps = shown["steps"].toArray();
        ASSERT_FALSE(steps.isEmpty()) << QJsonDocument(shown).toJson().data();
        for (const QJsonValue& s : steps)
            EXPECT_EQ(s.toObject()["result"].toString(), "cancelled")
                << s.toObject()["step"].toString().toStdString();
        const QJsonArray listed =
            QJsonDocument::fromJson(ctl({"--home", home.path(), "history", "list"}).out).array();
        ASSERT_EQ(listed.size(), 1);
        EXPECT_EQ(listed[0].toObject()["outcome"].toObject()["result"].toString(), "stopped");
        ASSERT_EQ(ctl({"--home", home.path(), "devices", "add", "LD010-0099"}).code, 0);
        const QJsonArray status =
            QJsonDocument::fromJson(ctl({"--home", home.path(), "devices", "status"}).out).array();
        ASSERT_EQ(status.size(), 1);
        EXPECT_EQ(status[0].toObject()["lastSend"].toObject()["result"].toString(), "stopped");
    }
}

#ifdef Q_OS_UNIX
// A send whose program is killed mid-send (no handler runs): the history
// lists it as its step rows say, cut off, not accepted nor unknown.
TEST(Cli, AKilledSendIsListedAsItsStepRowsSay) {
    TempHome home(true);
    home.write("in.json", R"({"items":[{"name":138}]})");
    ASSERT_EQ(
        ctl({"--home", home.path(), "program", "build", home.file("in.json"), "-o", home.file("p.db")}).code,
        0);
    QProcess p;
    // LD010-0099 is not on the line: the first step waits for an answer.
    p.start(LEDCROSS_CTL_BINARY,
            {"--home", home.path(), "--port", "virtual", "send", "--to", "LD010-0099", home.file("p.db")});
    ASSERT_TRUE(p.waitForStarted(10000));
    for (int i = 0; i < 200 && !QFile::exists(home.file("temp/1.db")); ++i)
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists(home.file("temp/1.db")));
    QThread::msleep(100);
    ::kill(pid_t(p.processId()), SIGKILL);
    ASSERT_TRUE(p.waitForFinished(10000));
    const QString rowsSay = lc::test::expectedListing(home.file("history.db"), 1);
    EXPECT_EQ(rowsSay, "LD010-0099 master 0 unfinished => unfinished");
    const QJsonArray listed =
        QJsonDocument::fromJson(ctl({"--home", home.path(), "history", "list"}).out).array();
    ASSERT_EQ(listed.size(), 1);
    const QJsonObject outcome = listed[0].toObject()["outcome"].toObject();
    EXPECT_EQ(outcome["result"].toString(), "unfinished");
    const QJsonArray crosses = outcome["crosses"].toArray();
    ASSERT_EQ(crosses.size(), 1);
    EXPECT_EQ(crosses[0].toObject()["serial"].toString(), "LD010-0099");
    EXPECT_EQ(crosses[0].toObject()["step"].toString(), "master");
    EXPECT_EQ(crosses[0].toObject()["result"].toString(), "unfinished");
}
#endif

// A port that cannot be opened is said once, as what it is, with what to
// do: no line per step, exit 2, no send in the history (nothing went out),
// and the program's text pictures are not put into the home either.
TEST(Cli, APortThatCannotBeOpenedIsSaidOnceAndNothingIsRecorded) {
    TempHome home(true);
    home.write("in.json", R"({"items":[{"name":138},{"name":141,"text":"OUVERT"}]})");
    ASSERT_EQ(
        ctl({"--home", home.path(), "program", "build", home.file("in.json"), "-o", home.file("p.db")}).code,
        0);
    home.write("not-a-port", "a plain file");
    const struct {
        QString port;
        const char* says;
    } cases[] = {
        {"/dev/ledcross-missing", "The port /dev/ledcross-missing does not exist"},
        {home.file("not-a-port"), "is not a serial port"},
    };
    for (const auto& c : cases) {
        for (const QStringList& command : {QStringList{"send", "--to", "LD010-0006", home.file("p.db")},
                                           QStringList{"set-time", "--to", "LD010-0006", "--json"},
                                           QStringList{"version", "--to", "LD010-0006"}}) {
            SCOPED_TRACE(c.port.toStdString() + " " + command.join(' ').toStdString());
            const CtlResult r = ctl(QStringList{"--home", home.path(), "--port", c.port} + command);
            EXPECT_EQ(r.code, 1);
            EXPECT_TRUE(r.out.isEmpty()) << r.out.data();
            EXPECT_EQ(r.err.count('\n'), 1) << r.err.data();
            EXPECT_TRUE(r.err.contains(c.says)) << r.err.data();
            EXPECT_TRUE(r.err.contains("--port")) << r.err.data();
        }
    }
    EXPECT_TRUE(
        QJsonDocument::fromJson(ctl({"--home", home.path(), "history", "list"}).out).array().isEmpty());
    EXPECT_EQ(QDir(home.path()).entryList({"*.bmp"}, QDir::Files), QStringList{});
}

// The command line as other tools have it: --json wherever data or results
// are printed, an unknown option named, a missing setting a failure (as git
// config has it), whole paths in errors, the serial ports listed, and no
// port taken silently.
TEST(Cli, ConventionsOfCommandLineTools) {
    TempHome home(true);
    const QString h = home.path();
    ASSERT_EQ(ctl({"--home", h, "devices", "add", "LD010-0006"}).code, 0);
    home.write("in.json", R"({"items":[{"name":138}]})");
    ASSERT_EQ(ctl({"--home", h, "program", "build", home.file("in.json"), "-o", home.file("p.db")}).code, 0);
    home.write("fw.bin", QByteArray("LD0\0\x16\x01\x01\x05", 8) + QByteArray(4088, '\0'));
    // --json, before or after the command: what is printed parses as JSON.
    const QStringList jsonCommands[] = {
        {"--json", "ports"},
        {"devices", "list", "--json"},
        {"devices", "add", "LD010-0007", "--json"},
        {"--json", "devices", "remove", "LD010-0007"},
        {"--json", "preview", home.file("p.db"), "--seconds", "1", "-o", home.file("p.gif")},
        {"--json", "package", "keygen", "-o", home.file("k")},
        {"package", "make", "-o", home.file("k.cross"), "--firmware", "LD0=" + home.file("fw.bin"), "--sign",
         home.file("k.secret"), "--json"},
        {"--json", "settings", "get", "Language", "Language"},
        {"--port", "virtual", "--json", "version", "--to", "LD010-0006"},
        {"--port", "virtual", "outline", "--to", "LD010-0006", "1", "--json"},
        {"--port", "virtual", "set-time", "--to", "LD010-0006", "--json"},
        {"history", "list", "--json"},
    };
    for (const QStringList& command : jsonCommands) {
        SCOPED_TRACE(command.join(' ').toStdString());
        const CtlResult r = ctl(QStringList{"--home", h} + command);
        EXPECT_EQ(r.code, 0) << r.err.data();
        QJsonParseError e;
        QJsonDocument::fromJson(r.out, &e);
        EXPECT_EQ(e.error, QJsonParseError::NoError) << r.out.data();
    }
    const QJsonObject got =
        QJsonDocument::fromJson(ctl({"--home", h, "--json", "settings", "get", "Language", "Language"}).out)
            .object();
    EXPECT_EQ(got["value"].toString(), "FRANCAIS");
    // Every port is listed with the virtual one, in words and in JSON.
    EXPECT_TRUE(ctl({"--home", h, "ports"}).out.contains("virtual"));
    const QJsonArray ports = QJsonDocument::fromJson(ctl({"--home", h, "--json", "ports"}).out).array();
    ASSERT_FALSE(ports.isEmpty());
    EXPECT_EQ(ports.last().toObject()["port"].toString(), "virtual");
    // An option a command does not take is named.
    const CtlResult frob = ctl({"--home", h, "devices", "list", "--frob"});
    EXPECT_EQ(frob.code, 2);
    EXPECT_TRUE(frob.err.contains("--frob")) << frob.err.data();
    // A setting that is not there: exit 1 and nothing printed; a default is printed.
    const CtlResult missing = ctl({"--home", h, "settings", "get", "system", "NoSuchKey"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.out.isEmpty());
    EXPECT_EQ(ctl({"--home", h, "settings", "get", "system", "NoSuchKey", "7"}).out, "7\n");
    // Errors name the whole path.
    const CtlResult absent = ctl({"--home", h, "program", "show", "/nonexistent/folder/x.db"});
    EXPECT_EQ(absent.code, 1);
    EXPECT_TRUE(absent.err.contains(QDir::toNativeSeparators("/nonexistent/folder/x.db").toUtf8()))
        << absent.err.data();
#ifdef Q_OS_UNIX  // (Windows takes COM<commport>, COM1 by default, as the system always did)
    // No port named and no transmitter: said, with what to do; no /dev/ttyS0 taken silently.
    const CtlResult unchosen = ctl({"--home", h, "set-time", "--to", "LD010-0006"});
    EXPECT_EQ(unchosen.code, 1);
    EXPECT_TRUE(unchosen.err.contains("No port is chosen")) << unchosen.err.data();
    EXPECT_FALSE(unchosen.err.contains("ttyS0")) << unchosen.err.data();
#endif
}

namespace {

// A rota with a night turn (19:02 to 09:00 the next morning) starting on
// each of these days.
QByteArray nightTurns(const QList<QDate>& days) {
    QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//rota//EN\r\n";
    for (const QDate& d : days)
        ics += "BEGIN:VEVENT\r\nUID:" + d.toString("yyyyMMdd").toLatin1() +
               "\r\nDTSTAMP:20261201T000000Z\r\nDTSTART:" + d.toString("yyyyMMdd").toLatin1() +
               "T190200\r\nDTEND:" + d.addDays(1).toString("yyyyMMdd").toLatin1() +
               "T090000\r\nEND:VEVENT\r\n";
    return ics + "END:VCALENDAR\r\n";
}

// The 0xDD payload those turns give, written out: per row start and end as
// yyyyMMddHHmm (the start rounded down onto the cross's five minutes); an
// unused row repeats the last end.
QString nightPayload(const QList<QDate>& days) {
    // A row is 24 characters and the payload 72, so it has room for three. 10 December 2026 gives
    // 202612101900 and 202612110900. Two days fill 48 characters, and the last end written twice
    // fills the rest. The list needs one to three days: with none, last is empty and the filling
    // loop would not end.
    QString p, last;
    for (const QDate& d : days) {
        last = d.addDays(1).toString("yyyyMMdd") + "0900";
        p += d.toString("yyyyMMdd") + "1900" + last;
    }
    while (p.size() < 72)
        p += last + last;
    return p;
}

int onDutySends(const TempHome& home) {
    int n = 0;
    for (const QJsonValue v :
         QJsonDocument::fromJson(ctl({"--home", home.path(), "history", "list"}).out).array())
        n += v.toObject()["ID"].toInt() == 5;
    return n;
}

}  // namespace

TEST(Cli, RotaSyncSendsTheNextPeriodsOnceAndOnlyToTheCrossesThatLackThem) {
    TempHome home(true);
    for (const char* serial : {"LD010-0006", "LD010-0007"})
        home.write(QStringLiteral("Regedit/%1.ini").arg(serial), "[system]\nusing=0\n");
    home.write("duty.json", R"({"items":[{"name":141,"text":"De garde"}]})");
    ASSERT_EQ(ctl({"--home", home.path(), "program", "build", home.file("duty.json"), "-o",
                   home.file("duty.db"), "--on-duty"})
                  .code,
              0);
    const QDate first = QDate::currentDate().addDays(2);
    home.write("rota.ics", nightTurns({first, first.addDays(7)}));
    const auto sync = [&](const char* to) {
        return ctl({"--home", home.path(), "--port", "virtual", "rota", "sync", home.file("rota.ics"), "--to",
                    to, "--program", home.file("duty.db")});
    };

    const CtlResult once = sync("LD010-0006");
    ASSERT_EQ(once.code, 0) << once.err.data();
    EXPECT_TRUE(once.out.contains("LD010-0006 on-duty days: accepted")) << once.out.data();
    EXPECT_TRUE(once.out.contains("rounded down to 19:00")) << once.out.data();
    EXPECT_EQ(crossState(home, "LD010-0006")["specialDays"].toString(),
              nightPayload({first, first.addDays(7)}));
    // The dialog's settings hold them too.
    EXPECT_EQ(ctl({"--home", home.path(), "settings", "get", "time", "SpecialTimeYear1"}).out.trimmed(),
              first.toString("dd-MM-yyyy").toLatin1());
    EXPECT_EQ(onDutySends(home), 1);

    // Again: nothing goes out, and it says so.
    const CtlResult twice = sync("LD010-0006");
    EXPECT_EQ(twice.code, 0) << twice.err.data();
    EXPECT_TRUE(twice.out.contains("every cross holds the rota's next periods; nothing was sent"))
        << twice.out.data();
    EXPECT_EQ(onDutySends(home), 1);

    // A cross that lacks them gets them; the one that holds them nothing.
    const CtlResult added = sync("LD010-0006,LD010-0007");
    EXPECT_EQ(added.code, 0) << added.err.data();
    EXPECT_TRUE(added.out.contains("LD010-0007 on-duty days: accepted")) << added.out.data();
    EXPECT_FALSE(added.out.contains("LD010-0006 on-duty days")) << added.out.data();
    EXPECT_TRUE(added.out.contains("LD010-0006 holds these periods already")) << added.out.data();
    EXPECT_EQ(onDutySends(home), 2);

    // A new turn in the rota goes to both, from the settings' [rota] this time.
    const QList<QDate> three{first, first.addDays(3), first.addDays(7)};
    home.write("rota.ics", nightTurns(three));
    for (const auto& [key, value] : {std::pair{"calendar", QString("rota.ics")},
                                     {"crosses", QString("LD010-0006,LD010-0007")},
                                     {"program", home.file("duty.db")}})
        ASSERT_EQ(ctl({"--home", home.path(), "settings", "set", "rota", key, value}).code, 0);
    const CtlResult changed = ctl({"--home", home.path(), "--port", "virtual", "--json", "rota", "sync"});
    ASSERT_EQ(changed.code, 0) << changed.err.data();
    const QJsonObject doc = QJsonDocument::fromJson(changed.out).object();
    EXPECT_EQ(doc["sentTo"].toArray().size(), 2);
    EXPECT_TRUE(doc["send"].toObject()["ok"].toBool());
    for (const char* serial : {"LD010-0006", "LD010-0007"})
        EXPECT_EQ(crossState(home, serial)["specialDays"].toString(), nightPayload(three)) << serial;
    EXPECT_EQ(onDutySends(home), 3);

    // A calendar that does not read sends nothing and names its line.
    home.write("rota.ics", nightTurns({first}).replace("DTEND:", "DTEND:x"));
    const CtlResult bad = ctl({"--home", home.path(), "--port", "virtual", "rota", "sync"});
    EXPECT_EQ(bad.code, 1);
    EXPECT_TRUE(bad.err.contains("line 8 does not read")) << bad.err.data();
    EXPECT_EQ(onDutySends(home), 3);
}

// What is wrong with the command line exits 2 and says that command's usage
// (not every command's); an operation that fails exits 1 and says why alone.
TEST(Cli, UsageErrorsExit2WithTheCommandsUsageAndFailuresExit1) {
    TempHome home(true);
    const QString h = home.path();
    const struct {
        QStringList args;
        int code;
        const char* says;
    } cases[] = {
        {{"frob"}, 2, "ledcrossctl help lists the commands"},
        {{"help", "nonsense"}, 2, "unknown command \"nonsense\""},
        {{"send", home.file("p.db")},
         2,
         "ledcrossctl [--home DIR] [--port NAME] [--json] send …\n  send --to"},
        {{"devices", "add"}, 2, "devices list | devices add SERIAL"},
        {{"devices", "add", "../x"}, 2, "is not a cross serial number"},
        {{"render", "--style", "LD0", "--size", "10", "-o", home.file("b.bmp"), "x"},
         2,
         "Usage: ledcrossctl"},
        {{"history", "show", "one"}, 2, "history list | history show ID"},
        {{"devices", "remove", "LD010-0009"}, 1, "LD010-0009 is not listed"},
        {{"history", "show", "7"}, 1, "the history holds no send 7"},
        {{"program", "show", home.file("none.db")}, 1, "none.db"},
        {{"package", "keygen", "-o", home.file("none/k")}, 1, "does not exist"},
        {{"--port", home.file("none"), "set-time", "--to", "LD010-0006"}, 1, "does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CtlResult r = ctl(QStringList{"--home", h} + c.args);
        EXPECT_EQ(r.code, c.code) << r.err.data();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.data();
        EXPECT_FALSE(r.err.contains("Commands:")) << r.err.data();  // never the whole usage
        EXPECT_EQ(r.err.contains("Usage:"), c.code == 2) << r.err.data();
    }
    // help of help.
    const CtlResult helpHelp = ctl({"help", "--help"});
    EXPECT_EQ(helpHelp.code, 0);
    EXPECT_TRUE(helpHelp.out.contains("help [COMMAND]")) << helpHelp.out.data();
}

// A command that only reads makes nothing: a home not yet made stays unmade
// (and reads as a fresh one would: the shipped settings), and a home gains
// no history by being looked at.
TEST(Cli, CommandsThatOnlyReadMakeNothing) {
    TempHome scratch;
    const QString unmade = scratch.file("unmade");
    const QStringList reading[] = {
        {"help"},
        {"ports"},
        {"--json", "ports"},
        {"history", "list"},
        {"history", "show", "1"},
        {"devices", "list"},
        {"devices", "status"},
        {"settings", "get", "system", "portname", "x"},
        {"rota", "show", scratch.file("none.ics")},
        {"program", "show", scratch.file("none.db")},
        {"package", "check", scratch.file("none.cross")},
    };
    for (const QStringList& command : reading) {
        SCOPED_TRACE(command.join(' ').toStdString());
        ctl(QStringList{"--home", unmade} + command);
        EXPECT_FALSE(QFileInfo::exists(unmade));
    }
    EXPECT_EQ(ctl({"--home", unmade, "history", "list"}).out.trimmed(), "[\n]");
    // The shipped settings, as a fresh home holds them.
    const QString shipped = lc::IniFile(QStringLiteral(LEDCROSS_SEED_DIR_FOR_TESTS "/davavazo.ini"))
                                .readString(u"Language", u"Language", "");
    ASSERT_FALSE(shipped.isEmpty());
    EXPECT_EQ(ctl({"--home", unmade, "settings", "get", "Language", "Language"}).out,
              (shipped + "\n").toUtf8());

    TempHome home(true);
    ASSERT_EQ(ctl({"--home", home.path(), "devices", "add", "LD010-0006"}).code, 0);
    for (const QStringList& command : {QStringList{"history", "list"}, QStringList{"history", "show", "1"},
                                       QStringList{"devices", "status"}})
        ctl(QStringList{"--home", home.path()} + command);
    EXPECT_FALSE(QFileInfo::exists(home.file("history.db")));
    const QJsonArray status =
        QJsonDocument::fromJson(ctl({"--home", home.path(), "devices", "status"}).out).array();
    ASSERT_EQ(status.size(), 1);
    EXPECT_EQ(status[0].toObject(), (QJsonObject{{"serial", "LD010-0006"}}));
}

// settings set writes only what the settings file holds as given: a name
// that would make another section or key, a comment or a line nothing
// reads, and a value with a line break, are refused with nothing written.
TEST(Cli, SettingsSetRefusesWhatTheFileCannotHold) {
    TempHome home(true);
    const struct {
        QStringList args;  // section, key, value
        const char* says;  // empty: written and read back as given
    } cases[] = {
        {{"rota", "x\n[rota", "program"}, "cannot be a section or key"},
        {{"system", "portname=/dev/x", "y"}, "cannot be a section or key"},
        {{"system", "[key]", "y"}, "cannot be a section or key"},
        {{"system", ";note", "y"}, "cannot be a section or key"},
        {{"system", "a\rb", "y"}, "cannot be a section or key"},
        {{"sys]tem", "key", "y"}, "cannot be a section or key"},
        {{"sys\ntem", "key", "y"}, "cannot be a section or key"},
        {{"system", "note", "two\nlines"}, "holds a line break"},
        {{"system", "note", "a\rb"}, "holds a line break"},
        // The other side: such characters elsewhere are kept as they are.
        {{"system", "a;b", "x=y [z]; w"}, ""},
        {{"my section", "key.1", "value"}, ""},
    };
    for (const auto& c : cases) {
        const QByteArray before = home.read("davavazo.ini");
        const CtlResult r = ctl(QStringList{"--home", home.path(), "settings", "set"} + c.args);
        if (QByteArray(c.says).isEmpty()) {
            EXPECT_EQ(r.code, 0) << r.err.data();
            const CtlResult get = ctl({"--home", home.path(), "settings", "get", c.args[0], c.args[1]});
            EXPECT_EQ(get.code, 0);
            EXPECT_EQ(QString::fromUtf8(get.out), c.args[2] + u'\n');
        } else {
            EXPECT_EQ(r.code, 2) << c.args.join(u'|').toStdString();
            EXPECT_TRUE(r.err.contains(c.says)) << r.err.data();
            EXPECT_EQ(home.read("davavazo.ini"), before) << c.args.join(u'|').toStdString();
        }
    }
}

// program build checks the program's own fields and kinds as it checks the
// items' fields: what the crosses cannot be sent is refused by name.
TEST(Cli, ProgramBuildChecksTheProgramFields) {
    TempHome home(true);
    const QByteArray item = R"({"name":138})";
    const QByteArray week = QByteArray(112, '0') + "0000000" + "0" + "23590000";
    const std::pair<QByteArray, const char*> cases[] = {
        {R"("items":[{"name":137}])", "item 1: \"name\" must be a kind code"},
        {R"("items":[{"name":200}])", "item 1: \"name\" must be a kind code"},
        {R"("Bright":-7,"items":[)" + item + "]", "Bright must be a brightness byte"},
        {R"("Bright":36,"items":[)" + item + "]", "Bright must be a brightness byte"},
        {R"("Ctimeflag":99999,"items":[)" + item + "]", "Ctimeflag must be 0 or 1"},
        {R"("isyesorno":"yes","items":[)" + item + "]", "isyesorno must be true or false"},
        {R"("TimeSect":")" + QByteArray(5 * 1024 * 1024, '0') + R"(","items":[)" + item + "]",
         "TimeSect must be the opening hours' schedule snapshot of 128 characters"},
        {R"("TimeSect":")" + QByteArray(128, '9') + R"(","items":[)" + item + "]",
         "not an hour from 00 to 24"},
        // The other side of each: taken.
        {R"("Bright":35,"Ctimeflag":0,"isyesorno":true,"TimeSect":")" + week +
             R"(","items":[{"name":136},{"name":146}])",
         ""},
    };
    for (const auto& [fields, says] : cases) {
        QFile::remove(home.file("p.db"));
        home.write("in.json", "{" + fields + "}");
        const CtlResult r =
            ctl({"--home", home.path(), "program", "build", home.file("in.json"), "-o", home.file("p.db")});
        if (QByteArray(says).isEmpty()) {
            EXPECT_EQ(r.code, 0) << r.err.data();
            EXPECT_TRUE(QFile::exists(home.file("p.db")));
        } else {
            EXPECT_EQ(r.code, 1) << fields.left(80).data();
            EXPECT_TRUE(r.err.contains(says)) << r.err.left(300).data();
            EXPECT_FALSE(QFile::exists(home.file("p.db")));
        }
    }
    // A description larger than is read is said as such, not as broken JSON.
    home.write("in.json", R"({"items":[{"name":138}],"note":")" + QByteArray(17 * 1024 * 1024, 'x') + "\"}");
    const CtlResult big =
        ctl({"--home", home.path(), "program", "build", home.file("in.json"), "-o", home.file("p.db")});
    EXPECT_EQ(big.code, 1);
    EXPECT_TRUE(big.err.contains("is larger than 16 MiB, the most a program description may be"))
        << big.err.data();
}

// A home whose path the system's code page cannot say (a user name in
// Greek) is the one used, on Windows too.
TEST(Cli, AHomeWhosePathTheCodePageCannotSayIsTheOneUsed) {
    TempHome home(true);
    const QString odd = home.file(QString::fromUtf8("Φαρμακείο Ωμέγα"));
    ASSERT_TRUE(QDir().mkpath(odd));
    ASSERT_EQ(ctl({"--home", odd, "settings", "set", "system", "HardSN", "LD010-0006"}).code, 0);
    EXPECT_TRUE(QFile::exists(odd + "/davavazo.ini"));
    EXPECT_EQ(ctl({"--home", odd, "settings", "get", "system", "HardSN"}).out, "LD010-0006\n");
}
