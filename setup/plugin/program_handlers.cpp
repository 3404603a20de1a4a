#include "setup/plugin/program_handlers.h"

#include "platform/winapi/system.h"
#include "setup/framework/log.h"
#include "setup/framework/message_factory.h"
#include "setup/framework/reg_key.h"
#include "setup/framework/system_helpers.h"
#include "setup/framework/trust_faults.h"
#include "setup/plugin/held_folder.h"
#include "setup/plugin/msi_library.h"
#include "setup/plugin/setup_manager.h"
#include "setup/plugin/version_compare.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <string>
#include <vector>

namespace {

enum class RunOutcome { notStarted, refused, exited, crashed };

// The installer's file name followed by the split command line.
QStringList programArguments(const QString& installer, const QString& commandLine)
{
  QStringList arguments{QFileInfo(installer).fileName()};
  arguments << zecSplitArguments(commandLine);
  return arguments;
}

// Why the program may not be given `arguments` (its own name first): the
// refusal of the first path among the others (an argument, or the value of
// an option "name=value", that begins with "/") that another user could
// change or make first (TStpHeldFolder::programRefusal); empty when none.
QString pathArgumentRefusal(const QStringList& arguments)
{
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    const qsizetype equals = argument.indexOf(QLatin1Char('='));
    for (const QString& path : {argument, equals < 0 ? QString() : argument.mid(equals + 1)}) {
      if (!path.startsWith(QLatin1Char('/'))) continue;
      if (const QString refused = TStpHeldFolder::programRefusal(path); !refused.isEmpty()) return refused;
    }
  }
  return QString();
}

// Starts `installer` in its own directory (the child's only) and waits for
// it, keeping the event loop running; `errors` (may be null) gets what it
// wrote to its standard error. A program that another user could change or
// exchange (it, or a folder above it, fails the trusted-path rule), or one
// whose arguments name such a path, is refused, never started: `refusal`
// gets why.
RunOutcome runProgram(const QString& installer, const QStringList& arguments, int* exitCode, std::string* errors,
                      QString* refusal)
{
  winapi::System& system = winapi::system();
  std::vector<std::string> argv;
  for (const QString& argument : arguments) argv.push_back(argument.toStdString());
  const QFileInfo file(installer);
  const TrustedEntry program = zecOpenTrustedFile(file.absoluteFilePath());
  if (zecOthersCouldChange(program.refusal())) {
    *refusal = zecTrustRefusalText(program.refusal());
    return RunOutcome::refused;
  }
  if (*refusal = pathArgumentRefusal(arguments); !refusal->isEmpty()) return RunOutcome::refused;
  winapi::System::Program child = 0;
  if (!system.startProgram(file.absoluteFilePath().toStdString(), argv, file.absolutePath().toStdString(), &child))
    return RunOutcome::notStarted;
  for (;;) {
    const winapi::System::ProgramState state = system.pollProgram(child, exitCode, errors);
    if (state == winapi::System::ProgramState::exited) return RunOutcome::exited;
    if (state == winapi::System::ProgramState::crashed) return RunOutcome::crashed;
    QCoreApplication::processEvents();
    system.sleep(100);
  }
}

// A program refused by the trusted-path rule: said on the page and on
// standard error; the component fails.
void reportRefusal(TStpHandler* handler, const QString& refusal)
{
  zecReportRefusal(refusal);
  handler->reportMessage(STP::Fatal, refusal);
  handler->setStatus(STP::Failed);
}

// How messages name the component: its display name, else its name.
QString componentName(TStpHandler* handler)
{
  const QString shown = handler->displayName();
  return shown.isEmpty() ? handler->name() : shown;
}

// The first reference "{name}" left in `text` after substitution, without
// its braces; empty when none is left.
QString unresolvedReference(const QString& text)
{
  static const QRegularExpression reference(QStringLiteral("\\{([-_=.()a-zA-Z]+)\\}"));
  return reference.match(text).captured(1);
}

// The component's command line as the symbols stand now, when it runs: the
// pages before it (a browse page's folder among them) have set theirs. A
// reference that is still unresolved would reach the program as written:
// the component fails instead, with a message naming the symbol. False then.
bool commandLineNow(TStpHandler* handler, const char* context, QString* commandLine)
{
  *commandLine = handler->value(QStringLiteral("command_line"), QString());
  const QString missing = unresolvedReference(*commandLine);
  if (missing.isEmpty()) return true;
  handler->reportMessage(STP::Error, QCoreApplication::translate(context, "%1: the command line refers to {%2}, "
                                                                          "which has no value.")
                                         .arg(componentName(handler), missing));
  handler->setStatus(STP::Failed);
  return false;
}

// A program that failed says why: the first line it wrote to its standard
// error (blank lines skipped), else its exit status.
void reportFailedExit(TStpHandler* handler, const char* context, int exitCode, const std::string& errors)
{
  QString first;
  for (const QString& line : QString::fromLocal8Bit(errors).split(QLatin1Char('\n')))
    if (first = line.trimmed(); !first.isEmpty()) break;
  handler->reportMessage(
      STP::Error, first.isEmpty()
                      ? QCoreApplication::translate(context, "%1: the install program ended with exit status %2.")
                            .arg(componentName(handler))
                            .arg(exitCode)
                      : QCoreApplication::translate(context, "%1: %2").arg(componentName(handler), first));
}

// installer (found, then its short form) and command_line, logged.
void readProgramSettings(TStpHandler* handler, QString* installer, QString* commandLine)
{
  *installer = handler->resolvePath(handler->value(QStringLiteral("installer")));
  zecLog(QStringLiteral("installer: %1").arg(*installer));
  *installer = zecShortPathName(*installer);
  zecLog(QStringLiteral("installer short: %1").arg(*installer));
  *commandLine = handler->value(QStringLiteral("command_line"), QString());
}

// A program that did not exit on its own has not installed anything.
void reportCrash(TStpHandler* handler, const char* context, const QString& installer)
{
  handler->reportMessage(
      STP::Fatal, QCoreApplication::translate(context, "The program %1 ended abnormally.").arg(installer));
  handler->setStatus(STP::Failed);
}

bool finishSetup(TStpHandler* handler)
{
  if (handler->status() != STP::Failed) return true;
  emit handler->aborted();
  return false;
}

}  // namespace

TStpInstExeHandler::TStpInstExeHandler(TZecXmlNode* node, TStpManager* manager)
    : TStpHandler(node, manager, QStringLiteral("instexe"))
{
  readProgramSettings(this, &installer_, &commandLine_);
}

int TStpInstExeHandler::status()
{
  if (status_ == STP::Unknown) {
    if (installer_.isEmpty()) {
      reportMessage(STP::Fatal, tr("Could not locate instexe executable (%1).").arg(installer_));
      status_ = STP::NotInstalled;
    } else {
      status_ = STP::ToInstall;
    }
  }
  return status_;
}

bool TStpInstExeHandler::setup()
{
  if (!commandLineNow(this, "TStpInstExeHandler", &commandLine_)) return finishSetup(this);
  const QStringList arguments = programArguments(installer_, commandLine_);
  zecLog(QStringLiteral("instexe: running >>>%1<<<").arg(arguments.join(QStringLiteral("---"))));
  emit background(uiStyle() == 2);
  int exitCode = 0;
  std::string errors;
  QString refusal;
  switch (runProgram(installer_, arguments, &exitCode, &errors, &refusal)) {
  case RunOutcome::refused:
    reportRefusal(this, refusal);
    break;
  case RunOutcome::exited:
    if (exitCode != 0) reportFailedExit(this, "TStpInstExeHandler", exitCode, errors);
    setStatus(exitCode == 0 ? STP::Done : STP::Failed);
    break;
  case RunOutcome::crashed:
    reportCrash(this, "TStpInstExeHandler", installer_);
    break;
  case RunOutcome::notStarted:
    reportMessage(STP::Fatal, tr("Could not launch executable (%1).").arg(installer_));
    setStatus(STP::Failed);
    break;
  }
  return finishSetup(this);
}

TStpInstMsiHandler::TStpInstMsiHandler(TZecXmlNode* node, TStpManager* manager)
    : TStpHandler(node, manager, QStringLiteral("msiRuntime"))
{
  readProgramSettings(this, &installer_, &commandLine_);
  requiredVersion_ = value(QStringLiteral("version"), QStringLiteral("2.0"));
  setRunsFirst(true);
}

QString TStpInstMsiHandler::msiDllPath()
{
  TRegKey key(winapi::reg::localMachine, QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer"),
              winapi::reg::allAccess);
  QString location;
  if (key.open() != 0 || key.queryValue(QStringLiteral("InstallerLocation"), location) != 0) return QString();
  return location + QDir::separator() + QStringLiteral("msi.dll");
}

QString TStpInstMsiHandler::fileVersion(const QString& path)
{
  winapi::System& system = winapi::system();
  winapi::System::VersionResource resource;
  QString subBlock;
  if (system.fileVersionResource(path.toStdString(), &resource) && resource.translation.size() == 4) {
    const auto& t = resource.translation;
    const unsigned language = t[0] | (t[1] << 8);
    const unsigned codePage = t[2] | (t[3] << 8);
    subBlock = QString::asprintf("\\StringFileInfo\\%04X%04X\\FileVersion", language, codePage);
  } else {
    subBlock = QString::asprintf("\\StringFileInfo\\%04X04B0\\FileVersion", unsigned(system.userDefaultLangID()));
  }
  QString version;
  for (const auto& [name, text] : resource.strings)
    if (QString::fromStdString(name).compare(subBlock, Qt::CaseInsensitive) == 0) version = QString::fromStdString(text);
  if (version.isEmpty()) zecLogError(QStringLiteral("Could not retrieve msi version string: %1").arg(errorText(0)));
  return version;
}

int TStpInstMsiHandler::status()
{
  if (status_ != STP::Unknown) return status_;
  if (installer_.isEmpty()) {
    reportMessage(STP::Fatal, tr("Could not locate instmsi executable (%1)").arg(installer_));
    status_ = STP::Unknown;  // the fatal message aborted the handler; the runtime update still runs
    return status_;
  }
  // (major, minor) as integers: a minor of 10 is newer than 9, never a
  // whole unit more.
  const SStpVersion installed = stpParseVersion(fileVersion(msiDllPath()));
  const SStpVersion required = stpParseVersion(requiredVersion_);
  int result = STP::ToInstall;
  if (!installed.valid)
    result = STP::NotInstalled;
  else if (std::make_pair(installed.major, installed.minor) >= std::make_pair(required.major, required.minor))
    result = STP::Done;
  setStatus(result);
  return status_;
}

bool TStpInstMsiHandler::setup()
{
  if (!commandLineNow(this, "TStpInstMsiHandler", &commandLine_)) return finishSetup(this);
  if (commandLine_.isEmpty()) {
    const int required = stpParseVersion(requiredVersion_).major;
    if (required < 2)
      commandLine_ = QStringLiteral("/q");
    else if (required < 3)
      commandLine_ = QStringLiteral("/q /c:\"msiinst /delayrebootq\"");
    else if (required < 4)
      commandLine_ = QStringLiteral("/quiet /norestart");
  }
  const QStringList arguments = programArguments(installer_, commandLine_);
  zecLog(QStringLiteral("instmsi: running >>>%1<<<").arg(arguments.join(QStringLiteral("---"))));
  // The update replaces msi.dll: nothing may hold it loaded.
  TStpMsiLibrary::shared()->close();
  int exitCode = 0;
  QString refusal;
  switch (runProgram(installer_, arguments, &exitCode, nullptr, &refusal)) {
  case RunOutcome::refused:
    reportRefusal(this, refusal);
    break;
  case RunOutcome::exited:
    if (exitCode == 0) {
      setStatus(STP::Done);
    } else if (exitCode == 3010) {
      zecLog(QStringLiteral("instmsihandler: msi process indicated a reboot is required"));
      setupManager()->setNeedReboot();
      const QString path = msiDllPath();
      if (!path.isEmpty()) {
        TStpMsiLibrary::shared()->loadFrom(path);
        setStatus(STP::Done);
      } else {
        reportMessage(STP::Fatal,
                      TZecMessageFactory(setupManager(), configNode(), QStringLiteral("TStpInstMsiHandler"), 1, true)
                          .message(QStringLiteral(" Could not reload Microsoft Installer after updating it. Please "
                                                  "reboot and try the installation again.")));
        setStatus(STP::Failed);
      }
    } else {
      setStatus(STP::Failed);
    }
    break;
  case RunOutcome::crashed:
    reportCrash(this, "TStpInstMsiHandler", installer_);
    break;
  case RunOutcome::notStarted:
    reportMessage(STP::Fatal, tr("Could not launch Microsoft Installer Runtime installation (%1).").arg(installer_));
    setStatus(STP::Failed);
    break;
  }
  return finishSetup(this);
}

TStpHandler* stpCreateInstExeHandler(TStpManager* manager, TZecXmlNode* node)
{
  return new TStpInstExeHandler(node, manager);
}

TStpHandler* stpCreateInstMsiHandler(TStpManager* manager, TZecXmlNode* node)
{
  return new TStpInstMsiHandler(node, manager);
}

#include "moc_program_handlers.cpp"
