#pragma once

#include "app/controls/Control.h"
#include "app/controls/ItemList.h"

#include <QString>
#include <QStringList>

// A check box: checked or not.
class CheckBox : public Control {
public:
    explicit CheckBox(bool on = false) : on(on) {}
    bool isChecked() const { return on; }
    void setChecked(bool value) {
        if (on != value) {
            on = value;
            changed(Checks);
        }
    }

private:
    bool on;
};

// A one-line text field.
class Edit : public Control {
public:
    const QString& text() const { return value; }
    void setText(const QString& text) {
        if (value != text) {
            value = text;
            changed(Text);
        }
    }

private:
    QString value;
};

// A free text with a list of items the user can pick into it.
class EditableCombo : public Edit {
public:
    ItemList items;
};

// Lines of text.
class Memo : public Control {
public:
    const QStringList& lines() const { return value; }
    void setLines(const QStringList& lines) {
        if (value != lines) {
            value = lines;
            changed(Text);
        }
    }

private:
    QStringList value;
};

// A push button.
class Button : public Control {
public:
    bool isEnabled() const { return enabled; }
    void setEnabled(bool on) {
        if (enabled != on) {
            enabled = on;
            changed();
        }
    }

private:
    bool enabled = true;
};

// One page of the page control; a disabled page takes no input in any of its controls.
class Page : public Button {};

// The pages in their order and the active one.
class PageControl : public Control {
public:
    int activePage() const { return active; }
    void setActivePage(int index) {
        if (active != index) {
            active = index;
            changed(Index);
        }
    }

private:
    int active = 0;
};

// The file-open dialog's settings; it is not on screen until the window asks the user for files.
struct OpenDialog {
    QString filter = QStringLiteral("cfg files|*.cfg");
    QString defaultExtension = QStringLiteral(".cfg");
    bool multiSelect = true;
};
