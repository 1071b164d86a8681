// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/gif_movie.h"
#include "render/gif_writer.h"
#include "render/preview_recording.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <QImageReader>

using namespace lc;

namespace {

// Checks GIF writing, GIF loading and the player that shows program items. Files made by GifWriter
// are read back through QImageReader or GifMovie, which tests both ends of the format. PlayerRig
// joins a PreviewPlayer to a cross, a movie and a virtual clock; run() fires the clock's due
// events, so half a minute of preview passes without waiting. The recording test combines the two
// sides: it records a running player to a GIF and adds up the delays. The context and items are
// set before an item is shown or the program started.
QImage solidImage(int w, int h, QRgb colour) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// Writes a GIF of `frames` solid frames (frame i shaded i).
void writeFrames(const QString& path, int frames) {
    GifWriter gif;
    // ASSERT_TRUE leaves only this helper, not the calling test, which goes on after the failure
    // is recorded.
    ASSERT_TRUE(gif.open(path, 8, 8, nullptr));
    // The green value is 40 * i, so up to seven frames stay within 255 (the last at 240).
    for (int i = 0; i < frames; ++i)
        ASSERT_TRUE(gif.addFrame(solidImage(8, 8, qRgb(0, 40 * i, 0)), 100, nullptr));
    ASSERT_TRUE(gif.close(nullptr));
}

ProgramItem item(int kind, int effect = 1, int speed = 1, int pause = 1) {
    ProgramItem it;
    // The numbers are stored as bytes, so arguments have to lie in 0 to 255.
    it.nameint = uint8_t(kind);
    it.inmodeint = uint8_t(effect);
    it.inspeed = uint8_t(speed);
    it.stoptime = uint8_t(pause);
    return it;
}

struct PlayerRig {
    test::TempHome home;
    // A fixed start keeps the time and date items the same on every run.
    VirtualPreviewClock clock{QDateTime(QDate(2026, 12, 24), QTime(12, 30))};
    CrossPreview cross;
    GifMovie movie;
    // The player takes the three members above it, so they have to be declared first; they are
    // also destroyed after it.
    PreviewPlayer player{clock, cross, movie};
    std::vector<int> shown;

    explicit PlayerRig(std::vector<ProgramItem> items) {
        PreviewPlayer::Context c;
        c.homeRoot = home.path();
        // Animation items name a position counted from 1 in this list, not the animation number:
        // kind 3 is animation 12, kind 4 is 14.
        c.catalogue = {41, 42, 12, 14};
        c.language = QStringLiteral("ENGLISH");
        c.languageAni = QStringLiteral("14,15,16,17,19,20,21,23,24,25");
        player.setContext(c);
        player.setItems(std::move(items));
        // Records the order of selections. It captures this, so the rig must not move.
        player.onSelect = [this](int i) { shown.push_back(i); };
    }
    void run(qint64 ms) {
        // The limit counts from the present virtual time, so a second run() continues where the
        // first stopped.
        const qint64 until = clock.tickCount() + ms;
        while (clock.fireNext(player, until)) {
        }
    }
};

}  // namespace

TEST(GifWriter, WritesFramesReadBackWithTheirColoursAndDelays) {
    test::TempHome home;
    const QString path = home.file("out.gif");
    GifWriter gif;
    ASSERT_TRUE(gif.open(path, 4, 4, nullptr));
    QImage many(4, 4, QImage::Format_RGB32);  // 16 distinct colours
    // Red rises to 240 while green falls from 255 to 15, so all 16 pixels differ and a palette
    // that merged two could show.
    for (int i = 0; i < 16; ++i)
        many.setPixel(i % 4, i / 4, qRgb(i * 16, 255 - i * 16, i));
    ASSERT_TRUE(gif.addFrame(solidImage(4, 4, qRgb(0, 255, 0)), 38, nullptr));
    ASSERT_TRUE(gif.addFrame(many, 38, nullptr));
    ASSERT_TRUE(gif.addFrame(solidImage(8, 8, qRgb(0, 0, 0)), 124, nullptr));  // scaled to the screen
    ASSERT_TRUE(gif.close(nullptr));

    QImageReader reader(path);
    std::vector<int> delays;
    std::vector<QImage> frames;
    // Each read() gives the next frame of the file, and a null image marks the end.
    for (QImage f = reader.read(); !f.isNull(); f = reader.read()) {
        frames.push_back(f.convertToFormat(QImage::Format_RGB32));
        delays.push_back(reader.nextImageDelay());
    }
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].pixel(2, 2), qRgb(0, 255, 0));
    EXPECT_EQ(frames[1].pixel(3, 3), qRgb(15 * 16, 255 - 15 * 16, 15));
    EXPECT_EQ(frames[2].size(), QSize(4, 4));
    // 38 + 38 + 124 ms: hundredths 3, then 4 and 13 with the carried
    // rest — the total stays 200 ms.
    EXPECT_EQ(delays, (std::vector<int>{30, 40, 130}));
}

TEST(GifWriter, UnwritableTargetIsAClearError) {
    GifWriter gif;
    QString error;
    EXPECT_FALSE(gif.open("/nonexistent-folder/x.gif", 4, 4, &error));
    // The message has to name the path, so that the user can tell which target failed.
    EXPECT_TRUE(error.contains("/nonexistent-folder/x.gif")) << error;
}

TEST(GifMovie, LoadsSwfNamesAsLowerCaseGifInsideItsFolder) {
    test::TempHome home;
    QDir(home.path()).mkpath("Home Dir/video/sanimination/italian");
    const QString folder = home.file("Home Dir");  // the folder's case is kept
    writeFrames(folder + "/video/sanimination/italian/14.gif", 3);
    writeFrames(folder + "/video/Mixed.gif", 2);

    struct Case {
        QString name;
        bool loads;
        int frames;
    };
    const Case cases[] = {
        {"video/SAnimination/Italian/14.SWF", true, 3},
        {"video/SAnimination/Italian/14.swf", true, 3},
        {"video/Mixed.gif", true, 2},  // a ".gif" name is used as it stands
#ifdef Q_OS_WIN
        {"video/mixed.gif", true, 2},  // (Windows ignores case in names)
#else
        {"video/mixed.gif", false, 0},  // so its case matters
#endif
        {"video/SAnimination/Italian/15.swf", false, 0},
    };
    for (const Case& c : cases) {
        GifMovie movie;
        EXPECT_EQ(movie.load(c.name, folder), c.loads) << c.name;
        EXPECT_EQ(movie.totalFrames(), c.frames) << c.name;
    }
    EXPECT_EQ(GifMovie::resolve("video/CROSS/CROSS.SWF"), "video/cross/cross.gif");

    // A missing file leaves the loaded one; forward wraps, rewind returns.
    GifMovie movie;
    ASSERT_TRUE(movie.load("video/Mixed.gif", folder));
    movie.forward();
    EXPECT_FALSE(movie.load("video/none.swf", folder));
    EXPECT_EQ(movie.totalFrames(), 2);
    EXPECT_EQ(movie.currentFrame(), 1);
    movie.forward();
    EXPECT_EQ(movie.currentFrame(), 0);
    EXPECT_EQ(movie.currentImage().pixel(0, 0), qRgb(0, 0, 0));
}

// A movie is decoded up to 2000 frames: one of 2000 whole, one of 2001
// without its last frame.
TEST(GifMovie, DecodesTwoThousandFramesAndNoMore) {
    test::TempHome home;
    for (const auto& [frames, kept] : {std::pair{1999, 1999}, {2000, 2000}, {2001, 2000}}) {
        writeFrames(home.file("long.gif"), frames);
        GifMovie movie;
        ASSERT_TRUE(movie.load("long.gif", home.path()));
        EXPECT_EQ(movie.totalFrames(), kept) << frames;
    }
}

TEST(PreviewPlayer, ShowsEachKindInItsViewAndProViewWrapsToTheFirst) {
    PlayerRig rig({item(kind::Heure, 3, 1, 1), item(kind::Temperature, 1), item(3), item(kind::Date, 1)});
    rig.home.write("video/temp/temp-x/temp-x with c-1.gif", {});
    writeFrames(rig.home.file("video/temp/temp-x/temp-x with c-1.gif"), 4);
    // Five frames here and four for the temperature, so the frame count tells which file was
    // loaded.
    writeFrames(rig.home.file("video/12.gif"), 5);

    rig.player.showItem(0);
    EXPECT_EQ(rig.player.view(), PreviewPlayer::View::Cross);
    EXPECT_EQ(rig.player.engine().timer(), PreviewEngine::Timer::Effect);
    rig.player.showItem(1);
    EXPECT_EQ(rig.player.view(), PreviewPlayer::View::Animation);
    EXPECT_EQ(rig.movie.totalFrames(), 4);
    // The time item left the engine's effect timer running; going to a movie has to stop it.
    EXPECT_EQ(rig.player.engine().timer(), PreviewEngine::Timer::None);
    rig.player.showItem(2);  // position 3 of the catalogue is animation 12
    EXPECT_TRUE(rig.movie.file().endsWith("video/12.gif")) << rig.movie.file();
    rig.player.showItem(3);
    EXPECT_EQ(rig.player.view(), PreviewPlayer::View::Cross);

    rig.player.ProView();  // from the last item to the first
    EXPECT_EQ(rig.player.current(), 0);
    EXPECT_EQ(rig.shown.back(), 0);
}

TEST(PreviewPlayer, ProgramPreviewPlaysEveryItemInTurnAndStartsAgain) {
    // A still date (nothing moves: held for its pause), a flashing time, an
    // animation whose preview file is missing, then the first again.
    ProgramItem date = item(kind::Date, 1, 3, 1);
    date.Check_BB = 1;
    PlayerRig rig({date, item(kind::Heure, 2, 1, 1), item(4)});
    rig.player.startProgram();
    EXPECT_TRUE(rig.player.autoplay());
    rig.run(30000);
    ASSERT_GE(rig.shown.size(), 5u);
    EXPECT_EQ((std::vector<int>(rig.shown.begin(), rig.shown.begin() + 5)),
              (std::vector<int>{0, 1, 2, 0, 1}));

    // Without autoplay an item plays on by itself.
    rig.player.stopProgram();
    const size_t before = rig.shown.size();
    rig.run(30000);
    EXPECT_EQ(rig.shown.size(), before);
}

// A temperature item holds its movie's middle frame for its pause, then the
// program goes on, whatever the movie's length: a movie of one frame (the
// default effect's) is held once, not for ever.
TEST(PreviewPlayer, AMovieHeldForItsPauseHandsOverWhateverItsLength) {
    for (const int frames : {1, 2, 3, 4}) {
        SCOPED_TRACE(frames);
        PlayerRig rig({item(kind::Temperature, 1, 1, 1), item(kind::Heure, 2, 1, 1)});
        rig.home.write("video/temp/temp-x/temp-x with c-1.gif", {});
        writeFrames(rig.home.file("video/temp/temp-x/temp-x with c-1.gif"), frames);
        rig.player.startProgram();
        ASSERT_EQ(rig.shown, std::vector<int>{0});
        // Held 2 s (pause 1), a few 15 ms frames around it: the time comes before 3 s.
        rig.run(1990);
        EXPECT_EQ(rig.shown, std::vector<int>{0});
        rig.run(1000);
        EXPECT_EQ(rig.shown, (std::vector<int>{0, 1}));
    }
}

TEST(PreviewRecording, WritesAFrameForEachChangeWithVirtualDelays) {
    ProgramItem text = item(kind::Texte, 3, 1, 1);
    test::TempHome out;
    PlayerRig rig({text});
    QImage bitmap(96, 16, QImage::Format_RGB32);  // stripes: every step changes the band
    for (int x = 0; x < 96; ++x)
        for (int y = 0; y < 16; ++y)
            bitmap.setPixel(x, y, (x / 3) % 2 ? qRgb(255, 0, 0) : qRgb(0, 0, 0));
    PreviewPlayer::Context c;
    c.homeRoot = rig.home.path();
    // The loader holds a reference to the local bitmap, which has to live as long as the player
    // may call it.
    c.loadBitmap = [&](const QString&) { return bitmap; };
    // Set before showItem(), so the text item finds its loader when it starts.
    rig.player.setContext(c);
    rig.player.showItem(0);  // a 19 ms scroll: changes closer than 20 ms fold in pairs

    PreviewRecordingResult result;
    QString error;
    ASSERT_TRUE(recordPreview(rig.player, rig.clock, 2000, out.file("p.gif"), &result, &error)) << error;
    // 2000 ms at 19 ms is about 105 steps; folded in pairs they make some 52 frames, well above
    // 40.
    EXPECT_GT(result.frames, 40);
    // Fewer frames than changes proves that folding took place.
    EXPECT_LT(result.frames, result.changes);
    QImageReader reader(out.file("p.gif"));
    int total = 0, frames = 0;
    for (QImage f = reader.read(); !f.isNull(); f = reader.read()) {
        EXPECT_EQ(f.size(), QSize(192, 192));
        EXPECT_GE(reader.nextImageDelay(), 20);
        total += reader.nextImageDelay();
        ++frames;
    }
    EXPECT_EQ(frames, result.frames);
    // GIF delays are whole hundredths of a second, so the sum may be off by one unit of 10 ms.
    EXPECT_NEAR(total, 2000, 10);
}
