#pragma once
// File entries and their lists: TZecFile with an order, a comment, an icon
// name and an enabled flag (the flag and the comment persist as global
// symbols under a key made from the absolute path), TZecExecutable with the
// kind of process that starts it, and TZecFileList, which never holds two
// entries for one path (compared without regard to letter case). Interface
// thread only.

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class TZecProcess;

class TZecFile {
public:
  // setPath(path) with the order and flag given.
  TZecFile(const QString& path, int order = 1000, bool enabled = true);
  // Path, order, comment, enabled and flagB; icon name and label start empty.
  TZecFile(const TZecFile& other);
  // Path, order, comment and enabled.
  TZecFile& operator=(const TZecFile& other);
  virtual ~TZecFile() = default;

  // The label text.
  virtual QString label() const { return label_; }

  QString path() const { return path_; }
  // Stores the path, then reads the persisted state: a non-zero integer
  // symbol <key>_disable disables the entry; an empty comment becomes the
  // symbol <key>_comment.
  void setPath(const QString& path);
  // The absolute file path; its file name up to / after the first dot.
  QString absPath() const;
  QString baseName() const;
  QString extension() const;
  // The persisted state's key: absPath() with each of \ / . ; : made '_'.
  QString persistKey() const;

  int order() const { return order_; }
  void setOrder(int order) { order_ = order; }
  QString comment() const { return comment_; }
  // Stores the comment and persists it as <key>_comment.
  void setComment(const QString& comment);
  bool isEnabled() const { return enabled_; }
  // Stores the flag and persists <key>_disable = !enabled.
  void setEnabled(bool enabled);
  QString iconName() const { return iconName_; }
  void setIconName(const QString& name) { iconName_ = name; }
  void setLabel(const QString& label) { label_ = label; }
  bool flagA() const { return flagA_; }
  void setFlagA(bool on) { flagA_ = on; }
  bool flagB() const { return flagB_; }
  void setFlagB(bool on) { flagB_ = on; }

private:
  QString path_;
  int order_;
  QString comment_;
  QString iconName_;
  bool enabled_;
  bool flagA_ = false;
  bool flagB_ = false;
  QString label_;
};

class TZecExecutable : public TZecFile {
public:
  TZecExecutable(const QString& path, const QString& processType = QString());

  // The second text.
  QString label() const override { return title_; }
  void setTitle(const QString& title) { title_ = title; }
  QString text() const { return text_; }
  void setText(const QString& text) { text_ = text; }
  QString processType() const { return processType_; }
  void setProcessType(const QString& type) { processType_ = type; }

  // The process for this executable from the factory of its process type
  // (its base name when the type is empty), for absPath() under `parent`.
  virtual TZecProcess* createProcess(QObject* parent);

private:
  QString text_;
  QString processType_;
  QString title_;
};

class TZecFileList : public QObject, public QList<TZecFile*> {
  Q_OBJECT
public:
  // Not sorted.
  explicit TZecFileList(QObject* parent = nullptr, const char* name = nullptr);
  // No parent; inserts in order when `sorted`.
  explicit TZecFileList(bool sorted);
  // Deletes the entries when autoDelete is on.
  ~TZecFileList() override;

  // False (entry not taken) when an entry of that absolute path, letter case
  // ignored, is in the list; otherwise inserted in order (sorted lists) or
  // appended.
  bool add(TZecFile* entry);
  // A new entry (order 1000, enabled) added to the list; null (and deleted)
  // when refused.
  virtual TZecFile* create(const QString& path);
  // Empties the list and the path map (deleting entries when autoDelete).
  void clear();
  void setAutoDelete(bool on) { autoDelete_ = on; }

  // 0 for the same entry; else by order, then base name, then absolute path
  // (exact character codes): 1 when a is greater, else -1.
  static int compare(const TZecFile* a, const TZecFile* b);

private:
  QMap<QString, TZecFile*> byPath_;
  bool sorted_ = false;
  bool autoDelete_ = false;
};

class TZecExecutableList : public TZecFileList {
  Q_OBJECT
public:
  explicit TZecExecutableList(QObject* parent = nullptr, const char* name = nullptr);
  // A new TZecExecutable.
  TZecFile* create(const QString& path) override;
};
