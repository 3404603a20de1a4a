#pragma once
// Symbols: named, typed values that carry configuration from the command
// line, the setup file and the pages to the code that needs them.
//
// SZecSymbol is a type code and a value; TZecSymbolTable owns the numbers and
// texts it holds, shares nested tables by reference count and leaves object
// pointers to their owners. Names are dotted: "a.b" names b inside the table
// stored as a. Interface thread only.

#include <QList>
#include <QMap>
#include <QString>

class QObject;
class TZecSymbolTable;

struct SZecSymbol {
  enum Type {
    Absent = 0,
    Defined = 1,   // no value
    Bool = 2,
    Int = 3,
    Double = 4,    // owned heap double
    QObjectPtr = 5,
    Object = 6,
    String = 7,    // owned heap text
    Table = 8,     // shared by reference count
  };
  int type = Absent;
  union {
    bool b;
    int i;
    double* d;
    QObject* q;
    void* o;
    QString* s;
    TZecSymbolTable* t;
  } value{};
};

class TZecSymbolTable {
public:
  // An empty table with a reference count of 1 (its creator's).
  TZecSymbolTable() = default;
  // Copies as assignment does.
  TZecSymbolTable(const TZecSymbolTable& other);
  // Replaces the symbols by copies of `other`'s: numbers and texts are
  // duplicated, nested tables shared (their counts raised), pointers copied.
  // The reference count is not copied.
  TZecSymbolTable& operator=(const TZecSymbolTable& other);
  // Frees the owned values and lowers the counts of nested tables.
  virtual ~TZecSymbolTable();

  // Setters store under a dotted name: in the nested table when every part
  // but the last names a table; otherwise in this table under the whole name
  // (replacing and freeing what was there).
  void setDefined(const QString& name);
  void setBool(const QString& name, bool value);
  void setInt(const QString& name, int value);
  void setDouble(const QString& name, double value);
  void setQObject(const QString& name, QObject* value);
  void setObject(const QString& name, void* value);
  void setString(const QString& name, const QString& value);
  void setString(const QString& name, const char* value);  // local 8-bit text
  // Stores the table (null stores nothing) and raises its reference count.
  void setTable(const QString& name, TZecSymbolTable* table);

  // The type code of the symbol, 0 when the dotted name finds none.
  int type(const QString& name) const;
  bool contains(const QString& name) const { return type(name) != SZecSymbol::Absent; }

  // Conversions: bool → 1/0, double truncated toward zero (clamped to the int
  // range, NaN reads 0), text parsed as base 10; 0 for anything else.
  int intValue(const QString& name) const;
  // Conversions: bool → 1/0, text parsed as a number; 0 for anything else.
  double doubleValue(const QString& name) const;
  // Truth: defined → true, bool, number ≠ 0, pointer not null, text not empty.
  bool boolValue(const QString& name) const;
  // Text form: "true"/"false", decimal, the double with 6 significant digits,
  // "QObject instance at" and the address, the text, "Symbol Table"; a null
  // text for absent, defined and object symbols.
  QString stringValue(const QString& name) const;
  // The pointer when the symbol has that type; null otherwise.
  QObject* qobjectValue(const QString& name) const;
  void* objectValue(const QString& name) const;
  TZecSymbolTable* tableValue(const QString& name) const;

  // Removes the symbol (nested names in the nested table), freeing what it
  // owns; an absent name is ignored.
  void remove(const QString& name);
  // Removes every symbol.
  void clear();
  // Sets every symbol of `other`, in key order, under its key resolved as a
  // dotted name here (copies as assignment does).
  void merge(const TZecSymbolTable& other);

  // The symbols stored directly in this table, by key in ascending order.
  // The values stay owned by the table.
  const QMap<QString, SZecSymbol>& symbols() const { return symbols_; }
  QList<QString> keys() const { return symbols_.keys(); }
  int count() const { return static_cast<int>(symbols_.size()); }

  // The reference count: 1 at creation, raised while stored in a table.
  int refCount() const { return refCount_; }
  void ref() { ++refCount_; }
  // Lowers the count and deletes the table at 0 (heap tables only).
  void deref();

private:
  // The table holding the last part of a dotted name, or null.
  struct Resolved {
    const TZecSymbolTable* table = nullptr;
    QString key;
  };
  Resolved resolve(const QString& name) const;
  SZecSymbol lookup(const QString& name) const;
  void store(const QString& name, const SZecSymbol& symbol);
  void insertOwned(const QString& key, const SZecSymbol& symbol);
  static SZecSymbol copyOf(const SZecSymbol& symbol);
  static void release(SZecSymbol& symbol);

  QMap<QString, SZecSymbol> symbols_;
  int refCount_ = 1;
};
