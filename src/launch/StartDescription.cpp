#include "launch/StartDescription.h"

#include <QStringDecoder>

QString startDescription(const StartPlan& plan) {
    QString text = plan.program;
    for (const QString& argument : plan.arguments)
        text += u'\n' + argument;
    if (plan.mapFile) {
        QStringDecoder decoder("windows-1252", QStringDecoder::Flag::Stateless);
        text += QStringLiteral("\n\nMap command file %1:\n").arg(plan.mapFile->path) +
                decoder(plan.mapFile->content);
    }
    return text;
}
