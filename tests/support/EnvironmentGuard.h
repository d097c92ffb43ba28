// EnvironmentGuard, which sets environment variables for one test or scope and puts back what was
// there (a value or no variable at all) when it ends.
#pragma once

#include <map>
#include <optional>
#include <string>

class EnvironmentGuard {
  public:
    EnvironmentGuard() = default;
    // Sets one variable at once; value null removes it.
    EnvironmentGuard(const char* name, const char* value);
    EnvironmentGuard(const EnvironmentGuard&) = delete;
    EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;
    ~EnvironmentGuard();

    // Sets the variable (value null removes it), remembering its first value to put back.
    void Set(const char* name, const char* value);

  private:
    std::map<std::string, std::optional<std::string>> saved;
};
