#pragma once

#include <QString>
#include <stdexcept>

// A failure that ends a handler and reaches the error report with exactly this text.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};
