#pragma once

#include <QGroupBox>
#include <QString>
#include <QWidget>
#include <functional>
#include <type_traits>

class QComboBox;
class QLabel;
class QTabWidget;

// The window's controls sit where the layout puts them, in pixels, as it was drawn.

template <class W>
W* place(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

template <class W>
W* place(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
         int height) {
    W* widget = place<W>(parent, name, left, top, width, height);
    if constexpr (std::is_base_of_v<QGroupBox, W>)
        widget->setTitle(caption);
    else
        widget->setText(caption);
    return widget;
}

// A drop-down over a plain list of strings; toolTip gives a row's tip.
QComboBox* placeList(QWidget* parent, const char* name, int left, int top, int width,
                     std::function<QString(int)> toolTip = nullptr);

// A label takes at least the room its caption needs in the font at hand, as labels that size
// themselves to their text do; the layout's sizes were measured in a font that may be missing.
QLabel* placeLabel(QWidget* parent, const char* name, const QString& caption, int left, int top,
                   int width, int height);

// Styles draw a group's title at different heights; a control of the group that would reach into
// the title moves down just below it.
void clearTitle(QGroupBox* group);

QWidget* addPage(QTabWidget* pages, const char* name, const QString& caption);
