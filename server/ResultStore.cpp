// ResultStore::Open: the connection setting decides the store; everything above it is the same.
#include "ResultStore.h"

#include "PostgresStore.h"
#include "SqliteStore.h"

std::unique_ptr<ResultStore> ResultStore::Open(std::string_view setting, int connections,
                                               std::string& error) {
    constexpr std::string_view sqlite = "sqlite:";
    if (setting.substr(0, sqlite.size()) == sqlite && setting.size() > sqlite.size())
        return SqliteStore::Open(std::string(setting.substr(sqlite.size())), connections, error);
    if (setting.substr(0, 13) == "postgresql://" || setting.substr(0, 11) == "postgres://")
        return PostgresStore::Open(std::string(setting), connections, error);
    error = "unknown store setting (expected sqlite:PATH or postgresql://...)";
    return nullptr;
}
