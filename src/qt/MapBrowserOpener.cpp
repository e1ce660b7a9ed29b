#include "qt/MapBrowserOpener.h"

#include "qt/MapBrowser.h"
#include "qt/Placement.h"

#include <QPushButton>

MapBrowserOpener::MapBrowserOpener(MapChoice& maps, ViewContext& context, std::function<void()> get)
    : maps(maps), context(context), get(std::move(get)) {}

void MapBrowserOpener::create(QWidget* page) {
    // Below MapBox, where the page has room, sized to its caption in the page's font.
    button = place<QPushButton>(page, "BrowseMapsButton", QStringLiteral("Browse maps\u2026"), 65,
                                84, 75, 21);
    button->resize(std::max(75, button->sizeHint().width()), 21);
    button->setToolTip(QStringLiteral("Every listed map with its title and picture, found by "
                                      "typing part of either (%1)")
                           .arg(key().toString(QKeySequence::NativeText)));
    connect(button, &QPushButton::clicked, this, [this] { open(button->window()); });
}

void MapBrowserOpener::open(QWidget* window) {
    // Get reports its own failures, and may still list maps.
    if (!maps.listed())
        context.dispatch(get);
    if (!maps.listed() || maps.MapBox.count() < 2)
        return;
    auto* browser = new MapBrowser(maps, context, window);
    browser->setAttribute(Qt::WA_DeleteOnClose);
    browser->open();
}
