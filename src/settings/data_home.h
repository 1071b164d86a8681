// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/settings.h"

#include <QLocale>
#include <QString>
#include <QStringList>

namespace lc {

// The folder that holds every file the program keeps: settings, language
// files, device list, program folders, history, preview tree. Chosen, in this
// order, by --home DIR, by LEDCROSS_HOME, by the executable's folder when it
// already holds davavazo.ini (portable install), else the per-user data
// folder. A home that lacks davavazo.ini gets every shipped file it is
// missing. Paths are always resolved against the home; the process's
// current directory is never relied on.
class DataHome {
public:
    enum class Source { Option, Environment, Portable, PerUser };

    static constexpr const char* kEnvironmentVariable = "LEDCROSS_HOME";

    explicit DataHome(QString root);

    const QString& root() const { return root_; }
    // Absolute path of a file or folder given relative to the home.
    QString filePath(QStringView relative) const;
    QString settingsPath() const { return filePath(Settings::kFileName); }
    // Where ledcross-updater leaves why it could not update the program, for
    // the next start to say.
    QString updateFailurePath() const { return filePath(u"update-failed.txt"); }
    Settings settings() const { return Settings(settingsPath()); }
    // The folders whose public keys (*.pub) may sign an upgrade package:
    // the installation's (installationKeyFolder) and the home's keys/.
    QStringList trustedKeyFolders() const;
    // The installation's trusted keys: on Unix, an installed program's (its
    // seed is ../share/ledcross beside it) are the administrator's
    // configuration, kSystemKeyFolder; otherwise (a build tree, the seed
    // LEDCROSS_SEED_DIR names, Windows) keys/ of the seed folder.
    static QString installationKeyFolder(const QString& exeDir);
    static constexpr const char* kSystemKeyFolder = "/etc/ledcross/keys";

    // Picks the home folder; optionHome and envHome are empty when not given.
    static QString choose(const QString& optionHome, const QString& envHome, const QString& exeDir,
                          const QString& perUserDir, Source* source = nullptr);
    // The value of "--home DIR" or "--home=DIR" in args, or an empty text.
    static QString homeOption(const QStringList& args);
    // args without the --home option and its value.
    static QStringList withoutHomeOption(const QStringList& args);

    // The folder fresh homes are seeded from (data/ plus generated files):
    // LEDCROSS_SEED_DIR when set, else ../share/ledcross beside the
    // executable (an installed program), else the build's seed folder when
    // the build's marker kBuildSeedMarker lies beside the executable (a
    // build tree), else ../share/ledcross all the same.
    static QString seedDirectory(const QString& exeDir);
    // The file the build writes beside every program it makes: the path of
    // the build's seed folder, relative to that program's folder.
    static constexpr const char* kBuildSeedMarker = "ledcross-build-seed";
    // The preview pictures (video/, most of a seed's files, which the
    // window's first paint does not read): copied with the rest, or later.
    enum class Previews { WithTheRest, Later };
    // Copies every file of seedDir that the home lacks, whenever the home
    // lacks its settings file davavazo.ini; existing files are never
    // overwritten. The shipped keys/ stay with the installation: a key it
    // no longer ships is no longer trusted. Previews::Later leaves video/
    // out and marks the home as still lacking it, until
    // seedPendingPreviews copies it (a start killed in between leaves the
    // mark, and the next start completes the home).
    static bool seedIfLacking(const QString& home, const QString& seedDir, QString* error = nullptr,
                              Previews previews = Previews::WithTheRest);
    // Copies the preview pictures a seeding left for later, if it did; true
    // when the home lacks none of them.
    static bool seedPendingPreviews(const QString& home, const QString& seedDir, QString* error = nullptr);
    // The same for this home, from the running program's seed folder.
    bool seedPendingPreviews(QString* error = nullptr) const;
    // A freshly seeded home speaks the user's language when a language file
    // of it is there (fr FRANCAIS, en ENGLISH, nl NEDERLANDS, it ITALIANO);
    // otherwise it keeps the shipped default. Returns the language set, or
    // an empty string when it kept the default.
    static QString pickLanguageFor(const QString& home, const QLocale& locale);
    // The language file of the home that speaks the locale's language, by
    // name ("FRANCAIS"), or "" when the home has none.
    static QString languageFileFor(const QString& home, const QLocale& locale);
    // Copies every missing file of a folder tree (used by seedIfLacking).
    // Top-level entries named in `except` are left out; the file `last`
    // (relative to `to`) is the last to appear.
    static bool copyMissing(const QString& from, const QString& to, QString* error = nullptr,
                            const QStringList& except = {}, const QString& last = {});

    // Resolves and prepares the home for a process: the option, the
    // environment, the executable's folder and the per-user folder.
    // The window passes Previews::Later, and calls seedPendingPreviews
    // once it is painted.
    // A home made by an earlier version keeps its language files: the keys
    // a newer shipped file (in `seedDir`/language) has and the home's copy
    // lacks are added to that copy (new messages in the operator's language);
    // what the home's copy holds is never changed, and a copy lacking
    // nothing is not rewritten. False, with *error, when a file cannot be
    // written.
    static bool completeLanguageFiles(const QString& seedDir, const QString& root, QString* error = nullptr);
    static DataHome forProcess(const QStringList& args, QString* error = nullptr,
                               Previews previews = Previews::WithTheRest);
    // The home a process would use, for a process that only reads it:
    // nothing is made, seeded or completed. A home not yet made (no
    // davavazo.ini) reads as a fresh one would: the seed folder's files
    // (which nothing may write), else nothing at all.
    static DataHome forReading(const QStringList& args);

private:
    QString root_;
};

// Gives the process a private runtime folder when the session has none
// (cron, su -, ssh, headless runs): <cache>/ledcross/runtime of the user's
// own cache folder (XDG_CACHE_HOME, else ~/.cache), else a folder made at
// random in the temporary folder; mode 0700. Call before the Qt
// application object is made. False, with *error, when that folder is not
// this user's own private folder (another owner, a looser mode, a link).
bool ensureRuntimeDirectory(QString* error);
// The check itself: `dir` is made (0700) when missing, then must be a real
// folder of this user that nobody else may enter.
bool privateRuntimeFolder(const QString& dir, QString* error);

}  // namespace lc
