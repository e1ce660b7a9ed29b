#include "qt/ListPopupStyle.h"

#include <QApplication>
#include <QStyleFactory>

// A proxy owns its base, so the application's own style object cannot be handed to it.
ListPopupStyle::ListPopupStyle()
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

void ListPopupStyle::useForApplication() {
    if (!qobject_cast<ListPopupStyle*>(QApplication::style()))
        QApplication::setStyle(new ListPopupStyle);
}

int ListPopupStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                              QStyleHintReturn* returnData) const {
    if (hint == SH_ComboBox_Popup)
        return 0;
    // The entry under the pointer is highlighted, as it was in the menu and as on the game's home
    // platform.
    if (hint == SH_ComboBox_ListMouseTracking)
        return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
