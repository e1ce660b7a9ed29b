#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The parameter text handed to the engine, built from what the window shows at Start. Every member
// has a default so that callers can name only the inputs they set.

struct ChosenMap {
    QString name{};
    // Whether the map command file was written; if not, the map goes on the command line.
    bool commandFileWritten = false;
};

struct ParameterInputs {
    // The selected mod's folder; none when no mod is listed.
    std::optional<QString> modFolder{};
    bool rulesChecked = false;
    // The checked configs in list order.
    QStringList checkedConfigs{};
    QString commandLineText{};
    std::optional<ChosenMap> map{};
};

QString parameterText(const ParameterInputs& inputs);
