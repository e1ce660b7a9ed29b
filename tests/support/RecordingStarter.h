#pragma once

#include "launch/ProcessStart.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Records each start instead of running a program, or fails it with the scripted reason.
class RecordingStarter : public ProcessStarter {
public:
    struct Start {
        QString program;
        QStringList arguments;
        QString workingFolder;
    };

    void start(const QString& program, const QStringList& arguments,
               const QString& workingFolder) override;

    QList<Start> starts;
    // When set, a start throws "Cannot start "<program>". <failure>", as a failed start does.
    std::optional<QString> failure;
};
