#pragma once
// An environment variable set for the life of the object, and what it was
// put back afterwards (tests of what the environment chooses).
#include <cstdlib>
#include <optional>
#include <string>

class CScopedEnvironment {
  public:
    // Unset the variable with no value.
    CScopedEnvironment(std::string name, const std::optional<std::string>& value)
        : m_name(std::move(name)) {
        if (const char* old = std::getenv(m_name.c_str()); old != nullptr) {
            m_old = old;
        }
        Set(value);
    }
    ~CScopedEnvironment() { Set(m_old); }
    CScopedEnvironment(const CScopedEnvironment&) = delete;
    CScopedEnvironment& operator=(const CScopedEnvironment&) = delete;

  private:
    void Set(const std::optional<std::string>& value) const {
#if defined(_WIN32)
        ::_putenv_s(m_name.c_str(), value ? value->c_str() : "");
#else
        if (value) {
            ::setenv(m_name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(m_name.c_str());
        }
#endif
    }

    std::string m_name;
    std::optional<std::string> m_old;
};
