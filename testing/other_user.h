#pragma once
// quillon::test::asOtherUser: runs a piece of a test as another user of the
// machine (uid and gid 65534, "nobody"), in a child process, so that what it
// makes belongs to that user as if they had made it themselves.
// quillon::test::canActAsOtherUser tells whether the test may (it runs as
// root); tests that need it skip with that reason otherwise.

#include <functional>

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillon::test {

inline constexpr uid_t otherUser = 65534;

inline bool canActAsOtherUser() { return ::geteuid() == 0; }

inline constexpr const char* needsRoot = "making another user's files needs root";

// Runs `work` in a child as uid and gid `user` (umask 022); true when it
// returned true there.
inline bool asOtherUser(const std::function<bool()>& work, uid_t user = otherUser)
{
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::umask(022);
    if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0) ::_exit(2);
    ::_exit(work() ? 0 : 1);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace quillon::test
