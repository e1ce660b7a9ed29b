// The three buttons that clear what Tarvolin.ini remembers.
#include "app/ProgramOptionsPage.h"

void ProgramOptionsPage::ClearCMDButtonClick() {
    if (onHistoryErased)
        onHistoryErased();
    settings().eraseHistory();
}

void ProgramOptionsPage::ClearModButtonClick() {
    settings().clearMod();
}

void ProgramOptionsPage::ClearConfigsButtonClick() {
    settings().clearConfigs();
}
