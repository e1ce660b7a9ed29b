#pragma once

#include "app/Profiles.h"
#include "qt/ViewContext.h"

#include <QObject>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

// The profile selector above every page, and the group on the program options page that makes and
// deletes profiles.
class ProfilesView : public QObject {
    Q_OBJECT
public:
    // Makes the selector on the window; the group comes with create.
    // pick and create run the form's handlers, which know the other pages' choices.
    ProfilesView(Profiles& profiles, ViewContext& context, QWidget* window,
                 std::function<void()> pick, std::function<void()> create);

    void create(QWidget* page);
    bool isCreated() const { return profileNameEdit != nullptr; }
    void render();

    QComboBox* selector() const { return profilesBox; }

private:
    Profiles& profiles;
    ViewContext& context;
    std::function<void()> pick;
    std::function<void()> createProfile;
    QComboBox* profilesBox;
    QLineEdit* profileNameEdit = nullptr;
    QPushButton* createButton = nullptr;
    QPushButton* deleteButton = nullptr;
};
