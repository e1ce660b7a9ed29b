#pragma once

#include <QProxyStyle>

// The current style, except that a drop-down list opens as a list of its visible-row count that
// highlights the entry under the pointer.
// Fusion, like the styles of some desktops, opens a non-editable combo as a menu as tall as the
// screen allows, which ignores that count and lays out every row of a long list at once.
class ListPopupStyle final : public QProxyStyle {
    Q_OBJECT
public:
    // Wraps a fresh instance of the style the application uses.
    ListPopupStyle();

    // Makes this the application's style, unless it is already. A style set on each drop-down
    // instead would cost each a round of polishing when it is made: at start-up under X, about
    // 5 ms for the first and 1 ms for each next, against a tenth of that with the application's.
    static void useForApplication();

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};
