// LinuxSystem's modules, version resources and child programs.

#include "platform/winapi/linux_system.h"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

extern char** environ;

namespace winapi {

System::Module LinuxSystem::loadLibrary(const std::string& path)
{
  // dlopen searches the library path for a bare name; a caller that meant a
  // file gets nothing rather than whatever the search finds.
  if (path.find('/') == std::string::npos) return nullptr;
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* LinuxSystem::procAddress(Module module, const std::string& name)
{
  return module ? dlsym(module, name.c_str()) : nullptr;
}

bool LinuxSystem::freeLibrary(Module module) { return module && dlclose(module) == 0; }

bool LinuxSystem::fileVersionResource(const std::string&, VersionResource*) const { return false; }

bool LinuxSystem::startProgram(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& workingDirectory, Program* child)
{
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!workingDirectory.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return false;
  *child = static_cast<Program>(pid);
  return true;
}

System::ProgramState LinuxSystem::pollProgram(Program child, int* exitCode)
{
  int status = 0;
  const pid_t pid = waitpid(static_cast<pid_t>(child), &status, WNOHANG);
  if (pid == 0) return ProgramState::running;
  if (pid < 0 || !WIFEXITED(status)) return ProgramState::crashed;
  *exitCode = WEXITSTATUS(status);
  return ProgramState::exited;
}

}  // namespace winapi
