// LinuxSystem's modules, version resources and child programs.

#include "platform/winapi/linux_system.h"

#include "platform/winapi/child_environment.h"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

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
  // The child's standard error goes to a file in memory, not a pipe: nothing
  // has to drain it while the child runs, and nothing it leaves running is
  // stopped by a closed pipe later. Without one it inherits ours.
  const int errors = memfd_create("program-errors", MFD_CLOEXEC);
  if (errors >= 0) posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
  // With raised rights the child takes no code from the caller's environment.
  std::vector<std::string> raised;
  std::vector<char*> entries;
  char* const* environment = environ;
  if (runsAsAdministrator()) {
    raised = raisedChildEnvironment(environ, ::geteuid());
    for (std::string& entry : raised) entries.push_back(entry.data());
    entries.push_back(nullptr);
    environment = entries.data();
  }
  pid_t pid = 0;
  // posix_spawn has no umask of its own: the child inherits the one set here.
  const mode_t mask = ::umask(022);
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environment);
  ::umask(mask);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    if (errors >= 0) close(errors);
    return false;
  }
  *child = static_cast<Program>(pid);
  if (errors >= 0) errorFiles_[*child] = errors;
  return true;
}

namespace {

// The whole content of the file `descriptor`, which is then closed; what it
// held is passed on to this process's standard error as well.
std::string takeErrorOutput(int descriptor)
{
  std::string text;
  char block[4096];
  for (off_t at = 0;;) {
    const ssize_t got = pread(descriptor, block, sizeof block, at);
    if (got <= 0) break;
    text.append(block, static_cast<std::size_t>(got));
    at += got;
  }
  close(descriptor);
  for (std::size_t written = 0; written < text.size();) {
    const ssize_t put = write(STDERR_FILENO, text.data() + written, text.size() - written);
    if (put <= 0) break;
    written += static_cast<std::size_t>(put);
  }
  return text;
}

}  // namespace

System::ProgramState LinuxSystem::pollProgram(Program child, int* exitCode, std::string* errorOutput)
{
  if (errorOutput) errorOutput->clear();
  int status = 0;
  const pid_t pid = waitpid(static_cast<pid_t>(child), &status, WNOHANG);
  if (pid == 0) return ProgramState::running;
  if (const auto errors = errorFiles_.find(child); errors != errorFiles_.end()) {
    std::string text = takeErrorOutput(errors->second);
    errorFiles_.erase(errors);
    if (errorOutput) *errorOutput = std::move(text);
  }
  if (pid < 0 || !WIFEXITED(status)) return ProgramState::crashed;
  *exitCode = WEXITSTATUS(status);
  return ProgramState::exited;
}

}  // namespace winapi
