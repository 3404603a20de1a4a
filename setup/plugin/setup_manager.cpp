/*
 * Turns a setup file into a tree of nodes and a list of component handlers, then answers value
 * lookups against that tree. setConfigPath finds the file, loadSetupFile reads and parses it, the
 * product symbols are copied, and rebuildHandlerList asks the registered creators for handlers.
 * The creator registry is shared by the whole process and has to be filled before a rebuild,
 * because a component whose kind has no creator is skipped. Lookups go from configValue through
 * rawValue to settingText, which resolves the references.
 */
#include "setup/plugin/setup_manager.h"

#include "setup/framework/log.h"
#include "setup/framework/plugin.h"
#include "setup/framework/substitute.h"
#include "setup/framework/symbols.h"
#include "setup/framework/system_helpers.h"
#include "setup/framework/executable_search.h"
#include "setup/framework/trusted_path.h"
#include "setup/framework/xml_node.h"
#include "setup/plugin/handler.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <memory>

namespace {

// Returns a reference to the pointer so that the first registration can create the map in place.
// Being a function-local static, it is ready even for a registration made during static
// initialisation. Readers must expect null, which means that nothing has been registered yet.
QMap<QString, TStpHandlerCreator>*& factoryRegistry()
{
  static QMap<QString, TStpHandlerCreator>* registry = nullptr;
  return registry;
}

// `name` as it is when absolute, else below `directory`.
QString below(const QString& directory, const QString& name)
{
  return QFileInfo(name).isAbsolute() ? name : QDir(directory).filePath(name);
}

}  // namespace

TStpManager::TStpManager(QObject* parent, const QString& rootPath) : TZecPluginBase(parent, QString()), rootPath_(rootPath)
{
  setSymbol(QStringLiteral("browsepath"), QString());
  setSymbolObject(QStringLiteral("browsevalidator"), nullptr);
}

TStpManager::~TStpManager()
{
  // The handlers go first, while the component nodes they were created from still exist.
  clearHandlerList();
  delete config_;
}

QString TStpManager::paramName() const { return QStringLiteral("/%1").arg(QStringLiteral("StpManager")); }

void TStpManager::registerHandlerFactory(const QString& kind, TStpHandlerCreator creator)
{
  QMap<QString, TStpHandlerCreator>*& registry = factoryRegistry();
  if (!registry) registry = new QMap<QString, TStpHandlerCreator>;
  registry->insert(kind, creator);
  zecLog(QStringLiteral("TStpManager registered handler factory: %1, %2")
             .arg(kind)
             .arg(reinterpret_cast<quintptr>(creator)));
}

TStpHandler* TStpManager::handler(int i) const { return i >= 0 && i < handlers_.size() ? handlers_[i] : nullptr; }

QStringList TStpManager::handlerPageNames() const
{
  QStringList names;
  for (TStpHandler* h : handlers_) names << h->pageNames();
  return names;
}

void TStpManager::setConfigNode(TZecXmlNode* node)
{
  // Passing the node already held keeps it and just makes the handlers anew; null leaves an empty
  // list. Neither the product symbols nor configured_ are touched here, unlike in setConfigPath.
  if (node != config_) delete config_;
  config_ = node;
  rebuildHandlerList();
}

void TStpManager::clearHandlerList()
{
  // The member list is emptied before the deletes, so code that runs while a handler is destroyed
  // finds no half-deleted entries in it.
  const QList<TStpHandler*> owned = handlers_;
  handlers_.clear();
  qDeleteAll(owned);
  groupCount_ = 0;
}

void TStpManager::setConfigPath(const QString& path)
{
  delete config_;
  config_ = nullptr;
  QString name = path;
  if (name.isEmpty()) name = zecSymbol(QStringLiteral("setup_config"));
  if (name.isEmpty()) name = QStringLiteral("setup.xml");
  // Any entry of that name counts as found, a link or a file of another
  // user's too: it is then refused, never passed over for the next place.
  const auto present = [](const QString& candidate) {
    // exists() follows a link and is false when its target is gone, so isSymLink() is needed to
    // notice a dangling link.
    return QFileInfo(candidate).exists() || QFileInfo(candidate).isSymLink();
  };
  refusal_.clear();
  QString file = QDir::current().absoluteFilePath(name);
  if (!present(file)) {
    file = QDir::cleanPath(QDir(rootPath_).absoluteFilePath(below(rootPath_, name)));
    if (!present(file)) {
      clearHandlerList();
      return;
    }
  }
  if (loadSetupFile(file)) {
    zecLog(QStringLiteral("Found a configuration at %1, setting parameters.").arg(file));
    copyProductSymbols();
    configured_ = true;
  }
  // Runs after a failed load too: config_ is then null, so the old handlers are deleted and no new
  // ones are made.
  rebuildHandlerList();
}

bool TStpManager::loadSetupFile(const QString& file)
{
  // What the installer does comes from this file: it is read only through
  // the trusted-path rule, from the descriptor that passed.
  QByteArray bytes;
  TrustRefusal refusal;
  if (!zecReadTrustedFile(file, &bytes, &refusal)) {
    // Only a broken trust rule fills refusal_ and the error log; a plain read failure shows up in
    // lastError_ alone.
    lastError_ = refusal.ruleBroken() ? zecTrustRefusalText(refusal) : tr("Could not open file");
    if (refusal.ruleBroken()) {
      refusal_ = lastError_;
      zecLogError(refusal_);
    }
    return false;
  }
  QBuffer device(&bytes);
  device.open(QIODevice::ReadOnly);
  const auto document = std::make_unique<TZecXmlNode>();
  QString parseError;
  // What a truncated or malformed file holds is not installed in part.
  if (!document->parse(&device, &parseError)) {
    lastError_ = parseError;
    return false;
  }
  // The element is detached because the document is destroyed on return. From here on it must
  // either be deleted or end up in config_.
  TZecXmlNode* setup = document->takeChild(QStringLiteral("setup"));
  if (setup->isNull()) return false;
  if (setup->type() != 2 || setup->name() != QLatin1String("setup")) {
    delete setup;
    return false;
  }
  lastError_ = QString();
  // Overwrites the pointer without deleting the old tree; setConfigPath has already deleted it and
  // set it to null.
  config_ = setup;
  return true;
}

void TStpManager::copyProductSymbols()
{
  for (const char* key : {"title", "product", "version", "variant", "osversion", "sidebar", "root", "display_status"}) {
    const QString name = QString::fromLatin1(key);
    TZecXmlNode* element = config_->child(name);
    // An absent element leaves the symbol as it was, so a value set earlier survives.
    if (element->isNull()) continue;
    QString text = element->text();
    if (text.isNull() && name == QLatin1String("variant")) text = QStringLiteral("");
    setSymbol(name, text);
  }
}

void TStpManager::rebuildHandlerList()
{
  clearHandlerList();
  if (!config_) return;
  const QString architecture = zecArchitectureName();
  for (auto it = config_->children(QStringLiteral("component")); it != TZecXmlNode::end(); ++it) {
    TZecXmlNode* component = *it;
    TZecXmlNode* kindNode = component->child(QStringLiteral("handler"));
    const QString kind = kindNode->isNull() ? QStringLiteral("default") : kindNode->text();
    const QString cpus = component->find(QStringLiteral("cpu_architecture"))->text();
    // The list is compared by whole words, so an architecture whose name is merely part of a
    // listed one does not match. An absent or empty list lets the component through.
    if (!cpus.isEmpty() && !cpus.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(architecture)) continue;
    zecLog(QStringLiteral("instantiating handler: %1").arg(kind));
    const QMap<QString, TStpHandlerCreator>* registry = factoryRegistry();
    const TStpHandlerCreator creator = registry ? registry->value(kind) : nullptr;
    if (!creator) continue;
    TStpHandler* made = creator(this, component);
    if (!made) continue;
    zecLog(QStringLiteral("adding handler: %1 to fHandlerList").arg(kind));
    handlers_.append(made);
    if (!component->child(QStringLiteral("group"))->isNull()) ++groupCount_;
  }
}

namespace {

// A setting's text with its {name} references resolved against the node,
// then the manager's symbols, then the global ones (the command line's
// "-p name=value" among them); a name found nowhere stays as it is.
QString settingText(const QString& text, TZecXmlNode* node, const TStpManager* manager)
{
  static const QRegularExpression reference(QStringLiteral("\\{([-_=.()a-zA-Z]+)\\}"));
  return zecReplaceReferences(zecSubstituteConfig(text, node, manager, false), reference, [](const QString& name) {
    const QString value = zecSymbol(name);
    // A null result leaves the reference in the text, so a global symbol that is set but empty
    // counts as not found.
    return value.isEmpty() ? QString() : value;
  });
}

}  // namespace

QString TStpManager::configValue(TZecXmlNode* node, const QString& key, const QString& defaultValue) const
{
  if (!node || node->isNull()) return defaultValue;
  TZecXmlNode* localized = node->child(QStringLiteral("locale"), zecParseFilters(QStringLiteral("name=%1").arg(zecLocale())));
  TZecXmlNode* found = localized->isNull() ? TZecXmlNode::nullNode() : localized->find(key);
  // A locale element that lacks this key falls back to the plain child, so a translation may be
  // partial. References in a translated text are still resolved against the node itself, not
  // against its locale child.
  if (found->isNull()) return rawValue(node, key, defaultValue);
  return settingText(found->text(), node, this);
}

QString TStpManager::rawValue(TZecXmlNode* node, const QString& key, const QString& defaultValue) const
{
  if (!node || node->isNull()) return defaultValue;
  TZecXmlNode* found = node->find(key);
  if (found->isNull()) return defaultValue;
  return settingText(found->text(), node, this);
}

QString TStpManager::pageValue(const QString& section, const QString& key, const QString& defaultValue) const
{
  TZecXmlNode* page = config_ ? config_->child(section) : TZecXmlNode::nullNode();
  return page->isNull() ? defaultValue : configValue(page, key, defaultValue);
}

bool TStpManager::hasConfigChild(const QString& name) const { return config_ && !config_->child(name)->isNull(); }

// Inline data wins over any file. Otherwise the name is tried as it stands, then below the root
// folder, then below that folder inside the program's. With root "files" and sidebar "side.png"
// that means side.png, files/side.png and <program>/files/side.png. If none exists, the bare name
// is returned, so a result does not prove that there is a file.
QString TStpManager::sidebarImage()
{
  const QString inline_ = config_ ? zecSubstituteConfig(config_->child(QStringLiteral("sidebar"))->text(), config_, this, false)
                                  : QString();
  if (inline_.startsWith(QLatin1String("PNG:"))) return inline_;
  const QString name = symbol(QStringLiteral("sidebar"));
  QString dir = symbol(QStringLiteral("root"));
  if (name.isEmpty()) return QString();
  if (dir.isEmpty()) dir = rootPath_;
  if (dir.isEmpty()) return below(zecAppPath(), name);
  if (QFileInfo::exists(name)) return name;
  for (const QString& candidate : {below(dir, name), below(below(zecAppPath(), dir), name)})
    if (QFileInfo::exists(candidate)) return candidate;
  return name;
}

QString TStpManager::browsePath() const { return symbol(QStringLiteral("browsepath")); }

void TStpManager::abort() {}

void TStpManager::background(bool enable)
{
  // backgroundState_ starts as true, so without backgroundSet_ a first background(true) would look
  // like no change and emit nothing.
  if (backgroundSet_ && enable == backgroundState_) return;
  backgroundSet_ = true;
  backgroundState_ = enable;
  emit sigBackground(enable);
}

void TStpManager::cancel() { cancelRequested_ = true; }

TStpManager* stpSetupManager(const TZecPlugin* plugin)
{
  // The cast also gives null when the symbol is absent or holds an object of another class.
  return plugin ? qobject_cast<TStpManager*>(plugin->symbolQObject(QStringLiteral("SetupManager"))) : nullptr;
}

#include "moc_setup_manager.cpp"
