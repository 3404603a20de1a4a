#pragma once
// The slots every list class of objects fills the same way: compare, copy,
// count, index, size, and the members' parts of print and write, written
// once over the class's own Members.
//
// Members tells what the list holds:
//   Members::claimed(ob)   the number of members the list claims;
//   Members::of(ob)        its members in order: at most the claimed number,
//                          fewer when the chain ends early;
//   Members::empty()       a new empty list of the class;
//   Members::append(list, member, copy)
//                          appends the copy of member; false when that copy
//                          failing fails the whole copy;
//   Members::ownSize(ob), Members::perMember
//                          the bytes the size slot counts for the list
//                          itself and for each member besides its own size.
// fill sets those slots in a record; ListSlots<Members>::each also makes the
// walk of MemberMoves. Every slot
// walks the members once; nothing here reports to the error hook.

#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/object_file.h"

#include <cstddef>
#include <vector>

template <class Members>
struct ListSlots {
  // Applies op to every member: 0, or -1 when any answered non-zero (the
  // walk goes on).
  template <class Op>
  static int each(nu_ob* ob, Op op)
  {
    int result = 0;
    for (nu_ob* m : Members::of(ob))
      if (op(m) != 0) result = -1;
    return result;
  }

  // The compare slot: 1 different counts, 3 when the first list's chain
  // ends before its count, 4 the second's, 2 at the first pair of members
  // that differ, else 0.
  static int compare(nu_ob* a, nu_ob* b)
  {
    const int n = Members::claimed(a);
    if (n != Members::claimed(b)) return 1;
    const std::vector<nu_ob*> x = Members::of(a), y = Members::of(b);
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
      if (i >= x.size()) return 3;
      if (i >= y.size()) return 4;
      if (nu_compare(x[i], y[i]) != 0) return 2;
    }
    return 0;
  }

  // The copy slot: a new list of the members' copies; null (nothing left
  // behind) when a copy the class needs fails.
  static nu_ob* copy(nu_ob* ob)
  {
    nu_ob* out = Members::empty();
    for (nu_ob* m : Members::of(ob)) {
      if (!Members::append(out, m, nu_copy(m))) {
        nu_delete(&out);
        return nullptr;
      }
    }
    return out;
  }

  static int count(nu_ob* ob) { return Members::claimed(ob); }

  // The index slot: member n modulo the claimed count (negative n counts
  // from the end); null for an empty list or past the end of a short chain.
  static nu_ob* index(nu_ob* ob, int n)
  {
    const int claimed = Members::claimed(ob);
    if (claimed <= 0) return nullptr;
    int k = n % claimed;
    if (k < 0) k += claimed;
    const std::vector<nu_ob*> members = Members::of(ob);
    return k < static_cast<int>(members.size()) ? members[static_cast<std::size_t>(k)] : nullptr;
  }

  // The size slot: the list's own bytes and, per member, perMember and the
  // member's size (0 for a missing one).
  static int size(nu_ob* ob)
  {
    long long size = Members::ownSize(ob);
    for (nu_ob* m : Members::of(ob)) size += Members::perMember + nu_size(m);
    return static_cast<int>(size);
  }

  static constexpr void fill(nu_class_record& r)
  {
    r.compare = compare;
    r.copy = copy;
    r.index = index;
    r.count = count;
    r.size_of = size;
  }

  // The members' part of the print slot: each member printed at level - 2;
  // 0, or -1 when any print failed (the rest are printed all the same).
  static int printMembers(nu_ob* ob, int level)
  {
    int result = 0;
    for (nu_ob* m : Members::of(ob))
      if (nu_print(m, level - 2) != 0) result = -1;
    return result;
  }

  // The members' part of the write slot: each member after the flag 1, then
  // the flag 0. 0, or -1 at the first failed write.
  static int writeMembers(nu_ob* ob, void* stream)
  {
    const int one = 1, zero = 0;
    for (nu_ob* m : Members::of(ob))
      if (nu_fwrite_ints(&one, 1, stream) != 1 || nu_write(m, stream) != 0) return -1;
    return nu_fwrite_ints(&zero, 1, stream) == 1 ? 0 : -1;
  }
};
