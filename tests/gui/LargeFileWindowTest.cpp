// Files far larger than anything the program reads keep the window answering: each is refused
// from its size, with a message naming it, before a byte of it is read.
#include "WindowFixture.h"
#include "app/ErrorReport.h"
#include "gui/AnswerProbe.h"

#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

namespace {

constexpr qint64 gigabyte = 1024 * 1024 * 1024;
constexpr qint64 configSize = 200 * 1024 * 1024;

class LargeFileWindow : public MainWindowTest {
protected:
    // A file of that size that takes no room on the disk: it reads as zeros to its end.
    QString writeSparse(const QString& relative, qint64 size) {
        const QString path = game.write(relative);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.resize(size));
        return path;
    }

    // A file of that size filled with the line, written a megabyte at a time.
    QString writeRepeated(const QString& relative, const QByteArray& line, qint64 size) {
        const QString path = game.write(relative);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray chunk;
        while (chunk.size() < 1024 * 1024)
            chunk += line;
        for (qint64 left = size; left > 0; left -= chunk.size())
            file.write(chunk.first(qsizetype(std::min<qint64>(left, chunk.size()))));
        return path;
    }

    // Runs work from the window's event loop and returns the longest the loop went without
    // answering meanwhile.
    qint64 silenceWhile(const std::function<void()>& work) {
        AnswerProbe probe;
        bool done = false;
        QTimer::singleShot(60, [&] {
            work();
            done = true;
        });
        EXPECT_TRUE(probe.pumpUntil([&] { return done; }));
        // A few more ticks after the work, so that a silence at its very end is seen too.
        QElapsedTimer after;
        after.start();
        probe.pumpUntil([&] { return after.elapsed() > 120; });
        const qint64 silence = probe.longestSilenceMs();
        std::printf("longest without an answer: %lld ms\n", silence);
        return silence;
    }

    // The texts of the dialogs shown, one per line.
    QString shownTexts() const {
        QStringList texts;
        for (const FakeDialogs::Shown& shown : dialogs.shown)
            texts.append(shown.text);
        return texts.join(u'\n');
    }

    void pickMod(const char* folder) {
        find<QListWidget>("ModList")->setCurrentRow(int(form().mods.folders().indexOf(folder)));
    }
};

TEST_F(LargeFileWindow, AGigabyteDescriptionIsRefusedWhileTheWindowStartsAnswering) {
    game.writeCatalogue();
    const QString path = writeSparse("osp/description.txt", gigabyte);
    const qint64 silence = silenceWhile([&] {
        rebuild();
        ErrorReport::run(dialogs, [&] { form().FormCreate(); });
        window().show();
        ErrorReport::run(dialogs, [&] { form().FormShow(); });
    });
    EXPECT_LE(silence, frozenWindowMs);
    EXPECT_TRUE(form().mods.ModList.items().contains("osp"))
        << "the mod is listed under its folder name";
    ASSERT_EQ(dialogs.shown.size(), 1) << shownTexts().toStdString();
    EXPECT_EQ(dialogs.shown.at(0).kind, FakeDialogs::Shown::Error);
    EXPECT_TRUE(dialogs.shown.at(0).text.contains(path)) << shownTexts().toStdString();
    EXPECT_TRUE(dialogs.shown.at(0).text.contains("1,073,741,824 bytes"))
        << shownTexts().toStdString();
    EXPECT_TRUE(dialogs.shown.at(0).text.contains("16,384")) << shownTexts().toStdString();
}

class LargeConfigWindow : public LargeFileWindow {
protected:
    LargeConfigWindow() {
        game.writeCatalogue({"com_maxfps:30:250:5", "cg_fov:90:130:1"});
        configPath = writeRepeated("osp/morvex_config.cfg", "seta cg_fov 100\r\n", configSize);
        rebuild();
        form().FormCreate();
        window().show();
    }

    QString configPath;
};

TEST_F(LargeConfigWindow, PickingTheModRefusesItsConfigWithTheWindowAnswering) {
    const qint64 silence = silenceWhile([&] { pickMod("osp"); });
    EXPECT_LE(silence, frozenWindowMs);
    ASSERT_EQ(dialogs.shown.size(), 1) << shownTexts().toStdString();
    const FakeDialogs::Shown& shown = dialogs.shown.at(0);
    EXPECT_EQ(shown.kind, FakeDialogs::Shown::Message);
    EXPECT_TRUE(shown.text.contains(configPath)) << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains("209,715,200 bytes")) << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains("64,512")) << shown.text.toStdString();
    // The rows stand at their minima, as for a mod without a config.
    EXPECT_EQ(form().tuning.MorvexCvarTable.value(1), "30.000");
    EXPECT_EQ(form().tuning.MorvexCvarTable.value(2), "90.000");
    EXPECT_EQ(form().mods.selectedFolder(), "osp");
}

TEST_F(LargeConfigWindow, SaveRefusesTheConfigWithTheWindowAnsweringAndLeavesItAsItWas) {
    pickMod("osp");
    dialogs.shown.clear();
    form().tuning.MorvexCvarTable.userSelect(0, 1);
    form().tuning.MorvexUpDownClick(UpDown::Arrow::Next);
    const qint64 silence = silenceWhile([&] { find<QPushButton>("MorvexSaveButton")->click(); });
    EXPECT_LE(silence, frozenWindowMs);
    ASSERT_EQ(dialogs.shown.size(), 1) << shownTexts().toStdString();
    const FakeDialogs::Shown& shown = dialogs.shown.at(0);
    EXPECT_EQ(shown.kind, FakeDialogs::Shown::Error);
    EXPECT_TRUE(shown.text.contains(configPath)) << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains("209,715,200 bytes")) << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains("64,512")) << shown.text.toStdString();
    EXPECT_EQ(QFileInfo(configPath).size(), configSize);
}

} // namespace
