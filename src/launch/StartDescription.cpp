/*
 * Lays a finished plan out as text without writing or starting anything; the argument lines are
 * the ones performStart uses when the map file, if any, gets written.
 */
#include "launch/StartDescription.h"

#include "launch/ParameterText.h"

#include <QStringDecoder>

QString startDescription(const StartPlan& plan) {
    QString text = plan.program;
    for (const QString& argument : plan.arguments)
        text += u'\n' + argument;
    if (plan.mapFile) {
        text += QStringLiteral("\n\nMap command file %1:\n").arg(plan.mapFile->path);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The conversion to QString does the decoding, so hasError means something only after this
        // line.
        const QString content = utf8(plan.mapFile->content);
        // An archive's own encoding shows as the name it stands for.
        if (utf8.hasError())
            text += QStringLiteral("map ") + quotedName(plan.mapFile->mapName) +
                    QStringLiteral("\n(the name in the bytes its archive stores it in)");
        else
            text += content;
    }
    return text;
}
