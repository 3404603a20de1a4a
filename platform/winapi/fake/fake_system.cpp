/*
 * Answers system calls from the tables a test injects, matching volumes and environment names
 * without regard to letter case and the other tables by exact key. Module handles and scripted
 * children are tracked between calls, so loads pair with frees and starts with polls. Programs
 * without a scripted outcome are passed on to the real system.
 */
#include "platform/winapi/fake/fake_system.h"

#include "platform/winapi/environment_expansion.h"

#include <algorithm>
#include <cctype>

namespace winapi {

namespace {

// The cast to unsigned char keeps bytes above 0x7F within the range toupper accepts.
std::string upper(std::string text)
{
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool beginsWithIgnoringCase(const std::string& text, const std::string& prefix)
{
  return text.size() >= prefix.size() && upper(text.substr(0, prefix.size())) == upper(prefix);
}

}  // namespace

std::string FakeSystem::volumeOf(const std::string& path) const
{
  std::string best;
  // With roots "C:\" and "C:\Mount\", the path "c:\mount\x" gives "C:\Mount\", spelled as in the
  // table. The strict comparison keeps the first of equally long roots.
  for (const Volume& volume : volumeTable)
    if (volume.root.size() > best.size() && beginsWithIgnoringCase(path, volume.root)) best = volume.root;
  if (!best.empty()) return best;
  const bool driveLetter = path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
                           (path[2] == '\\' || path[2] == '/');
  // Without a matching volume, "d:/x" gives "D:/".
  return driveLetter ? upper(path.substr(0, 3)) : std::string();
}

bool FakeSystem::diskFreeSpace(const std::string& path, DiskSpace* space) const
{
  const std::string root = volumeOf(path);
  auto volume = std::find_if(volumeTable.begin(), volumeTable.end(),
                             [&](const Volume& v) { return !root.empty() && upper(v.root) == upper(root); });
  // volumeOf can name a drive that is not in the table, which fails here. The check for empty
  // readings also keeps size() - 1 below from wrapping around.
  if (volume == volumeTable.end() || volume->unreadable || volume->readings.empty()) return false;
  auto& self = const_cast<Volume&>(*volume);  // the reading sequence advances on every call
  *space = self.readings[std::min(self.nextReading, self.readings.size() - 1)];
  ++self.nextReading;
  return true;
}

std::vector<std::string> FakeSystem::volumes() const
{
  std::vector<std::string> roots;
  for (const Volume& volume : volumeTable) roots.push_back(volume.root);
  return roots;
}

bool FakeSystem::shortPathName(const std::string& path, std::string* result) const
{
  auto found = shortNames.find(path);
  if (found == shortNames.end()) {
    *result = path;
    return true;
  }
  if (found->second.empty()) return false;
  *result = found->second;
  return true;
}

bool FakeSystem::expandEnvironment(const std::string& text, std::size_t maxChars, std::string* result) const
{
  // Scans the whole map because its keys are ordered with letter case. If both "TEMP" and "Temp"
  // exist, "TEMP" sorts first and wins.
  const VariableLookup lookup = [this](const std::string& name, std::string* value) {
    for (const auto& [key, entry] : environment)
      if (upper(key) == upper(name)) {
        *value = entry;
        return true;
      }
    return false;
  };
  return expandReferences(text, lookup, maxChars, result);
}

bool FakeSystem::resolveShellLink(const std::string& path, std::string* target) const
{
  auto found = shellLinks.find(path);
  if (found == shellLinks.end()) return false;
  *target = found->second;
  return true;
}

}  // namespace winapi

namespace winapi {

System::Module FakeSystem::loadLibrary(const std::string& path)
{
  loadRequests.push_back(path);
  auto found = modules.find(path);
  if (found == modules.end()) return nullptr;
  // The handle is the address of the export table inside modules, so repeated loads of a path give
  // the same handle. It holds until the test erases that entry.
  Module module = &found->second;
  ++loaded_[module];
  return module;
}

void* FakeSystem::procAddress(Module module, const std::string& name)
{
  // This check must precede the cast, which is valid just for pointers that loadLibrary gave out.
  if (!loaded_.count(module)) return nullptr;
  const auto& exports = *static_cast<std::map<std::string, void*>*>(module);
  auto found = exports.find(name);
  return found == exports.end() ? nullptr : found->second;
}

bool FakeSystem::freeLibrary(Module module)
{
  auto found = loaded_.find(module);
  if (found == loaded_.end()) return false;
  // Two loads need two frees before procAddress stops answering.
  if (--found->second == 0) loaded_.erase(found);
  return true;
}

bool FakeSystem::fileVersionResource(const std::string& path, VersionResource* resource) const
{
  auto found = versionResources.find(path);
  if (found == versionResources.end()) return false;
  *resource = found->second;
  return true;
}

bool FakeSystem::startProgram(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& workingDirectory, Program* child)
{
  programRuns.push_back({program, arguments, workingDirectory});
  if (programOutcomes.empty()) return real_.startProgram(program, arguments, workingDirectory, child);
  // The outcome is used up even when it scripts a failed launch, so the next start takes the
  // following one.
  const ProgramOutcome outcome = programOutcomes.front();
  programOutcomes.pop_front();
  if (!outcome.launches) return false;
  *child = nextScripted_++;
  // Scripted children are numbered from 1 << 62 upwards, and pollProgram recognises them by their
  // entry here.
  scripted_[*child] = outcome;
  return true;
}

System::ProgramState FakeSystem::pollProgram(Program child, int* exitCode, std::string* errorOutput)
{
  auto found = scripted_.find(child);
  if (found == scripted_.end()) return real_.pollProgram(child, exitCode, errorOutput);
  const ProgramOutcome outcome = found->second;
  // An outcome is reported once, whatever its state; another poll of the same child goes to the
  // real system.
  scripted_.erase(found);
  // In other states *exitCode keeps the caller's value.
  if (outcome.state == ProgramState::exited) *exitCode = outcome.exitCode;
  if (errorOutput) errorOutput->clear();  // a scripted program writes nothing
  return outcome.state;
}

}  // namespace winapi
