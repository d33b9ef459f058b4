// SPDX-License-Identifier: MIT
#pragma once
// Environment variables taken out for the time of a test and given back as
// they were (set to their old values, or unset again) when it ends, so that a
// test that sets the locale's variables leaves none of them behind.
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TScopedEnvironment {
 public:
  // Saves and unsets each of Names.
  explicit TScopedEnvironment(std::initializer_list<const char*> Names) {
    for (const char* Name : Names) {
      const char* Value = std::getenv(Name);
      Saved_.emplace_back(Name, Value ? std::optional<std::string>(Value) : std::nullopt);
      unsetenv(Name);
    }
  }
  ~TScopedEnvironment() {
    for (const auto& [Name, Value] : Saved_) {
      if (Value)
        setenv(Name.c_str(), Value->c_str(), 1);
      else
        unsetenv(Name.c_str());
    }
  }
  TScopedEnvironment(const TScopedEnvironment&) = delete;
  TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> Saved_;
};
