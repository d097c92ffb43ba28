// EnvironmentGuard over setenv and unsetenv.
#include "EnvironmentGuard.h"

#include <cstdlib>

namespace {

void Put(const char* name, const char* value) {
    if (value != nullptr)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

} // namespace

EnvironmentGuard::EnvironmentGuard(const char* name, const char* value) {
    Set(name, value);
}

EnvironmentGuard::~EnvironmentGuard() {
    for (const auto& [name, value] : saved)
        Put(name.c_str(), value ? value->c_str() : nullptr);
}

void EnvironmentGuard::Set(const char* name, const char* value) {
    // Only the first Set of a name records what was there, so a later Set cannot overwrite that
    // record with a test's own value. An empty optional means the variable did not exist, and the
    // destructor then removes it.
    if (saved.count(name) == 0) {
        const char* old = std::getenv(name);
        saved[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    }
    Put(name, value);
}
