#include "platform/winapi/child_environment.h"

#include <pwd.h>

#include <string_view>

namespace winapi {

namespace {

// Whether the variable `name` may keep `value`: a terminal's or the
// locale's, naming no file the C library or a program would read (a name
// with a '/' is taken as a path by both).
bool keptVariable(std::string_view name, std::string_view value)
{
  if (name == "TERM" || name == "COLORTERM" || name == "LANG" || name == "LANGUAGE" || name.substr(0, 3) == "LC_")
    return value.find('/') == std::string_view::npos;
  if (name == "TZ") {
    // A zone name ("Europe/Berlin", ":Europe/Berlin") is looked up in the
    // system's zone folder; a path is read as it stands.
    const std::string_view zone = value.substr(0, 1) == ":" ? value.substr(1) : value;
    return zone.substr(0, 1) != "/" && zone.find("..") == std::string_view::npos;
  }
  return false;
}

// HOME, SHELL, USER and LOGNAME of the account `user`.
void addAccount(uid_t user, std::vector<std::string>* environment)
{
  const passwd* account = ::getpwuid(user);
  if (!account) return;
  environment->push_back(std::string("HOME=") + account->pw_dir);
  environment->push_back(std::string("SHELL=") + (account->pw_shell && *account->pw_shell ? account->pw_shell : "/bin/sh"));
  environment->push_back(std::string("USER=") + account->pw_name);
  environment->push_back(std::string("LOGNAME=") + account->pw_name);
}

}  // namespace

std::vector<std::string> raisedChildEnvironment(const char* const* environment, uid_t user)
{
  std::vector<std::string> kept{std::string("PATH=") + raisedProgramPath};
  addAccount(user, &kept);
  for (const char* const* entry = environment; entry && *entry; ++entry) {
    const std::string_view text(*entry);
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos || equals == 0) continue;
    if (keptVariable(text.substr(0, equals), text.substr(equals + 1))) kept.emplace_back(text);
  }
  return kept;
}

}  // namespace winapi
