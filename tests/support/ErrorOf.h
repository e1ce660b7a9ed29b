#pragma once

#include <QString>
#include <functional>
#include <optional>

// The message of the Error that the call throws; nothing when it returns. Any other exception
// passes through and fails the test.
std::optional<QString> errorOf(const std::function<void()>& call);
