#pragma once
// Locating files: TZecFileLocator fills a file list; TZecExecutableLocator
// finds a program by name the way a shell does — the registered application
// paths (when asked), then each directory of the search path with each
// executable suffix of the platform, following shell links and stopping at
// link cycles. zecAppPath tells the program directory. Interface thread only.

#include <QObject>
#include <QString>
#include <QStringList>

class TZecFile;
class TZecFileList;
class TZecExecutableList;  // a TZecFileList

class TZecFileLocator : public QObject {
  Q_OBJECT
public:
  TZecFileLocator(TZecFileList* list, QObject* parent = nullptr, const char* name = nullptr);

  TZecFileList* list() const { return list_; }
  void setList(TZecFileList* list) { list_ = list; }

  // Called for each entry found; does nothing here.
  virtual void found(TZecFile* entry);

public slots:
  // Fills the list; the number of entries found.
  virtual int search() = 0;

private:
  TZecFileList* list_;
};

class TZecExecutableLocator : public TZecFileLocator {
  Q_OBJECT
public:
  // Searches for `name`; no process type or label, empty search path (the
  // environment's PATH at search time), application paths not consulted.
  TZecExecutableLocator(TZecExecutableList* list, const QString& name, QObject* parent = nullptr,
                        const char* objectName = nullptr);

  // The target: the name searched and, when not empty, the process type and
  // label given to every executable found.
  void setTarget(const QString& name, const QString& processType, const QString& label);
  QString targetName() const { return name_; }
  QString searchPath() const { return searchPath_; }
  void setSearchPath(const QString& path) { searchPath_ = path; }
  // The directories joined with the platform's list separator.
  void setSearchPath(const QStringList& directories);
  bool useAppPaths() const { return useAppPaths_; }
  void setUseAppPaths(bool on) { useAppPaths_ = on; }

  // Copies a non-empty target process type and label into an executable.
  void found(TZecFile* entry) override;

public slots:
  // With useAppPaths, the default value (at most 259 characters) of the
  // local machine's App Paths sub-key name + suffix, for each suffix; then
  // for each directory of the search path (split at the platform's list
  // separator, empty parts kept) and each suffix, the candidate name +
  // suffix after its shell links are followed (a cycle is logged once and
  // ends the following), when it is an executable file. Entries go through
  // the list's create, so a path found twice (letter case ignored) counts
  // once. Logs every directory and candidate. The number found.
  int search() override;

private:
  QString followLinks(const QString& candidate) const;

  QString name_;
  QString processType_;
  QString label_;
  QString searchPath_;
  bool useAppPaths_ = false;
};

// The program directory, computed once per process and cached: the
// directory of the command line's program file (the platform's program
// suffix added when it has none) when that exists, else of the first
// executable of that name the search finds (recorded with
// zecSetApplicationDirectory), else the working directory on every call.
// Logs each step.
QString zecAppPath();
// Forgets the cached program directory (tests, which run many "programs" in
// one process).
void zecForgetAppPath();
