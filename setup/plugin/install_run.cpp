// The install run of the setup manager: a status pass over every handler,
// the handlers' installs in the setup file's order, then the file's
// post-install registry action.
#include "setup/framework/reg_key.h"
#include "setup/framework/substitute.h"
#include "setup/framework/xml_node.h"
#include "setup/plugin/handler.h"
#include "setup/plugin/setup_manager.h"

namespace {

// The counts of the status pass.
struct StatusCounts {
  int productTotal = 0;
  int productDone = 0;
  int done = 0;
  int failed = 0;
  int total = 0;
};

constexpr int productRole = 4;

}  // namespace

int TStpManager::start()
{
  int result = 1;
  StatusCounts counts;
  for (TStpHandler* h : handlers_) {
    connect(h, &TStpHandler::exceptionMessage, this, &TStpManager::exceptionMessage);
    const int status = h->status();
    if (h->isEnabled()) emit stateChange(static_cast<STP::eStatus>(status), h);
    // A handler that runs first (the installer runtime) is installed before
    // the others compute their status.
    if (h->runsFirst()) result = runHandler(h);
    if (h->role() == productRole) {
      ++counts.productTotal;
      if (status == STP::Done) ++counts.productDone;
    }
    if (status == STP::Done) ++counts.done;
    else if (status == STP::Failed) ++counts.failed;
    else counts.total += h->weight();
    disconnect(h, &TStpHandler::exceptionMessage, this, &TStpManager::exceptionMessage);
  }
  emit progressUpdate(0, counts.total);

  if (counts.productDone == counts.productTotal) {
    result = 2;
  } else if (counts.failed > 0) {
    result = 0;
  } else {
    for (TStpHandler* h : handlers_) {
      if (result == 3) break;
      if (!h->runsFirst()) result = runHandler(h);
    }
  }
  if (config_) moveRegistryValue();
  return result;
}

int TStpManager::runHandler(TStpHandler* handler)
{
  if (!handler->isEnabled() || handler->status() == STP::Done) return 2;
  const QList<QMetaObject::Connection> connections{
      connect(handler, &TStpHandler::progressUpdate, this, &TStpManager::progressUpdate),
      connect(handler, &TStpHandler::progressMessage, this, &TStpManager::progressMessage),
      connect(handler, &TStpHandler::stateChange, this, &TStpManager::stateChange),
      connect(handler, &TStpHandler::exceptionMessage, this, &TStpManager::exceptionMessage),
      connect(handler, &TStpHandler::enableCancel, this, &TStpManager::enableCancel),
      connect(handler, &TStpHandler::background, this, &TStpManager::background),
  };
  handler->setStatus(STP::Installing);
  emit enableCancel(false);
  const int result = handler->setup() ? 1 : (handler->failShort() ? 3 : 0);
  for (const QMetaObject::Connection& connection : connections) disconnect(connection);
  return result;
}

void TStpManager::moveRegistryValue()
{
  TZecXmlNode* move = config_->find(QStringLiteral("post.action.moveRegistryValue"));
  if (move->isNull()) return;
  auto text = [&](const char* name) {
    return zecSubstituteConfig(move->child(QString::fromLatin1(name))->text(), move, this, false);
  };
  const QString src = text("src");
  const QString dst = text("dst");
  const QString name = text("value");
  if (src.isEmpty() || dst.isEmpty()) return;
  TRegKey from(winapi::reg::localMachine, src);
  TRegKey to(winapi::reg::localMachine, dst);
  if (from.open() != 0 || to.open() != 0) return;
  QString value;
  if (from.queryValue(name, value, 1024) == 0) to.setValue(name, value);
}
