#include "platform/winapi/linux_system.h"

#include "platform/winapi/environment_expansion.h"
#include "platform/winapi/trusted_path.h"
#include "platform/winapi/winapi.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace winapi {

namespace {

struct LocaleIdentifier {
  std::string_view language;
  std::string_view country;
  std::uint32_t lcid;
};

// The first entry of each language is its primary locale, used for countries
// the table lacks.
constexpr std::array<LocaleIdentifier, 40> localeTable{{
    {"ar", "SA", 0x0401}, {"bg", "BG", 0x0402}, {"ca", "ES", 0x0403}, {"zh", "CN", 0x0804},
    {"zh", "TW", 0x0404}, {"zh", "HK", 0x0C04}, {"cs", "CZ", 0x0405}, {"da", "DK", 0x0406},
    {"de", "DE", 0x0407}, {"de", "CH", 0x0807}, {"de", "AT", 0x0C07}, {"el", "GR", 0x0408},
    {"en", "US", 0x0409}, {"en", "GB", 0x0809}, {"en", "AU", 0x0C09}, {"en", "CA", 0x1009},
    {"es", "ES", 0x0C0A}, {"es", "MX", 0x080A}, {"fi", "FI", 0x040B}, {"fr", "FR", 0x040C},
    {"fr", "BE", 0x080C}, {"fr", "CA", 0x0C0C}, {"fr", "CH", 0x100C}, {"he", "IL", 0x040D},
    {"hu", "HU", 0x040E}, {"it", "IT", 0x0410}, {"ja", "JP", 0x0411}, {"ko", "KR", 0x0412},
    {"nl", "NL", 0x0413}, {"nl", "BE", 0x0813}, {"nb", "NO", 0x0414}, {"pl", "PL", 0x0415},
    {"pt", "BR", 0x0416}, {"pt", "PT", 0x0816}, {"ru", "RU", 0x0419}, {"sv", "SE", 0x041D},
    {"tr", "TR", 0x041F}, {"sk", "SK", 0x041B}, {"sl", "SI", 0x0424}, {"uk", "UA", 0x0422},
}};

constexpr std::uint32_t englishUnitedStates = 0x0409;

bool isAsciiLetters(std::string_view text)
{
  if (text.empty()) return false;
  for (char c : text)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

// The locale name the process runs in, in the order the C library and the
// toolkit consult the environment for messages.
std::string environmentLocaleName()
{
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return {};
}

std::string userRegistryDirectory()
{
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && *config) return std::string(config) + "/quillon/registry";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.config/quillon/registry";
}

std::string machineRegistryDirectory()
{
  const char* directory = std::getenv("QUILLON_MACHINE_REGISTRY");
  return directory && *directory ? directory : "/var/lib/quillon/registry";
}

}  // namespace

LinuxSystem::LinuxSystem() : LinuxSystem(userRegistryDirectory(), machineRegistryDirectory()) {}

LinuxSystem::LinuxSystem(const std::string& userRegistryDirectory, const std::string& machineRegistryDirectory)
    : registry_(std::make_unique<FileRegistryStore>(userRegistryDirectory, machineRegistryDirectory))
{
}

LocaleName parseLocaleName(const std::string& name)
{
  // language[_COUNTRY][.codeset][@modifier]
  std::string_view text = name;
  text = text.substr(0, text.find_first_of(".@"));
  const std::size_t separator = text.find('_');
  std::string_view language = text.substr(0, separator);
  std::string_view country = separator == std::string_view::npos ? std::string_view{} : text.substr(separator + 1);
  LocaleName result;
  if (!isAsciiLetters(language) || language == "C" || language == "POSIX") return result;
  result.language = language;
  if (isAsciiLetters(country)) result.country = country;
  return result;
}

std::uint32_t localeIdentifier(const LocaleName& locale)
{
  const LocaleIdentifier* primary = nullptr;
  for (const LocaleIdentifier& entry : localeTable) {
    if (entry.language != locale.language) continue;
    if (entry.country == locale.country) return entry.lcid;
    if (!primary) primary = &entry;
  }
  return primary ? primary->lcid : englishUnitedStates;
}

std::string LinuxSystem::isoCountryName() const
{
  return parseLocaleName(environmentLocaleName()).country;
}

std::uint32_t LinuxSystem::userDefaultLCID() const
{
  return localeIdentifier(parseLocaleName(environmentLocaleName()));
}

std::uint16_t LinuxSystem::userDefaultLangID() const
{
  return static_cast<std::uint16_t>(userDefaultLCID() & 0xFFFF);
}

std::FILE* LinuxSystem::openFile(const std::string& path, const std::string& mode) const
{
  if (path.empty()) return nullptr;
  return std::fopen(path.c_str(), mode.c_str());
}

bool LinuxSystem::fileStatus(const std::string& path, FileStatus* status) const
{
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return false;
  status->mode = info.st_mode;
  status->directory = S_ISDIR(info.st_mode);
  status->size = status->directory ? 0 : static_cast<std::uint64_t>(info.st_size);
  return true;
}

bool LinuxSystem::makeDirectory(const std::string& path) const
{
  if (path.empty() || ::mkdir(path.c_str(), 0700) != 0) return false;
  // The mode from the code: set on the folder made, never through a link.
  const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  const bool given = fd >= 0 && ::fchmod(fd, trusted_mode::folder) == 0;
  if (fd >= 0) ::close(fd);
  return given;
}

bool LinuxSystem::removeDirectory(const std::string& path) const
{
  return !path.empty() && ::rmdir(path.c_str()) == 0;
}

bool LinuxSystem::removeFile(const std::string& path) const
{
  return !path.empty() && ::unlink(path.c_str()) == 0;
}

bool LinuxSystem::renameFile(const std::string& from, const std::string& to) const
{
  return !from.empty() && !to.empty() && std::rename(from.c_str(), to.c_str()) == 0;
}

std::string LinuxSystem::tempDirectory() const
{
  const char* value = std::getenv("TMPDIR");
  return value && *value ? value : "/tmp";
}

std::string LinuxSystem::systemDirectory() const
{
  return "/usr/lib";
}

bool LinuxSystem::shortPathName(const std::string& path, std::string* result) const
{
  *result = path;
  return true;
}

bool LinuxSystem::expandEnvironment(const std::string& text, std::size_t maxChars, std::string* result) const
{
  const VariableLookup lookup = [this](const std::string& name, std::string* value) {
    if (const char* found = std::getenv(name.c_str())) {
      *value = found;
      return true;
    }
    if (name != "TEMP" && name != "TMP") return false;
    *value = tempDirectory();
    return true;
  };
  return expandReferences(text, lookup, maxChars, result);
}

std::vector<std::string> LinuxSystem::commandLineArguments() const
{
  return processArguments();
}

std::uint32_t LinuxSystem::processId() const
{
  return static_cast<std::uint32_t>(::getpid());
}

bool LinuxSystem::runsOn64BitSystem() const
{
  struct utsname host {};
  if (::uname(&host) != 0) return sizeof(void*) == 8;
  const std::string_view machine = host.machine;
  return machine.find("64") != std::string_view::npos || machine == "s390x";
}

bool LinuxSystem::sleep(std::uint32_t milliseconds) const
{
  timespec wanted{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  return ::nanosleep(&wanted, nullptr) == 0;
}

std::uint64_t LinuxSystem::systemTimeAsFileTime() const
{
  // 100 ns ticks between 1601-01-01 and 1970-01-01.
  constexpr std::uint64_t unixEpochAsFileTime = 116444736000000000ULL;
  const auto sinceUnixEpoch = std::chrono::system_clock::now().time_since_epoch();
  return unixEpochAsFileTime +
         static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceUnixEpoch).count() / 100);
}

std::vector<std::string> LinuxSystem::executableSuffixes() const
{
  return {""};
}

std::string LinuxSystem::programSuffix() const
{
  return "";
}

char LinuxSystem::pathListSeparator() const
{
  return ':';
}

bool LinuxSystem::systemMessage(std::uint32_t, std::string*) const
{
  // The installer's error codes are Windows codes; Linux has no texts for
  // them, so callers show their own fallback.
  return false;
}

bool LinuxSystem::restartSystem(std::uint32_t, std::uint32_t)
{
  return false;
}

bool LinuxSystem::resolveShellLink(const std::string&, std::string*) const
{
  return false;
}

}  // namespace winapi
