/*
 * Ties the profile widgets to the Profiles model in both directions. User actions go through
 * context.dispatch and change the model or run a handler; render copies the model's state back
 * into the widgets. The selector exists from construction on, but the name field and the buttons
 * only after create.
 */
#include "qt/ProfilesView.h"

#include "qt/Placement.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

ProfilesView::ProfilesView(Profiles& profiles, ViewContext& context, QWidget* window,
                           std::function<void()> pick, std::function<void()> create)
    : profiles(profiles), context(context), pick(std::move(pick)), createProfile(std::move(create)),
      profilesBox(placeList(window, "ProfilesBox", 8, 8, 481)) {
    // Picking the entry already shown applies it again.
    connect(profilesBox, &QComboBox::activated, this, [this](int index) {
        // The index goes into the model first, so that pick runs with the new choice already in
        // place.
        this->context.dispatch([this, index] {
            this->profiles.ProfilesBox.setItemIndex(index);
            this->pick();
        });
    });
}

void ProfilesView::create(QWidget* page) {
    auto* group = place<QGroupBox>(page, "ProfilesGroupBox", QStringLiteral("Profiles Management"),
                                   3, 3, 230, 135);
    placeLabel(group, "ProfileNameLabel", QStringLiteral("Name of profile:"), 3, 13, 77, 13);
    profileNameEdit = place<QLineEdit>(group, "ProfileNameEdit", 3, 32, 224, 21);
    createButton = place<QPushButton>(group, "CreateButton", QStringLiteral("Create New Profile"),
                                      3, 59, 224, 25);
    deleteButton = place<QPushButton>(group, "DeleteButton",
                                      QStringLiteral("Delete Active Profile"), 3, 107, 224, 25);
    clearTitle(group);

    // Creating runs the callback given to the constructor, while deleting calls the Profiles
    // handler directly.
    connect(createButton, &QPushButton::clicked, this, [this] { context.dispatch(createProfile); });
    connect(deleteButton, &QPushButton::clicked, this,
            [this] { context.dispatch([this] { profiles.DeleteButtonClick(); }); });
    // Qt sends textEdited for the user's typing only, so the setText in render does not come back
    // here.
    connect(profileNameEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        context.dispatch([this, text] { profiles.ProfileNameEdit.setText(text); });
    });
}

void ProfilesView::render() {
    if (const Control::Aspects changed = context.changes(profiles.ProfilesBox))
        ViewContext::renderCombo(profilesBox, profiles.ProfilesBox,
                                 profiles.ProfilesBox.itemIndex(), changed);
    // The field is null until create has run. Equal text is left alone because setText moves the
    // cursor to the end: an X typed inside "ab" makes both sides "aXb", and the cursor stays
    // behind the X.
    if (profileNameEdit && context.needsRender(profiles.ProfileNameEdit) &&
        profileNameEdit->text() != profiles.ProfileNameEdit.text()) {
        const QSignalBlocker block(profileNameEdit);
        profileNameEdit->setText(profiles.ProfileNameEdit.text());
    }
    context.renderEnabled(createButton, profiles.CreateButton);
    context.renderEnabled(deleteButton, profiles.DeleteButton);
}
