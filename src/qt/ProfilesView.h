#pragma once

#include "app/Profiles.h"
#include "qt/ViewContext.h"

#include <QObject>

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
    ProfilesView(Profiles& profiles, ViewContext& context, QWidget* window);

    void create(QWidget* page);
    bool isCreated() const { return profileNameEdit != nullptr; }
    void render();

    QComboBox* selector() const { return profilesBox; }

private:
    Profiles& profiles;
    ViewContext& context;
    QComboBox* profilesBox;
    QLineEdit* profileNameEdit = nullptr;
    QPushButton* createButton = nullptr;
    QPushButton* deleteButton = nullptr;
};
