// The map tip over the open list when one map is held in very many places: the window keeps
// answering while the tip is worked out, and the tip names the first places and counts the rest.
#include "gui/AnswerProbe.h"
#include "gui/WindowFixture.h"
#include "support/RawZip.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QListWidget>
#include <QPushButton>
#include <QToolTip>

namespace {

class ManyPlacesTipWindow : public MainWindowTest {
protected:
    // The window over the game as written, Get pressed for baseq3 and the map list open.
    void getAndOpen() {
        rebuild();
        window().show();
        find<QListWidget>("ModList")->setCurrentRow(int(form().mods.folders().indexOf("baseq3")));
        pages().setCurrentIndex(1);
        find<QPushButton>("GetButton")->click();
        maps = find<QComboBox>("MapBox");
        maps->showPopup();
        QCoreApplication::processEvents();
    }

    ~ManyPlacesTipWindow() override {
        if (maps && maps->view()->isVisible())
            maps->hidePopup();
    }

    // The row of the entry of name listed from the archive at path.
    int rowOf(const QString& name, const QString& path) {
        for (int row = 1; row < form().maps.MapBox.count(); ++row)
            if (form().maps.MapBox.item(row) == name && form().maps.mapSource(row) == path)
                return row;
        return -1;
    }

    // Rests the pointer on row, then lets the window run until the tip shown holds text; false
    // when it does not within the deadline. The probe watches the whole time.
    bool hoverUntilTipHolds(int row, const QString& text) {
        QAbstractItemView* view = maps->view();
        const QModelIndex index = view->model()->index(row, 0);
        view->scrollTo(index);
        QCoreApplication::processEvents();
        AnswerProbe probe;
        const QRect rect = view->visualRect(index);
        QHelpEvent hover(QEvent::ToolTip, rect.center(),
                         view->viewport()->mapToGlobal(rect.center()));
        QApplication::sendEvent(view->viewport(), &hover);
        const bool shown = probe.pumpUntil(
            [&] { return QToolTip::isVisible() && QToolTip::text().contains(text); });
        silence = std::max(silence, probe.longestSilenceMs());
        return shown;
    }

    QComboBox* maps = nullptr;
    qint64 silence = 0;
};

TEST_F(ManyPlacesTipWindow, AMapHeldAHundredThousandTimesInOneArchiveKeepsTheWindowAnswering) {
    const QString dup = game.write(
        "baseq3/dup.pk3", zipBytes(std::vector<RawEntry>(100'000, RawEntry{"maps/dup.bsp"})));
    getAndOpen();
    ASSERT_EQ(maps->count(), 100'001);
    for (const int row : {1, 50'000, 100'000}) {
        ASSERT_TRUE(hoverUntilTipHolds(row, "\u2026 and 99,995 more places")) << row;
        EXPECT_TRUE(QToolTip::text().startsWith(
            "Found 100,000 times, in the order the game searches:\n" + dup +
            ": maps/dup.bsp  \u2190 the game loads this one, this entry\n"))
            << QToolTip::text().toStdString();
        EXPECT_EQ(QToolTip::text().count(u'\n'), 6) << "five places and the count";
    }
    EXPECT_LE(silence, frozenWindowMs);

    // Asked for by the model, as a view asks for a row's tip: answered as quickly.
    AnswerProbe probe;
    const QString tip = maps->model()->index(2, 0).data(Qt::ToolTipRole).toString();
    EXPECT_LE(probe.longestSilenceMs(), frozenWindowMs);
    EXPECT_TRUE(tip.startsWith("Found 100,000 times")) << tip.toStdString();
}

TEST_F(ManyPlacesTipWindow, AMapHeldByFiveThousandArchivesKeepsTheWindowAnswering) {
    for (int i = 0; i < 5000; ++i)
        game.write(QStringLiteral("baseq3/map%1.pk3").arg(i, 4, 10, QChar(u'0')),
                   zipBytes({RawEntry{"maps/q3dm17.bsp"}}));
    getAndOpen();
    ASSERT_EQ(maps->count(), 5001);
    for (const int archive : {4999, 2500, 0}) {
        const QString path =
            game.pathOf(QStringLiteral("baseq3/map%1.pk3").arg(archive, 4, 10, QChar(u'0')));
        const int row = rowOf("q3dm17", path);
        ASSERT_GT(row, 0);
        ASSERT_TRUE(hoverUntilTipHolds(row, "Found 5,000 times")) << archive;
        const QString tip = QToolTip::text();
        EXPECT_TRUE(tip.contains(game.pathOf("baseq3/map4999.pk3") +
                                 ": maps/q3dm17.bsp  \u2190 the game loads this one"))
            << tip.toStdString();
        if (archive == 4999)
            EXPECT_TRUE(tip.endsWith("\u2026 and 4,995 more places")) << tip.toStdString();
        else
            EXPECT_TRUE(tip.endsWith("\u2026 and 4,995 more places, among them:\n" + path +
                                     ": maps/q3dm17.bsp  \u2190 this entry"))
                << tip.toStdString();
    }
    EXPECT_LE(silence, frozenWindowMs);
}

} // namespace
