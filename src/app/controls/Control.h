#pragma once

#include <QtGlobal>
#include <array>
#include <bit>

// Base of every control model. Each aspect of a control counts its own changes, so the widget
// binding redraws only what an event changed: a new selection in a list of tens of thousands of
// entries moves the highlight and hands the widget no list again.
class Control {
public:
    // What a change touched. A change of the items may move everything else with them (an added
    // item shifts the selection), so a widget given new items takes the rest anew as well.
    enum Aspect : unsigned {
        Items = 1u << 0,  // the entries of a list or the rows of a table
        Index = 1u << 1,  // the selection, the current row, the active page
        Checks = 1u << 2, // check marks
        Text = 1u << 3,   // the text of a field, of lines, of a cell
        State = 1u << 4,  // anything else: enabled, a position, a maximum
    };
    using Aspects = unsigned;
    static constexpr int aspectCount = 5;
    static constexpr Aspects allAspects = (1u << aspectCount) - 1;

    // Counts every change, whatever it touched.
    quint64 revision() const { return rev; }
    // Counts the changes that touched aspect.
    quint64 revision(Aspect aspect) const { return revs[slot(aspect)]; }
    // The aspects whose counts differ between seen and now; seen holds revision(aspect) of each
    // aspect, in the order of their bits, and is brought up to date.
    Aspects changesSince(std::array<quint64, aspectCount>& seen) const {
        Aspects moved = 0;
        for (int i = 0; i < aspectCount; ++i)
            if (seen[std::size_t(i)] != revs[std::size_t(i)]) {
                moved |= 1u << i;
                seen[std::size_t(i)] = revs[std::size_t(i)];
            }
        return moved;
    }

protected:
    void changed(Aspect aspect = State) {
        ++rev;
        ++revs[slot(aspect)];
    }

private:
    static std::size_t slot(Aspect aspect) {
        return std::size_t(std::countr_zero(unsigned(aspect)));
    }

    quint64 rev = 0;
    std::array<quint64, aspectCount> revs{};
};
