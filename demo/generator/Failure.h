#pragma once

#include <QString>
#include <stdexcept>

// Something the generator could not do, phrased for the person who ran it: names the path and why.
class Failure : public std::runtime_error {
public:
    explicit Failure(const QString& message) : std::runtime_error(message.toStdString()) {}
};
