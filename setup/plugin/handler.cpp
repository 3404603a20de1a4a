/*
 * Gives the component kinds their shared behaviour: settings are read through the manager, and
 * without one each lookup yields the caller's default. The interface style and role are worked out
 * on first use and then kept. Failures run one way, from directive() through reportMessage() to
 * abort(), which leaves the handler Failed. Much of it calls virtual methods, so a kind that
 * overrides value(), status() or abort() changes the methods built on them too.
 */
#include "setup/plugin/handler.h"

#include "platform/winapi/system.h"
#include "setup/framework/executable_search.h"
#include "setup/framework/log.h"
#include "setup/framework/message_factory.h"
#include "setup/framework/plugin_action.h"
#include "setup/framework/plugin_page.h"
#include "setup/framework/substitute.h"
#include "setup/framework/xml_node.h"
#include "setup/plugin/setup_manager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Code 0 ends the table, so it can't have a text here; errorText(0) goes on to the system's
// message.
const SStpMessage baseMessages[] = {
    {2, QT_TRANSLATE_NOOP("TStpHandler", "The specified installer could not be found.")},
    {0, nullptr},
};

// `name` as it is when absolute, else below `directory`.
QString below(const QString& directory, const QString& name)
{
  return QFileInfo(name).isAbsolute() ? name : QDir(directory).filePath(name);
}

QString nativeAbsolute(const QString& path) { return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()); }

}  // namespace

TStpHandler::TStpHandler(TZecXmlNode* node, TStpManager* manager, const QString& kind)
    : TZecPluginBase(manager, kind), node_(node), manager_(manager)
{
  // Added first, and errorText() takes the first match, so this text for code 2 comes before one
  // in a table a derived kind adds later.
  addMessageTable(baseMessages);
}

TStpHandler::~TStpHandler() = default;

bool TStpHandler::isVisible()
{
  const int style = uiStyle();
  return style != 3 && style != 4;
}

// Depends on the numeric order of the STP states: a state placed before Installing counts as still
// to install. It asks status() rather than status_, so a kind's own computation decides.
bool TStpHandler::needsInstall() { return status() < STP::Installing; }

int TStpHandler::status() { return status_; }

// The state is stored before the signal, so a slot that asks status() gets the new one. The signal
// goes out even when the state is unchanged.
void TStpHandler::setStatus(int status)
{
  status_ = status;
  emit stateChange(static_cast<STP::eStatus>(status), this);
}

QString TStpHandler::name() const { return node_ ? node_->attribute(QStringLiteral("name")) : QString(); }

bool TStpHandler::isDisabled() const
{
  return node_ && node_->attribute(QStringLiteral("disabled")) == QLatin1String("True");
}

QString TStpHandler::displayName() { return value(QStringLiteral("display_name")); }

QString TStpHandler::group() { return value(QStringLiteral("group")); }

QString TStpHandler::description() { return value(QStringLiteral("description")); }

int TStpHandler::uiStyle()
{
  // 0 means not read yet; the settings are not consulted again once a style is cached.
  if (uiStyleCache_ == 0) {
    QString style = value(QStringLiteral("ui"));
    if (style.isEmpty() && node_) style = node_->child(QStringLiteral("ui"))->attribute(QStringLiteral("style"));
    if (style == QLatin1String("none")) uiStyleCache_ = 1;
    else if (style == QLatin1String("silent")) uiStyleCache_ = 4;
    else if (style == QLatin1String("quiet")) uiStyleCache_ = 3;
    else uiStyleCache_ = 2;  // "full", empty or unknown
  }
  return uiStyleCache_;
}

// Overrides the setup file's style, as uiStyle() reads settings only while the cache is 0; passing
// 0 makes it read them again.
void TStpHandler::setUiStyle(int style) { uiStyleCache_ = style; }

int TStpHandler::role()
{
  if (roleCache_ == 0) {
    const QString text = value(QStringLiteral("role"));
    if (text == QLatin1String("none")) roleCache_ = 1;
    else if (text == QLatin1String("system")) roleCache_ = 2;
    else if (text == QLatin1String("support")) roleCache_ = 3;
    else roleCache_ = 4;
  }
  return roleCache_;
}

bool TStpHandler::failShort()
{
  TZecXmlNode* fail = node_ ? node_->child(QStringLiteral("fail")) : TZecXmlNode::nullNode();
  if (fail->isNull()) return false;
  // The text is substituted first, so a reference that expands to "short" counts as well.
  return zecSubstituteConfig(fail->text(), node_, nullptr, false) == QLatin1String("short");
}

int TStpHandler::weight() { return 0; }

QString TStpHandler::value(const QString& key, const QString& defaultValue)
{
  return manager_ ? manager_->configValue(node_, key, defaultValue) : defaultValue;
}

QString TStpHandler::rawValue(const QString& key, const QString& defaultValue)
{
  return manager_ ? manager_->rawValue(node_, key, defaultValue) : defaultValue;
}

QString TStpHandler::resolvePath(const QString& name)
{
  const QString rootPath = manager_ ? manager_->rootPath() : QString();
  // Order decides when several exist. With program directory /opt/s, root path /cd, <root> text
  // "data" and name "a.bin", the tries are /opt/s/a.bin, /cd/a.bin, data/a.bin (from the working
  // directory), /cd/data/a.bin, then the browse path. An absolute name makes every candidate that
  // same name.
  QStringList candidates{below(zecAppPath(), name), below(rootPath, name)};
  TZecXmlNode* setup = manager_ ? manager_->configNode() : nullptr;
  TZecXmlNode* root = setup ? setup->child(QStringLiteral("root")) : TZecXmlNode::nullNode();
  // A <root> element can only come from the manager, so manager_ is not null inside this branch.
  if (!root->isNull()) {
    const QString r = root->text();
    candidates << below(r, name) << below(below(rootPath, r), name) << below(manager_->browsePath(), name);
  }
  for (const QString& candidate : candidates)
    if (QFileInfo::exists(candidate)) return nativeAbsolute(candidate);
  // Index 1 is the candidate below the root path; keep it second in the list.
  return root->isNull() ? nativeAbsolute(candidates[1]) : QString();
}

QString TStpHandler::formatMessage(const QString& text)
{
  return TZecMessageFactory(this, node_, QStringLiteral("TStpHandler"), 1, true).message(text);
}

void TStpHandler::createPages(TZecPluginAction*) {}

QString TStpHandler::typeName() const { return QStringLiteral("default"); }

bool TStpHandler::hasGroup() const { return node_ && !node_->child(QStringLiteral("group"))->isNull(); }

QString TStpHandler::errorText(std::uint32_t code)
{
  // Tables are searched in the order they were added, and only a code found in none of them is put
  // to the system.
  for (const SStpMessage* table : messageTables_) {
    for (const SStpMessage* entry = table; entry->code != 0; ++entry)
      if (entry->code == code) return formatMessage(QCoreApplication::translate("TStpHandler", entry->text));
  }
  std::string text;
  if (winapi::system().systemMessage(code, &text)) return QString::fromStdString(text);
  return QCoreApplication::translate("TStpHandler", "Unknown error code: (%1)").arg(code);
}

void TStpHandler::reportMessage(int type, const QString& text)
{
  // Stored before the signal because the signal carries only the type and the handler; slots fetch
  // the text with message(). The abort comes last, so they run before this message turns the state
  // to Failed.
  message_ = text;
  emit exceptionMessage(static_cast<STP::eMessageType>(type), this);
  if (type == STP::Fatal) abort();
}

int TStpHandler::directive(const QString& key, const QString& defaultDirective, const QString& reason,
                           const QString& message, const QString& context)
{
  // The match is exact: "Install" is neither word and ends as a fatal message. The first two
  // outcomes only return a state, leaving it to the caller to store it, while the fatal one has
  // already set Failed through abort().
  const QString d = value(key, defaultDirective);
  if (d == QLatin1String("install")) {
    zecLog(QStringLiteral("Installing \"%1\" as directed. (%2)").arg(displayName(), reason));
    return STP::ToInstall;
  }
  if (d == QLatin1String("hold")) {
    zecLog(QStringLiteral("Not Installing \"%1\" as directed. (%2)").arg(displayName(), reason));
    return STP::Done;
  }
  reportMessage(STP::Fatal, TZecMessageFactory(manager_, node_, context, 1, true).message(message));
  zecLog(QStringLiteral("Failing \"%1\" as directed. (%2)").arg(displayName(), reason));
  return STP::Failed;
}

void TStpHandler::addPage(TZecPluginAction* action, TZecPluginPage* page)
{
  action->insertPage(page, -1);
  pageNames_ << page->objectName();
}

void TStpHandler::addMessageTable(const SStpMessage* table)
{
  if (table) messageTables_.append(table);
}

bool TStpHandler::setup() { return false; }

bool TStpHandler::remove() { return false; }

void TStpHandler::abort()
{
  // Slots on aborting() already see isAborted() true, while status_ still has its earlier value
  // until they return.
  aborted_ = true;
  emit aborting();
  status_ = STP::Failed;
}

void TStpHandler::enable(bool on) { enabled_ = on; }

#include "moc_handler.cpp"
