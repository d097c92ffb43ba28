// ResultStore::Open: the connection setting decides the store; everything above it is the same.
#include "ResultStore.h"

#include "PostgresStore.h"
#include "SqliteStore.h"

#include <algorithm>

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
    std::string_view rest;
    if (setting.substr(0, 13) == "postgresql://")
        rest = setting.substr(13);
    else if (setting.substr(0, 11) == "postgres://")
        rest = setting.substr(11);
    else
        return false;
    // The user part ends at the first '@' before the path; a ':' in it starts a password.
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?"));
    const auto at = authority.rfind('@');
    if (at != std::string_view::npos && authority.substr(0, at).find(':') != std::string_view::npos)
        return true;
    const auto query = rest.find('?');
    if (query == std::string_view::npos) return false;
    const std::string_view parameters = rest.substr(query + 1);
    for (std::size_t start = 0; start <= parameters.size();) {
        const auto end = std::min(parameters.find('&', start), parameters.size());
        if (parameters.substr(start, 9) == "password=") return true;
        start = end + 1;
    }
    return false;
}
