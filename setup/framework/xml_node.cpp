/*
 * Holds an XML document as a tree of nodes that own their children, finds nodes by name, filter or
 * path, and writes the tree as markup. Lookups ask the parent for its visit order and then whether
 * it accepts each child; elements answer from an index of child positions by name, plain nodes
 * offer all their children. appendChild and detachFromParent keep that index in step with the
 * child list, so children must be added and removed through them. A failed lookup by name or path
 * gives the shared null node instead of a null pointer, which lets calls be chained.
 */
#include "setup/framework/xml_node.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextStream>

const TZecDomFilterList zecEmptyFilterList;

namespace {

const QString dataName = QStringLiteral("__data__");

// Escapes '&', '<', '>' and '"', so that what is written parses back.
QString escapeMarkup(const QString& text) { return text.toHtmlEscaped(); }

bool passesFilters(const TZecXmlNode* node, const TZecDomFilterList& filters)
{
  // An attribute that is missing or empty fails, so the filter "id=" matches no node.
  for (const TZecDomFilterItem& filter : filters) {
    const QString value = node->attribute(filter.name);
    if (value.isEmpty() || value != filter.value) return false;
  }
  return true;
}

// One part of a lookup path: "name" or "name(filters)".
struct PathStep {
  QString name;
  TZecDomFilterList filters;
};

PathStep parsePathStep(const QString& part)
{
  static const QRegularExpression filtered(QStringLiteral("([-_\\w]+)\\(([^)]+)\\)"),
                                           QRegularExpression::UseUnicodePropertiesOption);
  const QRegularExpressionMatch match = filtered.match(part);
  if (!match.hasMatch()) return {part, {}};
  return {match.captured(1), zecParseFilters(match.captured(2))};
}

// Among the children matching `step`, the "win32" one wherever it stands,
// else the first without a platform, else the null node.
TZecXmlNode* choosePlatformChild(const TZecXmlNode* node, const PathStep& step)
{
  TZecXmlNode* fallback = nullptr;
  for (TZecXmlNodeIterator it = node->children(step.name, step.filters); it != TZecXmlNode::end(); ++it) {
    const QString platform = (*it)->attribute(QStringLiteral("platform"));
    if (platform.isEmpty()) {
      if (!fallback) fallback = *it;
    } else if (platform == QLatin1String("win32")) {
      return *it;
    }
  }
  return fallback ? fallback : TZecXmlNode::nullNode();
}

}  // namespace

TZecDomFilterList zecParseFilters(const QString& text)
{
  static const QRegularExpression item(QStringLiteral("^([-_\\w]+)=(.*)"),
                                       QRegularExpression::UseUnicodePropertiesOption |
                                           QRegularExpression::DotMatchesEverythingOption);
  TZecDomFilterList filters;
  for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    // "a=1; b=2;c=x=y" gives a as "1" and c as "x=y": the blank before b keeps that part from
    // matching, and a value runs on past a second '='.
    const QRegularExpressionMatch match = item.match(part);
    if (match.hasMatch()) filters.append({match.captured(1), match.captured(2)});
  }
  return filters;
}

// --- TZecXmlNode ---

TZecXmlNode::TZecXmlNode(TZecXmlNode* parent)
{
  if (parent) parent->appendChild(this);
}

TZecXmlNode::~TZecXmlNode()
{
  // The parent drops its pointer before the node goes. For nodes deleted by the loop below parent_
  // is already null, so this does nothing.
  detachFromParent();
  // Deletes the subtree breadth first: each node's children are taken before
  // it is deleted, so no destructor recurses.
  QList<TZecXmlNode*> pending;
  pending.swap(children_);
  for (qsizetype i = 0; i < pending.size(); ++i) {
    TZecXmlNode* node = pending[i];
    pending.append(node->children_);
    // With no children and no parent left, the node's own destructor finds nothing to delete or to
    // search.
    node->children_.clear();
    node->parent_ = nullptr;
    delete node;
  }
}

void TZecXmlNode::detachFromParent()
{
  if (!parent_) return;
  TZecXmlNode* parent = parent_;
  parent_ = nullptr;
  const qsizetype position = parent->children_.indexOf(this);
  if (position < 0) return;
  parent->children_.removeAt(position);
  parent->childRemoved(this, static_cast<int>(position));
}

// Kinds: 1 a plain node, 2 an element, 3 text. The iterator's element() and data() cast on this
// number alone, so a new class must not reuse 2 or 3.
int TZecXmlNode::type() const { return 1; }

QString TZecXmlNode::name() const { return QStringLiteral("__node__"); }

// `start` counts places in the visit order, rejected nodes included, not matches; a negative one
// counts as 0.
TZecXmlNode* TZecXmlNode::child(const QString& name, const TZecDomFilterList& filters, int start) const
{
  const QList<TZecXmlNode*> visit = visitOrder(name);
  for (qsizetype i = qMax(start, 0); i < visit.size(); ++i)
    if (accepts(visit[i], name, filters)) return visit[i];
  return nullNode();
}

TZecXmlNode* TZecXmlNode::child(const QString& name, const TZecDomFilterList& filters) const
{
  return child(name, filters, 0);
}

QString TZecXmlNode::attribute(const QString&) const { return QString(); }

int TZecXmlNode::appendChild(TZecXmlNode* node)
{
  // On -1 the node has not been taken over and still belongs to the caller; a node must be
  // detached before it gets a new parent.
  if (isNull() || !node || node->parent_) return -1;
  node->parent_ = this;
  children_.append(node);
  return static_cast<int>(children_.size() - 1);
}

QString TZecXmlNode::text() const
{
  QString result;
  for (const TZecXmlNode* node : children_)
    if (node->type() == 3) result += node->text();
  return result;
}

// The caller owns what is returned, unless it is the null node, which is shared and must not be
// deleted.
TZecXmlNode* TZecXmlNode::takeChild(const QString& name, const TZecDomFilterList& filters)
{
  TZecXmlNode* found = child(name, filters);
  if (found->isNull()) return found;
  found->detachFromParent();
  return found;
}

void TZecXmlNode::writeBody(QTextStream& stream) const
{
  for (const TZecXmlNode* node : children_) node->writeBody(stream);
}

int TZecXmlNode::childCount(const QString&) const { return childCount(); }

TZecXmlNode* TZecXmlNode::parent() const { return parent_ ? parent_ : nullNode(); }

TZecXmlNode* TZecXmlNode::nullNode()
{
  static TZecXmlNode null;
  return &null;
}

TZecXmlNodeIterator TZecXmlNode::children(const QString& name, const TZecDomFilterList& filters) const
{
  return TZecXmlNodeIterator(this, name, filters);
}

TZecXmlNodeIterator TZecXmlNode::end() { return TZecXmlNodeIterator(); }

void TZecXmlNode::write(QTextStream& stream) const
{
  // The declaration is fixed, so the stream has to encode as UTF-8.
  stream << "<?xml version='1.0' encoding='utf-8' ?>\n";
  writeBody(stream);
}

TZecXmlNode* TZecXmlNode::find(const QString& path) const
{
  // Split before the filters are read, so a filter value cannot hold a dot: "a(v=1.2)" falls into
  // "a(v=1" and "2)".
  const QStringList parts = path.split(QLatin1Char('.'), Qt::SkipEmptyParts);
  if (parts.isEmpty() || isNull()) return nullNode();
  const TZecXmlNode* current = this;
  for (const QString& part : parts) {
    // Each step settles on one child and never goes back: "a.b" fails when the chosen a has no b,
    // even if another a has one.
    current = choosePlatformChild(current, parsePathStep(part));
    if (current->isNull()) break;
  }
  return const_cast<TZecXmlNode*>(current);
}

QString TZecXmlNode::findText(const QString& path) const
{
  const TZecXmlNode* node = find(path);
  return node->isNull() ? QString() : node->text();
}

// A "localization" child with exactly this locale wins, even with empty text. Otherwise the node's
// own text goes through the translators installed in the application, where `locale` plays no
// part.
QString TZecXmlNode::localizedText(const QString& path, const QString& locale) const
{
  const TZecXmlNode* node = find(path);
  if (node->isNull()) return QString();
  const QString localization = QStringLiteral("localization");
  for (TZecXmlNodeIterator it = node->children(localization); it != end(); ++it) {
    // A plain node offers all its children whatever the name, so the name is compared here.
    if ((*it)->name() != localization) continue;
    const QString childLocale = (*it)->attribute(QStringLiteral("locale"));
    // A null string equals an empty one in Qt; without the isNull test an empty `locale` would
    // match a child that has no such attribute.
    if (!childLocale.isNull() && childLocale == locale) return (*it)->text();
  }
  const QString text = node->text();
  if (text.isNull()) return text;
  QString context = node->attribute(QStringLiteral("i18n"));
  if (context.isEmpty()) context = QStringLiteral("@default");
  return QCoreApplication::translate(context.toUtf8().constData(), text.toUtf8().constData());
}

QList<TZecXmlNode*> TZecXmlNode::visitOrder(const QString&) const { return children_; }

bool TZecXmlNode::accepts(const TZecXmlNode*, const QString&, const TZecDomFilterList&) const { return true; }

void TZecXmlNode::childRemoved(const TZecXmlNode*, int) {}

// --- TZecXmlElement ---

TZecXmlElement::TZecXmlElement(TZecXmlNode* parent, const QString& tagName) : TZecXmlNode(nullptr), tagName_(tagName)
{
  // Appended only now, so that the parent's name index sees the tag name.
  if (parent) parent->appendChild(this);
}

int TZecXmlElement::type() const { return 2; }

QString TZecXmlElement::name() const { return tagName_; }

QString TZecXmlElement::attribute(const QString& name) const { return attributes_.value(name); }

int TZecXmlElement::appendChild(TZecXmlNode* node)
{
  const int position = TZecXmlNode::appendChild(node);
  // Positions are added in rising order, so each group lists its children in document order. A
  // refused node leaves the index as it was.
  if (position >= 0) nameIndex_[node->name()].append(position);
  return position;
}

QString TZecXmlElement::text() const
{
  // Stays a null QString when there are no text children; localizedText then returns it without
  // asking for a translation.
  QString result;
  for (int position : nameIndex_.value(dataName)) result += childList()[position]->text();
  return result;
}

void TZecXmlElement::writeBody(QTextStream& stream) const
{
  // No white space is put between nodes, since it would be read back as text; an empty element
  // still gets both tags.
  stream << '<' << tagName_;
  for (auto it = attributes_.cbegin(); it != attributes_.cend(); ++it)
    stream << ' ' << it.key() << "=\"" << escapeMarkup(it.value()) << '"';
  stream << '>';
  TZecXmlNode::writeBody(stream);
  stream << "</" << tagName_ << '>';
}

int TZecXmlElement::childCount(const QString& name) const
{
  if (name.isNull()) return childCount();
  return static_cast<int>(nameIndex_.value(name).size());
}

void TZecXmlElement::setAttribute(const QString& name, const QString& value) { attributes_.insert(name, value); }

QList<TZecXmlNode*> TZecXmlElement::visitOrder(const QString& name) const
{
  QList<TZecXmlNode*> visit;
  const auto addGroup = [&](const QList<int>& positions) {
    for (int position : positions) visit.append(childList()[position]);
  };
  if (name.isNull()) {
    // Group by group, not in document order: children a, b, a are visited with the two a's
    // together.
    for (const QList<int>& positions : nameIndex_) addGroup(positions);
  } else {
    addGroup(nameIndex_.value(name));
  }
  return visit;
}

bool TZecXmlElement::accepts(const TZecXmlNode* node, const QString&, const TZecDomFilterList& filters) const
{
  return passesFilters(node, filters);
}

void TZecXmlElement::childRemoved(const TZecXmlNode*, int position)
{
  // The removed node may be in its destructor, past answering name(): its
  // group is found by position.
  for (auto group = nameIndex_.begin(); group != nameIndex_.end();) {
    // Removing position 1 from a: {0, 2} and b: {1} leaves a: {0, 1}; b's group is then empty and
    // is dropped.
    group->removeOne(position);
    for (int& p : *group)
      if (p > position) --p;
    group = group->isEmpty() ? nameIndex_.erase(group) : std::next(group);
  }
}

// --- TZecXmlData ---

TZecXmlData::TZecXmlData(TZecXmlNode* parent, const QString& text) : TZecXmlNode(nullptr), text_(text)
{
  // Appended only now, so that an element parent indexes it as "__data__".
  if (parent) parent->appendChild(this);
}

int TZecXmlData::type() const { return 3; }

QString TZecXmlData::name() const { return dataName; }

QString TZecXmlData::text() const { return text_; }

void TZecXmlData::writeBody(QTextStream& stream) const { stream << escapeMarkup(text_); }

void TZecXmlData::appendText(const QString& text) { text_ += text; }

// --- TZecXmlNodeIterator ---

TZecXmlNodeIterator::TZecXmlNodeIterator(const TZecXmlNode* parent, const QString& name,
                                         const TZecDomFilterList& filters)
    : name_(name), filters_(filters)
{
  // Must follow the setting of name_ and filters_, which it already uses to find the first match.
  setNode(parent);
}

TZecXmlNode* TZecXmlNodeIterator::operator*() const
{
  return atEnd() ? TZecXmlNode::nullNode() : visit_[position_];
}

TZecXmlNodeIterator& TZecXmlNodeIterator::operator++()
{
  if (!atEnd()) {
    ++position_;
    skipRejected();
  }
  return *this;
}

bool TZecXmlNodeIterator::operator!=(const TZecXmlNodeIterator& other) const
{
  // Two iterators at their end are equal whatever their parent, which is what makes the comparison
  // with end() stop a loop.
  if (atEnd() || other.atEnd()) return atEnd() != other.atEnd();
  return parent_ != other.parent_ || visit_[position_] != other.visit_[other.position_];
}

TZecXmlElement* TZecXmlNodeIterator::element() const
{
  TZecXmlNode* node = **this;
  return node->type() == 2 ? static_cast<TZecXmlElement*>(node) : nullptr;
}

TZecXmlData* TZecXmlNodeIterator::data() const
{
  TZecXmlNode* node = **this;
  return node->type() == 3 ? static_cast<TZecXmlData*>(node) : nullptr;
}

void TZecXmlNodeIterator::setNode(const TZecXmlNode* parent)
{
  parent_ = parent;
  reset();
}

void TZecXmlNodeIterator::reset()
{
  // A copy of the list taken now: children added later are not seen until reset(), and the nodes
  // in it must not be deleted during the walk.
  visit_ = parent_ ? parent_->visitOrder(name_) : QList<TZecXmlNode*>();
  position_ = 0;
  skipRejected();
}

// Leaves position_ at the end or on an accepted node. A null parent has an empty list, so parent_
// is not used then.
void TZecXmlNodeIterator::skipRejected()
{
  while (!atEnd() && !parent_->accepts(visit_[position_], name_, filters_)) ++position_;
}
