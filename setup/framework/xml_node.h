#pragma once
// The installer's configuration tree: elements, character data and plain
// container nodes read from an XML file, looked up by dotted paths with
// attribute filters. Every failed lookup returns the shared null node (never a
// null pointer), so lookups chain without checks.
//
// Ownership: a node belongs to its parent and is deleted with it; deleting a
// tree walks it without recursion, however deep it is. Interface thread only.

#include <QList>
#include <QMap>
#include <QString>

class QIODevice;
class QTextStream;

// One attribute filter: the attribute `name` must be present, not empty and
// equal to `value`.
struct TZecDomFilterItem {
  QString name;
  QString value;
};

// A list of filters; all must hold. The empty list matches every child.
using TZecDomFilterList = QList<TZecDomFilterItem>;

// The shared empty filter list.
extern const TZecDomFilterList zecEmptyFilterList;

// Filters from "name=value;name2=value2": parts split at ';' (empty parts
// dropped); a part that begins with "([-_\w]+)=(.*)" gives an item (the value
// may be empty, and then never matches), any other part is ignored. Any text
// is safe.
TZecDomFilterList zecParseFilters(const QString& text);

class TZecXmlNodeIterator;

// A plain container node (type 1, name "__node__"): the top of a parsed tree.
class TZecXmlNode {
public:
  // Appends the new node to `parent`'s children when `parent` is given and is
  // not the null node (the shared null node never gains children).
  explicit TZecXmlNode(TZecXmlNode* parent = nullptr);
  // Deletes the subtree and detaches the node from its parent.
  virtual ~TZecXmlNode();
  TZecXmlNode(const TZecXmlNode&) = delete;
  TZecXmlNode& operator=(const TZecXmlNode&) = delete;

  // 1 node, 2 element, 3 character data.
  virtual int type() const;
  // "__node__", the tag name, "__data__".
  virtual QString name() const;

  // The first child at or after position `start` that is named `name` (a null
  // name: any) and passes `filters`, or the null node. Under an element,
  // positions count among the children of that name, and a null name visits
  // the children grouped by name in ascending order; under a plain node names
  // and filters are not compared and positions count among all children.
  virtual TZecXmlNode* child(const QString& name, const TZecDomFilterList& filters, int start) const;
  virtual TZecXmlNode* child(const QString& name, const TZecDomFilterList& filters = zecEmptyFilterList) const;

  // The attribute's text; a null text when absent or for a non-element.
  virtual QString attribute(const QString& name) const;

  // Takes `node` (which must have no parent) as the last child and returns its
  // position among all children; -1 on the null node, which keeps no children.
  virtual int appendChild(TZecXmlNode* node);

  // The character data directly below this node, concatenated in document
  // order; a null text when there is none. A data node gives its own text.
  virtual QString text() const;

  // Removes the first child that `child(name, filters)` finds and returns it
  // detached (its parent is the null node; the caller owns it); the null node
  // when nothing matches.
  virtual TZecXmlNode* takeChild(const QString& name, const TZecDomFilterList& filters = zecEmptyFilterList);

  // Writes the subtree as XML, '&', '<', '>' and '"' escaped, without line
  // breaks or indentation.
  virtual void writeBody(QTextStream& stream) const;

  // The number of children named `name` under an element; of all children
  // when `name` is null or under a plain node.
  virtual int childCount(const QString& name) const;

  // The number of children.
  int childCount() const { return static_cast<int>(children_.size()); }

  // The parent, or the null node for a top node, a detached node and the null
  // node itself.
  TZecXmlNode* parent() const;

  // Whether this is the shared null node.
  bool isNull() const { return this == nullNode(); }

  // The shared null node: no parent, no children.
  static TZecXmlNode* nullNode();

  // Iterates over the children that `child(name, filters, …)` would visit.
  TZecXmlNodeIterator children(const QString& name = QString(),
                               const TZecDomFilterList& filters = zecEmptyFilterList) const;
  // The end of every iteration.
  static TZecXmlNodeIterator end();

  // Limit of element nesting that parse accepts.
  static constexpr int maxParseDepth = 256;

  // Reads an XML document (UTF-8, whatever it declares) from the open device,
  // in blocks of 8192 bytes, appending what it holds below this node: elements
  // with their attributes and character data, whitespace between elements
  // included, adjacent character data in one node. Returns false on a
  // malformed or truncated document, an element nested deeper than
  // maxParseDepth or a device that cannot be read; the failure is logged
  // (zecLogError, with the parser's message and line) and the tree keeps what
  // was read before it. Safe on untrusted input; memory grows with the
  // document only. The stream form reads the stream's device (false when it
  // has none).
  bool parse(QIODevice* device);
  bool parse(QTextStream& stream);
  // The same; on failure *error (when not null) also receives the message
  // that was logged.
  bool parse(QIODevice* device, QString* error);

  // Writes "<?xml version='1.0' encoding='utf-8' ?>", a line feed and the body.
  void write(QTextStream& stream) const;

  // The node at a dotted path such as "setup.component(name=docs).handler":
  // each part names a child, optionally with filters in parentheses; among the
  // matching children one whose attribute "platform" is "win32" wins, else
  // the first without a platform (other platforms are skipped). The null node
  // for an empty path, a missing part, or when called on the null node.
  TZecXmlNode* find(const QString& path) const;

  // text() of the node that find(path) gives; a null text when none.
  QString findText(const QString& path) const;

  // The text of the node at `path` for `locale`: the text of its first
  // "localization" child whose attribute "locale" equals `locale`, else its
  // own text translated by the application's translators in the context of
  // its attribute "i18n" ("@default" when that is empty). A null text when
  // the path finds nothing.
  QString localizedText(const QString& path, const QString& locale) const;

protected:
  // The children in the order a lookup for `name` visits them.
  virtual QList<TZecXmlNode*> visitOrder(const QString& name) const;
  // Whether `node` is a child a lookup for `name` and `filters` accepts.
  virtual bool accepts(const TZecXmlNode* node, const QString& name, const TZecDomFilterList& filters) const;
  // Called after a child at `position` was removed.
  virtual void childRemoved(const TZecXmlNode* node, int position);

  const QList<TZecXmlNode*>& childList() const { return children_; }

private:
  friend class TZecXmlNodeIterator;
  void detachFromParent();
  bool parseDevice(QIODevice* device, QString& message);

  TZecXmlNode* parent_ = nullptr;
  QList<TZecXmlNode*> children_;
};

// An element (type 2): its tag name, attributes ordered by name and an index
// of its children by name.
class TZecXmlElement : public TZecXmlNode {
public:
  // An element named `tagName`, appended to `parent` as the base does. The
  // overrides below behave as documented on TZecXmlNode.
  TZecXmlElement(TZecXmlNode* parent, const QString& tagName);

  int type() const override;
  QString name() const override;
  QString attribute(const QString& name) const override;
  int appendChild(TZecXmlNode* node) override;
  QString text() const override;
  void writeBody(QTextStream& stream) const override;
  int childCount(const QString& name) const override;
  using TZecXmlNode::childCount;

  // Sets an attribute, replacing one of the same name.
  void setAttribute(const QString& name, const QString& value);

protected:
  QList<TZecXmlNode*> visitOrder(const QString& name) const override;
  bool accepts(const TZecXmlNode* node, const QString& name, const TZecDomFilterList& filters) const override;
  void childRemoved(const TZecXmlNode* node, int position) override;

private:
  QString tagName_;
  QMap<QString, QString> attributes_;
  QMap<QString, QList<int>> nameIndex_;
};

// Character data (type 3, name "__data__").
class TZecXmlData : public TZecXmlNode {
public:
  // Character data `text`, appended to `parent` as the base does.
  TZecXmlData(TZecXmlNode* parent, const QString& text);

  int type() const override;
  QString name() const override;
  QString text() const override;
  void writeBody(QTextStream& stream) const override;

  // Appends to the text.
  void appendText(const QString& text);

private:
  QString text_;
};

// Walks the matching children of a node. Dereferencing at the end gives the
// null node; two iterators at the end are equal. The parent must outlive the
// iterator and keep its children while it walks.
class TZecXmlNodeIterator {
public:
  // An iterator at the end.
  TZecXmlNodeIterator() = default;
  // The first child of `parent` (may be null: at the end) that
  // parent->child(name, filters) would give.
  TZecXmlNodeIterator(const TZecXmlNode* parent, const QString& name, const TZecDomFilterList& filters);
  virtual ~TZecXmlNodeIterator() = default;

  TZecXmlNode* operator*() const;
  TZecXmlNodeIterator& operator++();
  bool operator!=(const TZecXmlNodeIterator& other) const;
  bool operator==(const TZecXmlNodeIterator& other) const { return !(*this != other); }

  // The current node when it is an element / character data, else null.
  TZecXmlElement* element() const;
  TZecXmlData* data() const;

  // Restarts on the children of another parent.
  virtual void setNode(const TZecXmlNode* parent);
  // Goes back to the first match.
  virtual void reset();

private:
  bool atEnd() const { return position_ >= visit_.size(); }
  void skipRejected();

  const TZecXmlNode* parent_ = nullptr;
  QString name_;
  TZecDomFilterList filters_;
  QList<TZecXmlNode*> visit_;
  qsizetype position_ = 0;
};
