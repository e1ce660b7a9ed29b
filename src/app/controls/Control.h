#pragma once

#include <QtGlobal>

// Base of every control model. The revision counts changes, so the widget binding re-renders only
// the controls that an event actually changed.
class Control {
public:
    quint64 revision() const { return rev; }

protected:
    void changed() { ++rev; }

private:
    quint64 rev = 0;
};
