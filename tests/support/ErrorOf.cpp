/*
 * Turns a thrown Error into a value, keeping an empty message distinct from no Error.
 */
#include "support/ErrorOf.h"

#include "base/Error.h"

std::optional<QString> errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Error& e) {
        return e.message();
    }
    return std::nullopt;
}
