// ResultStore::Open: the connection setting decides the store; everything above it is the same.
#include "ResultStore.h"

#include "PostgresStore.h"
#include "SqliteStore.h"

#include <libpq-fe.h>

#include <algorithm>

namespace {

bool IsPostgres(std::string_view setting) {
    return setting.substr(0, 13) == "postgresql://" || setting.substr(0, 11) == "postgres://";
}

// libpq's reading of an address; null when it cannot parse it. Its error message may quote the
// address, so it is dropped.
PQconninfoOption* Parsed(std::string_view setting) {
    char* message = nullptr;
    PQconninfoOption* options = PQconninfoParse(std::string(setting).c_str(), &message);
    if (message != nullptr) PQfreemem(message);
    return options;
}

} // namespace

std::unique_ptr<ResultStore> ResultStore::Open(std::string_view setting, int connections,
                                               std::string& error) {
    constexpr std::string_view sqlite = "sqlite:";
    if (setting.substr(0, sqlite.size()) == sqlite && setting.size() > sqlite.size())
        return SqliteStore::Open(std::string(setting.substr(sqlite.size())), connections, error);
    if (IsPostgres(setting)) {
        // Only what is wrong is said, never the address or a part of it.
        if (!ValidAddress(setting)) {
            error = "the address is not a valid PostgreSQL address";
            return nullptr;
        }
        return PostgresStore::Open(std::string(setting), connections, error);
    }
    error = "unknown store setting (expected sqlite:PATH or postgresql://...)";
    return nullptr;
}

namespace {

thread_local std::string lastFailure;

} // namespace

const std::string& ResultStore::LastFailure() {
    return lastFailure;
}

void ResultStore::Fail(std::string reason) {
    lastFailure = std::move(reason);
}

bool ResultStore::HoldsPassword(std::string_view setting) {
    if (!IsPostgres(setting)) return false;
    PQconninfoOption* options = Parsed(setting);
    if (options == nullptr) return false;
    bool holds = false;
    for (const PQconninfoOption* option = options; option->keyword != nullptr; ++option)
        if (std::string_view(option->keyword) == "password" && option->val != nullptr) holds = true;
    PQconninfoFree(options);
    return holds;
}

bool ResultStore::ValidAddress(std::string_view setting) {
    if (!IsPostgres(setting)) return true;
    PQconninfoOption* options = Parsed(setting);
    PQconninfoFree(options);
    return options != nullptr;
}
