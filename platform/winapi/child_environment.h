#pragma once
// The environment of a program started with the administrator's rights.
// The caller's environment is whatever the user who started it had: a
// PATH naming another user's folder, BASH_ENV or ENV naming their script,
// LD_PRELOAD naming their library, exported shell functions standing in for
// commands. Started as root, a program gets none of that: only variables
// that name no code, and a PATH, home and shell of root's own.

#include <sys/types.h>

#include <string>
#include <vector>

namespace winapi {

// The PATH a program started with raised rights searches: the system's
// folders only.
inline constexpr const char* raisedProgramPath = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";

// `environment` ("NAME=value" entries, null-terminated as environ) as a
// program started as the user `user` with raised rights gets it: PATH is
// raisedProgramPath; HOME, SHELL, USER and LOGNAME are those of `user`'s
// account (left out when the account is unknown); of the rest only TERM,
// COLORTERM, LANG, LANGUAGE, LC_* and TZ are kept, and only with values that
// name no file (no '/' but in TZ, which must be neither an absolute path
// nor one with ".."). Everything else is left out. Linear in the entries;
// any content is safe.
std::vector<std::string> raisedChildEnvironment(const char* const* environment, uid_t user);

}  // namespace winapi
