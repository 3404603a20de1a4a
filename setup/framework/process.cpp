#include "setup/framework/process.h"

#include "setup/framework/substitute.h"
#include "setup/framework/system_helpers.h"

#include <QRegularExpression>
#include <QTimer>

#include <memory>

namespace {

// The longest wait for a child to start (or fail to); a start that fails
// returns at once.
constexpr int startWaitMilliseconds = 30000;

std::unique_ptr<QMap<QString, TZecProcessFactory>>& factories()
{
  static std::unique_ptr<QMap<QString, TZecProcessFactory>> registry;
  return registry;
}

}  // namespace

TZecProcess::TZecProcess(const QString& program, QObject* parent, const char* name)
    : QProcess(parent), program_(program)
{
  if (name) setObjectName(QString::fromLatin1(name));
}

TZecProcess::~TZecProcess()
{
  stopPolling();
}

int TZecProcess::refreshState()
{
  if (QProcess::state() == QProcess::Running) state_ = 2;
  else if (state_ == 2) state_ = 3;
  return state_;
}

int TZecProcess::state()
{
  return refreshState();
}

void TZecProcess::checkState()
{
  const int before = state_;
  if (refreshState() != before) emit stateChanged(state_);
}

void TZecProcess::startPolling(int milliseconds, bool singleShot)
{
  if (pollTimer_) {
    pollTimer_->stop();
  } else {
    pollTimer_ = new QTimer(this);
    connect(pollTimer_, &QTimer::timeout, this, &TZecProcess::checkState);
  }
  pollTimer_->setSingleShot(singleShot);
  pollTimer_->start(milliseconds);
}

void TZecProcess::stopPolling()
{
  delete pollTimer_;
  pollTimer_ = nullptr;
}

void TZecProcess::setSubstitution(const QString& name, const QString& value)
{
  substitutions_.insert(name, value);
}

void TZecProcess::removeSubstitution(const QString& name)
{
  substitutions_.remove(name);
}

QString TZecProcess::substitution(const QString& name) const
{
  return substitutions_.value(name, QString());
}

void TZecProcess::prepare()
{
  prepareHook();
  static const QRegularExpression reference(QStringLiteral("\\{([-_a-zA-Z]+)\\}"));
  const QString text = zecReplaceReferences(argumentText_, reference, [this](const QString& name) {
    const QString value = substitution(name);
    return value.isNull() ? QStringLiteral("") : value;
  });
  QProcess::setProgram(program_);
  QProcess::setArguments(zecSplitArguments(text));
}

bool TZecProcess::start(QIODevice::OpenMode mode)
{
  const int before = state_;
  prepare();
  QProcess::start(mode);
  const bool started = waitForStarted(startWaitMilliseconds);
  state_ = started ? 1 : 0;
  if (state_ != before) emit stateChanged(state_);
  return started;
}

bool TZecProcess::launch(const QByteArray& input)
{
  if (!start()) return false;
  write(input);
  closeWriteChannel();
  return true;
}

bool TZecProcess::launch(const QString& input)
{
  return launch(input.toLocal8Bit());
}

TZecProcessFactory zecProcessFactory(const QString& kind)
{
  const auto& registry = factories();
  if (!kind.isEmpty() && registry && registry->contains(kind)) return registry->value(kind);
  return [](const QString& program, QObject* parent) { return new TZecProcess(program, parent); };
}

TZecProcessFactoryRegistrar::TZecProcessFactoryRegistrar(const QString& kind, TZecProcessFactory factory) : kind_(kind)
{
  auto& registry = factories();
  if (!registry) registry = std::make_unique<QMap<QString, TZecProcessFactory>>();
  registry->insert(kind, std::move(factory));
}

TZecProcessFactoryRegistrar::~TZecProcessFactoryRegistrar()
{
  auto& registry = factories();
  if (!registry) return;
  registry->remove(kind_);
  if (registry->isEmpty()) registry.reset();
}
