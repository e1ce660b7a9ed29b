#include "app/qt/ListPopupStyle.h"

#include <QApplication>
#include <QStyleFactory>

// A proxy owns its base, so the application's own style object cannot be handed to it.
ListPopupStyle::ListPopupStyle()
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

int ListPopupStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                              QStyleHintReturn* returnData) const {
    if (hint == SH_ComboBox_Popup)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
