// Sparse matrices: entry pool, row lists and search trees, dense and packed
// kinds, conversions and the eliminations.

#include "nurbs/core/sparse_matrix.h"

#include "nurbs/core/fill_ordering.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using Entry = nu_smat_entry;

// One extra entry at index 0 serves as the block's header.
std::size_t blockBytes(int count) { return sizeof(Entry) * (static_cast<std::size_t>(count) + 1); }

int blockSize(const nu_smat* m) { return m->block > 0 ? m->block : std::max(m->n, 1); }

// The header's height records the number of usable entries, which resetPool and freePool need
// later; its right link leads to the next block. Entries 1 to count are chained through left as a
// free list, so count 3 gives 1, 2, 3, null.
Entry* newBlock(int count)
{
  auto* block = static_cast<Entry*>(nu_al_mem(blockBytes(count)));
  std::memset(block, 0, blockBytes(count));
  block[0].height = count;
  for (int i = 1; i <= count; ++i) block[i].left = i < count ? &block[i + 1] : nullptr;
  return block;
}

// The free list of the whole matrix hangs on the left link of the first block's header. When it
// runs dry, a new block is linked in second place, so m->pool keeps pointing at the header that
// owns the list. Blocks are never reallocated, so entries handed out earlier keep their addresses.
Entry* takeEntry(nu_smat* m, int col)
{
  if (!m->pool) {
    m->pool = newBlock(blockSize(m));
    m->pool->left = m->pool + 1;
  }
  if (!m->pool->left) {
    Entry* block = newBlock(blockSize(m));
    block->right = m->pool->right;
    m->pool->right = block;
    m->pool->left = block + 1;
  }
  Entry* e = m->pool->left;
  m->pool->left = e->left;
  // Height 1 is that of a leaf, ready for a tree row; list rows ignore it. The zero value lets
  // callers add into a fresh entry.
  e->height = 1;
  e->left = e->right = nullptr;
  e->col = col;
  e->value = 0.0;
  return e;
}

// The entry must come from m's own pool and be unlinked from its row already, since both links are
// reused here.
void giveEntry(nu_smat* m, Entry* e)
{
  e->right = nullptr;
  e->left = m->pool->left;
  m->pool->left = e;
}

// Every entry of every block free again.
void resetPool(nu_smat* m)
{
  // Rows are not touched, so the caller must drop its list and tree heads as well; otherwise they
  // would lead into entries that are handed out again.
  Entry* free = nullptr;
  for (Entry* block = m->pool; block; block = block->right)
    for (int i = block->height; i >= 1; --i) {
      block[i].left = free;
      free = &block[i];
    }
  if (m->pool) m->pool->left = free;
}

// Type 7 is split by row: with n = 7, rows 0 to 2 are packed triangular storage and rows 3 to 6
// are trees.
bool isTreeRow(const nu_smat* m, int i) { return m->type == 2 || (m->type == 7 && i >= m->n / 2); }
bool isListRow(const nu_smat* m, int) { return m->type == 1; }
// The row slot itself is the head of the list or tree, so assigning through this reference relinks
// the row.
Entry*& head(nu_smat* m, int i) { return reinterpret_cast<Entry*&>(m->rows[i]); }
double* row(nu_smat* m, int i) { return static_cast<double*>(m->rows[i]); }

// Trees.
int height(const Entry* e) { return e ? e->height : 0; }
// Relies on the children's heights being right already, so updates must run from the bottom up.
void fix(Entry* e) { e->height = 1 + std::max(height(e->left), height(e->right)); }

// Needs a left child. The in-order sequence, and with it the column order, is unchanged; e is
// fixed before l because it is now l's child.
Entry* rotateRight(Entry* e)
{
  Entry* l = e->left;
  e->left = l->right;
  l->right = e;
  fix(e);
  fix(l);
  return l;
}

Entry* rotateLeft(Entry* e)
{
  Entry* r = e->right;
  e->right = r->left;
  r->left = e;
  fix(e);
  fix(r);
  return r;
}

Entry* balance(Entry* e)
{
  fix(e);
  if (height(e->left) > height(e->right) + 1) return rotateRight(e);
  if (height(e->right) > height(e->left) + 1) return rotateLeft(e);
  return e;
}

Entry* treeFind(Entry* e, int col)
{
  while (e && e->col != col) e = col < e->col ? e->left : e->right;
  return e;
}

// The caller must have ruled out that col is present: an equal column would go to the right and be
// stored twice. The returned root may differ from e after a rotation and has to be stored back, as
// the recursion does on each level.
Entry* treeInsert(nu_smat* m, Entry* e, int col, Entry** made)
{
  if (!e) return *made = takeEntry(m, col);
  if (col < e->col)
    e->left = treeInsert(m, e->left, col, made);
  else
    e->right = treeInsert(m, e->right, col, made);
  return balance(e);
}

// In-order traversal, so the entries come out by ascending column.
void treeToVector(Entry* e, std::vector<Entry*>& out)
{
  if (!e) return;
  treeToVector(e->left, out);
  out.push_back(e);
  treeToVector(e->right, out);
}

// Builds from the half-open range lo to hi, which must be sorted by column. Five entries put
// number 2 at the root with 1 and 4 below it, and 0 and 3 as their left children. Old links are
// overwritten, so the vector must hold the row's entries beforehand.
Entry* balancedTree(std::vector<Entry*>& entries, int lo, int hi)
{
  if (lo >= hi) return nullptr;
  int mid = (lo + hi) / 2;
  Entry* e = entries[static_cast<std::size_t>(mid)];
  e->left = balancedTree(entries, lo, mid);
  e->right = balancedTree(entries, mid + 1, hi);
  fix(e);
  return e;
}

// Lists.
Entry* listFind(Entry* e, int col)
{
  while (e && e->col < col) e = e->right;
  return e && e->col == col ? e : nullptr;
}

Entry* listInsert(nu_smat* m, int i, int col)
{
  // Following the address of the link instead of the entry makes an empty row, the front and the
  // end of the list the same case.
  Entry** link = &head(m, i);
  while (*link && (*link)->col < col) link = &(*link)->right;
  if (*link && (*link)->col == col) return *link;
  Entry* e = takeEntry(m, col);
  e->right = *link;
  *link = e;
  return e;
}

// Releases the row storage with the sizes it was allocated with. List and tree entries belong to
// the pool and are left to freePool.
void freeRows(nu_smat* m)
{
  int n = m->n, h = n / 2;
  switch (m->type) {
  case 3: {
    double* block = row(m, 0);
    nu_dal_dbl(&block, n * n);
    break;
  }
  case 4: {
    double* block = row(m, 0);
    nu_dal_dbl(&block, n * (n + 1) / 2);
    break;
  }
  case 5:
  // These rows are allocated one by one on first use by nu_smat_dp, so unused ones are still null.
  case 6:
    for (int i = 0; i < n; ++i) {
      double* r = row(m, i);
      if (r) nu_dal_dbl(&r, m->type == 5 ? n : i + 1);
    }
    break;
  case 7:
    if (h > 0) {
      double* block = row(m, 0);
      nu_dal_dbl(&block, h * (h + 1) / 2);
    }
    break;
  default:
    break;
  }
  void* rows = m->rows;
  nu_dal_mem(&rows, sizeof(void*) * static_cast<std::size_t>(n));
  m->rows = nullptr;
}

void freePool(nu_smat* m)
{
  Entry* block = m->pool;
  while (block) {
    // The link and the size both sit in the block's header, so they are read before the block
    // goes.
    Entry* next = block->right;
    void* p = block;
    nu_dal_mem(&p, blockBytes(block->height));
    block = next;
  }
  m->pool = nullptr;
}

// Rows of types 1, 2, 5 and 6 start as null, as do the tree rows of type 7; the others point into
// one zeroed block that row 0 owns.
void buildRows(nu_smat* m)
{
  int n = m->n, h = n / 2;
  m->rows = static_cast<void**>(nu_al_mem(sizeof(void*) * static_cast<std::size_t>(n)));
  std::fill(m->rows, m->rows + n, nullptr);
  auto packed = [&](int count) {
    double* block = nu_al_dbl(count * (count + 1) / 2);
    nu_V_zero(block, count * (count + 1) / 2);
    // Row i holds i + 1 values after the i(i+1)/2 values of the rows before it: row 3 starts at
    // offset 6 and ends at 9.
    for (int i = 0; i < count; ++i) m->rows[i] = block + i * (i + 1) / 2;
  };
  if (m->type == 3) {
    double* block = nu_al_dbl(n * n);
    nu_V_zero(block, n * n);
    for (int i = 0; i < n; ++i) m->rows[i] = block + static_cast<std::size_t>(i) * n;
  } else if (m->type == 4) {
    packed(n);
  } else if (m->type == 7 && h > 0) {
    packed(h);
  }
}

// Calls fn(col, value) for the stored entries of row i in column order.
template <class Fn>
void eachEntry(nu_smat* m, int i, Fn fn)
{
  int n = m->n;
  if (isListRow(m, i)) {
    for (Entry* e = head(m, i); e; e = e->right) fn(e->col, e->value);
  } else if (isTreeRow(m, i)) {
    std::vector<Entry*> entries;
    treeToVector(head(m, i), entries);
    for (Entry* e : entries) fn(e->col, e->value);
  } else if (double* r = row(m, i)) {
    // Full rows have n values; the triangular ones and the packed rows of type 7 end at the
    // diagonal. Stored zeros are passed on too, unlike the absent entries of lists and trees.
    int count = m->type == 3 || m->type == 5 ? n : i + 1;
    for (int j = 0; j < count; ++j) fn(j, r[j]);
  }
}

bool triangular(int type) { return type == 4 || type == 6; }

}  // namespace

// n is the capacity and m, the number of rows in use, starts at 0. Filling entries through
// nu_smat_dp does not raise m, while copying and elimination look at the first m rows alone, so m
// has to be set separately.
nu_smat* nu_smat_bld(int n, int type)
{
  if (type < 1 || type > 7 || n < 1) return nullptr;
  auto* m = static_cast<nu_smat*>(nu_al_mem(sizeof(nu_smat)));
  *m = nu_smat{type, 0, n, nullptr, nullptr, 0};
  buildRows(m);
  return m;
}

void nu_smat_db(nu_smat** matrix)
{
  if (!matrix || !*matrix) return;
  freeRows(*matrix);
  freePool(*matrix);
  void* p = *matrix;
  nu_dal_mem(&p, sizeof(nu_smat));
  *matrix = nullptr;
}

// Dense storage is kept and cleared. For lists and trees the heads are dropped and resetPool
// reclaims the entries in one sweep, so pointers obtained earlier to such entries no longer belong
// to the matrix. The row count m stays.
void nu_smat_zero(nu_smat* m)
{
  if (!m) return;
  int n = m->n;
  for (int i = 0; i < n; ++i) {
    if (isListRow(m, i) || isTreeRow(m, i)) {
      m->rows[i] = nullptr;
    } else if (double* r = row(m, i)) {
      if (m->type == 3) nu_V_zero(r, n);
      if (m->type == 5) nu_V_zero(r, n);
      if (m->type == 4 || m->type == 6 || m->type == 7) nu_V_zero(r, i + 1);
    }
  }
  resetPool(m);
}

// Looks up without creating: null means out of range, above the diagonal of a triangular row, or
// simply not stored, which stands for zero.
double* nu_smat_q_dp(nu_smat* m, int i, int j)
{
  if (!m || i < 0 || j < 0 || i >= m->n || j >= m->n) return nullptr;
  if (isListRow(m, i)) {
    Entry* e = listFind(head(m, i), j);
    return e ? &e->value : nullptr;
  }
  if (isTreeRow(m, i)) {
    Entry* e = treeFind(head(m, i), j);
    return e ? &e->value : nullptr;
  }
  bool lower = m->type == 4 || m->type == 6 || m->type == 7;
  if (lower && j > i) return nullptr;
  double* r = row(m, i);
  return r ? r + j : nullptr;
}

// Like nu_smat_q_dp, but a missing entry is created with value 0. The pointer stays good while
// further entries are added, since inserting and rotating relink entries without moving them.
double* nu_smat_dp(nu_smat* m, int i, int j)
{
  if (!m || i < 0 || j < 0 || i >= m->n || j >= m->n) return nullptr;
  if (isListRow(m, i)) return &listInsert(m, i, j)->value;
  if (isTreeRow(m, i)) {
    // This search must come first, because treeInsert does not notice an existing column.
    if (Entry* e = treeFind(head(m, i), j)) return &e->value;
    Entry* made = nullptr;
    head(m, i) = treeInsert(m, head(m, i), j, &made);
    return &made->value;
  }
  bool lower = m->type == 4 || m->type == 6 || m->type == 7;
  if (lower && j > i) return nullptr;
  // First use of this row; until now it counted as zeros.
  if (!m->rows[i] && (m->type == 5 || m->type == 6)) {
    int count = m->type == 5 ? m->n : i + 1;
    double* r = nu_al_dbl(count);
    nu_V_zero(r, count);
    m->rows[i] = r;
  }
  return row(m, i) + j;
}

// Walks the right links, so the row must be a list. Entries go back one at a time because other
// rows still use the pool.
void nu_smat_zero_row(nu_smat* m, int i)
{
  Entry* e = head(m, i);
  while (e) {
    Entry* next = e->right;
    giveEntry(m, e);
    e = next;
  }
  head(m, i) = nullptr;
}

void nu_smat_copy_row(nu_smat* a, int i, nu_smat* b, int j)
{
  // Copying a row onto itself would otherwise empty the source before it is read.
  if (a == b && i == j) return;
  nu_smat_zero_row(b, j);
  Entry** link = &head(b, j);
  for (Entry* e = head(a, i); e; e = e->right) {
    Entry* c = takeEntry(b, e->col);
    c->value = e->value;
    *link = c;
    link = &c->right;
  }
}

// Adds x times row i of a to row j of b, both sorted lists, in one merging pass. With x = -2,
// source {0: 2, 3: 1} and target {3: 5}, the target becomes {0: -4, 3: 3}. Sums that cancel stay
// stored as zeros.
void nu_smat_peq2_ij(double x, nu_smat* a, int i, nu_smat* b, int j)
{
  if (std::fabs(x) < NU_tol_mach) return;
  Entry** link = &head(b, j);
  for (Entry* e = head(a, i); e; e = e->right) {
    while (*link && (*link)->col < e->col) link = &(*link)->right;
    if (*link && (*link)->col == e->col) {
      (*link)->value += x * e->value;
    } else {
      Entry* c = takeEntry(b, e->col);
      c->value = x * e->value;
      c->right = *link;
      *link = c;
    }
    // *link is the entry just updated or inserted, so it is not null, and the next source column
    // lies to its right.
    link = &(*link)->right;
  }
}

void nu_smat_peq_ij(nu_smat* m, double x, int i, int j) { nu_smat_peq2_ij(x, m, i, m, j); }

void nu_smat_copy(nu_smat* a, nu_smat* b)
{
  if (!a || !b || a == b) return;
  nu_smat_zero(b);
  // A target with too few rows ends up cleared with m = 0 rather than partly filled.
  if (b->n < a->m) {
    b->m = 0;
    return;
  }
  b->m = a->m;
  bool tri = triangular(a->type) || triangular(b->type);
  bool hybrid = a->type == 7 || b->type == 7;
  int half = a->n / 2;
  for (int i = 0; i < a->m; ++i) {
    int last = a->m - 1;
    if (tri) last = i;
    // This overrides the triangular limit. With a->n = 6, half is 3: row 1 keeps columns 0 to 1
    // and row 4 keeps columns 0 to 2.
    if (hybrid) last = i < half ? i : half - 1;
    eachEntry(a, i, [&](int col, double value) {
      // Skipping zeros keeps a dense source from filling a sparse target with needless entries.
      if (value == 0.0 || col > last) return;
      if (double* p = nu_smat_dp(b, i, col)) *p = value;
    });
  }
}

void nu_smat_form(nu_smat* m, int type)
{
  if (!m || m->type == type || type < 1 || type > 7) return;
  // Lists and trees use the same entries, so the rows are relinked in place and pointers to values
  // survive the change.
  if ((m->type == 1 && type == 2) || (m->type == 2 && type == 1)) {
    for (int i = 0; i < m->m; ++i) {
      std::vector<Entry*> entries;
      if (m->type == 1)
        for (Entry* e = head(m, i); e; e = e->right) entries.push_back(e);
      else
        treeToVector(head(m, i), entries);
      if (type == 2) {
        head(m, i) = balancedTree(entries, 0, static_cast<int>(entries.size()));
      } else {
        for (std::size_t k = 0; k < entries.size(); ++k) {
          entries[k]->left = nullptr;
          entries[k]->right = k + 1 < entries.size() ? entries[k + 1] : nullptr;
        }
        head(m, i) = entries.empty() ? nullptr : entries[0];
      }
    }
    m->type = type;
    return;
  }
  if (m->type == 7 && type == 1) {
    int h = m->n / 2;
    std::vector<std::vector<double>> packed(static_cast<std::size_t>(h));
    // The values are saved first because the row slots pointing at them are about to become list
    // heads and their block is released.
    for (int i = 0; i < h; ++i) packed[static_cast<std::size_t>(i)].assign(row(m, i), row(m, i) + i + 1);
    for (int i = h; i < m->n; ++i) {
      std::vector<Entry*> entries;
      treeToVector(head(m, i), entries);
      for (std::size_t k = 0; k < entries.size(); ++k) {
        entries[k]->left = nullptr;
        entries[k]->right = k + 1 < entries.size() ? entries[k + 1] : nullptr;
      }
      head(m, i) = entries.empty() ? nullptr : entries[0];
    }
    if (h > 0) {
      double* block = row(m, 0);
      nu_dal_dbl(&block, h * (h + 1) / 2);
    }
    // Clears the stale block pointers, which listInsert would otherwise follow as entries.
    for (int i = 0; i < h; ++i) m->rows[i] = nullptr;
    m->type = 1;
    for (int i = 0; i < h; ++i)
      for (int j = 0; j <= i; ++j)
        if (std::fabs(packed[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]) > NU_tol_mach2)
          listInsert(m, i, j)->value = packed[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    return;
  }
  // Any other pair of kinds goes through a second matrix. After the swaps m owns the new storage
  // and other the old one, with the type, pool and block size that belong to it, so nu_smat_db
  // releases it correctly. The caller's pointer to m stays valid.
  nu_smat* other = nu_smat_bld(m->n, type);
  nu_smat_copy(m, other);
  std::swap(m->type, other->type);
  std::swap(m->rows, other->rows);
  std::swap(m->pool, other->pool);
  std::swap(m->block, other->block);
  m->m = other->m;
  other->m = 0;
  nu_smat_db(&other);
}

// Mirrors the entries below the diagonal of a list matrix to above it. Rows are taken in ascending
// order, so the columns appended to a row ascend and it stays sorted: (1,0) = 4, (2,0) = 5 and
// (2,1) = 6 give row 0 the columns 1 and 2 with 4 and 5, and row 1 the column 2 with 6.
void nu_smat_tri_sym1(nu_smat* m)
{
  std::vector<char> truncated(static_cast<std::size_t>(m->n), 0);
  std::vector<Entry**> tail(static_cast<std::size_t>(m->n), nullptr);
  for (int i = 0; i < m->m; ++i) {
    for (Entry* e = head(m, i); e && e->col < i; e = e->right) {
      int j = e->col;
      // On the first entry mirrored into row j its old tail is cut off and returned to the pool,
      // so that earlier upper values do not mix with the mirrored ones.
      if (!truncated[static_cast<std::size_t>(j)]) {
        Entry** link = &head(m, j);
        while (*link && (*link)->col < j) link = &(*link)->right;
        if (*link) link = &(*link)->right;
        Entry* dropped = *link;
        *link = nullptr;
        while (dropped) {
          Entry* next = dropped->right;
          giveEntry(m, dropped);
          dropped = next;
        }
        // Remembering the open end lets later entries be appended without walking the row again.
        tail[static_cast<std::size_t>(j)] = link;
        truncated[static_cast<std::size_t>(j)] = 1;
      }
      Entry* c = takeEntry(m, i);
      c->value = e->value;
      *tail[static_cast<std::size_t>(j)] = c;
      tail[static_cast<std::size_t>(j)] = &c->right;
    }
  }
}

namespace {

enum class Pivoting { Scaled, Diagonal };

// Systems from this many unknowns on are eliminated in a fill-reducing
// order; smaller ones keep theirs.
constexpr int kOrderFrom = 64;

// The working rows of an elimination: each row of the rows used copied
// into contiguous storage (row operations then stream through memory
// instead of following list links), known by its place when the
// elimination starts (its id) while exchanges move places, filed by the
// column of its first entry so that a column's rows are found without
// scanning all rows, and with its largest magnitude kept for the pivot
// choice. The operations are those of the list rows, term by term.
class WorkRows {
public:
  struct Term {
    int col;
    double value;
  };

  explicit WorkRows(nu_smat* m)
      : rows_(m->m), terms_(static_cast<std::size_t>(rows_)), start_(terms_.size(), 0), largest_(terms_.size(), 0.0),
        place_(terms_.size()), id_(terms_.size()), first_(terms_.size(), -1), next_(terms_.size(), -1)
  {
    // file puts a row at the front of its column's list, so running backwards leaves the lowest
    // row first.
    for (int i = rows_ - 1; i >= 0; --i) {
      std::vector<Term>& t = terms_[static_cast<std::size_t>(i)];
      for (Entry* e = head(m, i); e; e = e->right) t.push_back({e->col, e->value});
      place_[static_cast<std::size_t>(i)] = id_[static_cast<std::size_t>(i)] = i;
      measure(i);
      file(i);
    }
  }

  // The ids of the rows whose first entry lies in column j: start with
  // first(j), continue with next(id) until -1.
  int first(int j) const { return first_[static_cast<std::size_t>(j)]; }
  int next(int id) const { return next_[static_cast<std::size_t>(id)]; }
  int place(int id) const { return place_[static_cast<std::size_t>(id)]; }
  int idAt(int place) const { return id_[static_cast<std::size_t>(place)]; }
  double leading(int id) const { return begin(id)->value; }
  double largest(int id) const { return largest_[static_cast<std::size_t>(id)]; }
  // Terms before start_ have been eliminated; advancing start_ removes a leading term without
  // shifting the rest.
  const Term* begin(int id) const
  {
    return terms_[static_cast<std::size_t>(id)].data() + start_[static_cast<std::size_t>(id)];
  }
  const Term* end(int id) const
  {
    return terms_[static_cast<std::size_t>(id)].data() + terms_[static_cast<std::size_t>(id)].size();
  }

  // Column j done: its rows are filed again by their new first entries.
  void clear(int j) { first_[static_cast<std::size_t>(j)] = -1; }
  // Only the id and place tables change, which stay inverse to each other; the terms do not move.
  void exchange(int a, int b)
  {
    std::swap(id_[static_cast<std::size_t>(a)], id_[static_cast<std::size_t>(b)]);
    place_[static_cast<std::size_t>(id_[static_cast<std::size_t>(a)])] = a;
    place_[static_cast<std::size_t>(id_[static_cast<std::size_t>(b)])] = b;
  }
  // Removes the first entry and returns its value.
  double takeFirst(int id) { return terms_[static_cast<std::size_t>(id)][start_[static_cast<std::size_t>(id)]++].value; }
  // largest_ is not updated: a row is scaled when it becomes the pivot row, and it is not a
  // candidate again.
  void scale(int id, double factor)
  {
    std::vector<Term>& t = terms_[static_cast<std::size_t>(id)];
    for (std::size_t k = start_[static_cast<std::size_t>(id)]; k < t.size(); ++k) t[k].value *= factor;
  }
  // Row id += x times row source (nothing when |x| < NU_tol_mach), as
  // nu_smat_peq2_ij does it; then the row is filed again.
  void addMultiple(double x, int source, int id)
  {
    if (std::fabs(x) >= NU_tol_mach) {
      merged_.clear();
      const Term* t = begin(id);
      const Term* tEnd = end(id);
      double largest = 0.0;
      auto keep = [&](int col, double value) {
        merged_.push_back({col, value});
        largest = std::max(largest, std::fabs(value));
      };
      for (const Term* s = begin(source); s != end(source); ++s) {
        for (; t != tEnd && t->col < s->col; ++t) keep(t->col, t->value);
        if (t != tEnd && t->col == s->col) {
          // The term is kept even when the sum is zero, as in the list version.
          keep(t->col, t->value + x * s->value);
          ++t;
        } else {
          keep(s->col, x * s->value);
        }
      }
      for (; t != tEnd; ++t) keep(t->col, t->value);
      // The row's old storage becomes the scratch buffer of the next call, which saves
      // allocations.
      std::swap(terms_[static_cast<std::size_t>(id)], merged_);
      start_[static_cast<std::size_t>(id)] = 0;
      largest_[static_cast<std::size_t>(id)] = largest;
    } else {
      // The caller has just removed the leading term, which may have been the largest, so the
      // maximum is taken anew even though nothing is added.
      measure(id);
    }
    file(id);
  }

  // The rows, in their final places, back into the matrix's lists.
  void store(nu_smat* m) const
  {
    // Pivot rows have lost their leading 1 through takeFirst, so what is written for them is the
    // part right of the diagonal.
    for (int p = 0; p < rows_; ++p) {
      nu_smat_zero_row(m, p);
      Entry** link = &head(m, p);
      for (const Term* t = begin(idAt(p)); t != end(idAt(p)); ++t) {
        Entry* e = takeEntry(m, t->col);
        e->value = t->value;
        *link = e;
        link = &e->right;
      }
    }
  }

private:
  void measure(int id)
  {
    double largest = 0.0;
    for (const Term* t = begin(id); t != end(id); ++t) largest = std::max(largest, std::fabs(t->value));
    largest_[static_cast<std::size_t>(id)] = largest;
  }
  void file(int id)
  {
    // An empty row, or below one that starts beyond the rows used, is left unfiled and so cannot
    // be offered as a pivot.
    if (begin(id) == end(id)) return;
    const int col = begin(id)->col;
    if (col < 0 || col >= rows_) return;
    next_[static_cast<std::size_t>(id)] = first_[static_cast<std::size_t>(col)];
    first_[static_cast<std::size_t>(col)] = id;
  }

  int rows_;
  std::vector<std::vector<Term>> terms_;
  std::vector<std::size_t> start_;
  std::vector<double> largest_;
  std::vector<int> place_, id_, first_, next_;
  std::vector<Term> merged_;
};

// The place of the pivot row of column j among the rows filed there: the
// first row (by place) of the best scaled ratio, or of a non-zero leading
// entry for diagonal pivoting; -1 when singular.
int choosePivot(const WorkRows& rows, int j, Pivoting pivoting)
{
  int best = -1;
  double bestRatio = 0.0;
  for (int id = rows.first(j); id >= 0; id = rows.next(id)) {
    const int k = rows.place(id);
    const double v = rows.leading(id);
    if (pivoting == Pivoting::Diagonal) {
      // The rows filed here are not finished yet and lie at place j or later, so row j itself wins
      // if its leading entry is non-zero.
      if (v != 0.0 && (best < 0 || k < best)) best = k;
      continue;
    }
    const double largest = rows.largest(id);
    // Measures the leading entry against its own row: 2 in a row with maximum 100 scores 0.02 and
    // loses to 1 in a row with maximum 1.
    const double ratio = largest > 0.0 ? std::fabs(v) / largest : 0.0;
    // The filing order is arbitrary, so ties are settled by the lower place.
    if (ratio > bestRatio || (ratio == bestRatio && best >= 0 && k < best)) {
      bestRatio = ratio;
      best = k;
    }
  }
  if (pivoting == Pivoting::Diagonal)
    return best >= 0 && std::fabs(rows.leading(rows.idAt(best))) > NU_tol_mach ? best : -1;
  return bestRatio > NU_tol_mach ? best : -1;
}

// Gaussian elimination in the matrix's own order: for each column the
// pivot row among the rows starting there, exchanged into place, scaled to
// a unit pivot and subtracted from the other rows starting there; then back
// substitution. The matrix ends holding the strictly upper factor.
void eliminateInPlace(nu_smat* m, double** rhs, int dim, nu_smat* aux, int* status, Pivoting pivoting)
{
  const int rows = m->m;
  WorkRows work(m);
  for (int j = 0; j < rows && *status == 0; ++j) {
    // Polled at each column when aux rows are carried, else at each hundredth one. An abort gives
    // the same status 1 as a singular matrix.
    if ((aux || (j + 1) % 100 == 0) && nu_check_abort()) {
      *status = 1;
      break;
    }
    const int k = choosePivot(work, j, pivoting);
    if (k < 0) {
      *status = 1;
      break;
    }
    work.exchange(k, j);
    // The contents are exchanged, not the pointers, so the solution for unknown j ends in the
    // vector the caller passed at j. The aux rows can simply trade list heads.
    nu_V_swap(rhs[k], rhs[j], dim);
    if (aux) std::swap(aux->rows[k], aux->rows[j]);
    const int pivotRow = work.idAt(j);
    const double inv = 1.0 / work.takeFirst(pivotRow);
    work.scale(pivotRow, inv);
    nu_V_aA(inv, rhs[j], rhs[j], dim);
    if (aux)
      for (Entry* e = head(aux, j); e; e = e->right) e->value *= inv;
    for (int id = work.first(j), next; id >= 0; id = next) {
      // Read ahead, because addMultiple files the row under a new column and overwrites its next
      // link.
      next = work.next(id);
      const int r = work.place(id);
      if (r == j) continue;
      const double f = work.takeFirst(id);
      if (pivoting == Pivoting::Diagonal && std::fabs(f) < NU_tol_mach) {
        // The factor is negligible, but the row has lost its first term and must be measured and
        // filed again, or later columns would not find it.
        work.addMultiple(0.0, pivotRow, id);
        continue;
      }
      work.addMultiple(-f, pivotRow, id);
      nu_V_meq(f, rhs[j], rhs[r], dim);
      if (aux) nu_smat_peq_ij(aux, -f, j, r);
    }
    work.clear(j);
  }
  // Done on failure as well, so the matrix holds valid lists either way; the right-hand sides are
  // then left partly reduced.
  work.store(m);
  if (*status != 0) return;
  // From the bottom up: the stored columns lie right of the diagonal, so the right-hand sides they
  // refer to are already solved.
  for (int i = rows - 1; i >= 0; --i)
    for (const WorkRows::Term* t = work.begin(work.idAt(i)); t != work.end(work.idAt(i)); ++t) {
      nu_V_meq(t->value, rhs[t->col], rhs[i], dim);
      if (aux) nu_smat_peq_ij(aux, -t->value, t->col, i);
    }
}

// The fill-reducing order of the rows used (order[old] = new).
std::vector<int> fillReducingOrder(nu_smat* m)
{
  // Row i's columns occupy positions start[i] up to start[i+1]: rows {0, 2} and {1} give start 0,
  // 2, 3 and columns 0, 2, 1.
  const int rows = m->m;
  std::vector<int> start(static_cast<std::size_t>(rows) + 1, 0), columns;
  for (int i = 0; i < rows; ++i) {
    for (Entry* e = head(m, i); e; e = e->right) columns.push_back(e->col);
    start[static_cast<std::size_t>(i) + 1] = static_cast<int>(columns.size());
  }
  return nu__fill_reducing_order(rows, start, columns);
}

// Row i becomes row order[i] and column j column order[j] (columns beyond
// the rows used keep their numbers); rows stay sorted.
void permuteRowsAndColumns(nu_smat* m, const std::vector<int>& order)
{
  const int rows = m->m;
  std::vector<void*> moved(static_cast<std::size_t>(rows));
  std::vector<Entry*> entries;
  for (int i = 0; i < rows; ++i) {
    entries.clear();
    for (Entry* e = head(m, i); e; e = e->right) {
      if (e->col < rows) e->col = order[static_cast<std::size_t>(e->col)];
      entries.push_back(e);
    }
    // Renumbering upsets the ascending order the list and merge code depends on. With order {2, 0,
    // 1}, row 0 with columns {0, 1} becomes row 2 with {2, 0}, sorted to {0, 2}.
    std::sort(entries.begin(), entries.end(), [](const Entry* a, const Entry* b) { return a->col < b->col; });
    for (std::size_t k = 0; k < entries.size(); ++k) entries[k]->right = k + 1 < entries.size() ? entries[k + 1] : nullptr;
    moved[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])] = entries.empty() ? nullptr : entries[0];
  }
  std::copy(moved.begin(), moved.end(), m->rows);
}

// Moves the first rows of a row array: to order[i] from i, or back.
void moveRows(void** rows, const std::vector<int>& order, bool back)
{
  // Collected apart first, since writing in place would overwrite rows still to be moved. With
  // order {2, 0, 1}, row 0 goes to slot 2, and the way back fetches it from there.
  std::vector<void*> moved(order.size());
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::size_t k = static_cast<std::size_t>(order[i]);
    if (back)
      moved[i] = rows[k];
    else
      moved[k] = rows[i];
  }
  std::copy(moved.begin(), moved.end(), rows);
}

// Large systems are eliminated with their unknowns in a fill-reducing
// order: the rows and columns of the matrix, the right-hand sides and the
// auxiliary rows are renumbered alike, so the solution lands where the
// caller's own order puts it.
void eliminate(nu_smat* m, double** rhs, int dim, nu_smat* aux, int* status, Pivoting pivoting)
{
  *status = 0;
  // WorkRows and the aux operations follow list links, so both matrices become type 1 and stay so
  // afterwards.
  nu_smat_form(m, 1);
  if (aux) nu_smat_form(aux, 1);
  if (m->m < kOrderFrom) {
    eliminateInPlace(m, rhs, dim, aux, status, pivoting);
    return;
  }
  const std::vector<int> order = fillReducingOrder(m);
  permuteRowsAndColumns(m, order);
  std::vector<double*> ordered(static_cast<std::size_t>(m->m));
  // Only the pointers are reordered: the result for the unknown renumbered order[i] is written
  // directly into the caller's rhs[i], with nothing to move back.
  for (std::size_t i = 0; i < ordered.size(); ++i) ordered[static_cast<std::size_t>(order[i])] = rhs[i];
  if (aux) moveRows(aux->rows, order, false);
  eliminateInPlace(m, ordered.data(), dim, aux, status, pivoting);
  // The aux rows return to the caller's numbering, also after a failure; the matrix itself keeps
  // the new one.
  if (aux) moveRows(aux->rows, order, true);
}

}  // namespace

// On status 0, rhs[i] holds the value of unknown i and the matrix has been replaced by its factor,
// so it cannot be solved with again as it stands.
void nu_smat_slv(nu_smat* m, double** rhs, int dim, int* status)
{
  eliminate(m, rhs, dim, nullptr, status, Pivoting::Scaled);
}

void nu_smat_slv_nopivot(nu_smat* m, double** rhs, int dim, int* status)
{
  eliminate(m, rhs, dim, nullptr, status, Pivoting::Diagonal);
}

// aux goes through the same row operations as the right-hand sides and so ends as the inverse of m
// times aux: m = (2) with an aux row {0: 4} leaves {0: 2}.
void nu_smat_slv_aux(nu_smat* m, double** rhs, int dim, nu_smat* aux, int* status)
{
  eliminate(m, rhs, dim, aux, status, Pivoting::Scaled);
}
