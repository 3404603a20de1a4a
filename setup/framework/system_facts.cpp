// The process, the machine, architecture and region.
#include "setup/framework/system_helpers.h"

#include "platform/winapi/system.h"
#include "setup/framework/log.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<int, const char*>, 4> regions{
    {{1, "americas"}, {2, "emea"}, {3, "asia-pacific"}, {-1, "beta"}}};

}  // namespace

QString zecCommandLineArg(int index)
{
  const std::vector<std::string> arguments = winapi::system().commandLineArguments();
  if (index < 0 || static_cast<std::size_t>(index) >= arguments.size()) return QString();
  return QString::fromStdString(arguments[static_cast<std::size_t>(index)]);
}

QRect zecDesktopRect()
{
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect();
}

bool zecSleep(std::uint32_t milliseconds)
{
  return winapi::system().sleep(milliseconds);
}

std::uint32_t zecTimeStamp()
{
  return static_cast<std::uint32_t>(winapi::system().systemTimeAsFileTime() & 0xFFFFFFFFu);
}

int zecArchitectureCode()
{
  return winapi::system().runsOn64BitSystem() ? 3 : 1;
}

QString zecArchitectureName()
{
  switch (zecArchitectureCode()) {
  case 1: return QStringLiteral("ia32");
  case 2: return QStringLiteral("ia64");
  case 3: return QStringLiteral("amd64");
  default: return QString();
  }
}

bool zecMatchesArchitecture(const QString& list)
{
  const QString name = zecArchitectureName().toLower();
  if (name.isEmpty()) return true;
  static const QRegularExpression whitespace(QStringLiteral("\\s+"));
  return list.toLower().split(whitespace, Qt::SkipEmptyParts).contains(name);
}

QString zecRegionName(int code)
{
  for (const auto& [number, name] : regions)
    if (number == code) return QString::fromLatin1(name);
  return QStringLiteral("unknown");
}

int zecRegionCode(const QString& name)
{
  for (const auto& [number, text] : regions)
    if (name == QLatin1String(text)) return number;
  return 0;
}

bool zecRestartSystem(const QString& reason, int timeout)
{
  zecLog(QStringLiteral("zecRestartSystem: reason: %1, timeout: %2").arg(reason).arg(timeout));
  // Applications that still answer may save their work; only hung ones are
  // closed by force.
  return winapi::system().restartSystem(winapi::System::reasonPlannedApplicationInstallation,
                                        winapi::System::exitReboot | winapi::System::exitForceIfHung);
}
