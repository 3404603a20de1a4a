/*
 * Saves the input of two fillet operations to binary files and reads it back, so that a call can
 * be repeated from a file. Small sets of numbers travel as one-point lists between the geometric
 * objects, and each reader expects the exact order its writer used. In the segment list, an object
 * shared by several slots is written once and then referred to by segment and slot, which keeps
 * the sharing intact after reading. Readers hold what they have read in an owning helper until all
 * of it has been checked, then hand it over; a failure on the way frees it.
 */
#include "nurbs/blends/variable_fillet_dumps.h"

#include "nurbs/blends/variable_fillet_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/ring_walk.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace {

// ---- files and number points --------------------------------------------------

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A null path gives the same empty handle as a failed open, so callers test one thing.
File openFile(const char* path, const char* mode) { return File(path ? std::fopen(path, mode) : nullptr); }

// Writing ends with a flush and a close that must both succeed, so that a
// full disk is not reported as a written file.
bool closeWritten(File& f, bool ok)
{
  // Both calls stand before ok in their conditions, so they run even after an earlier failure.
  // release() keeps the handle's deleter from closing the file a second time.
  ok = std::fflush(f.get()) == 0 && ok;
  ok = std::fclose(f.release()) == 0 && ok;
  return ok;
}

// A one-point list holding the numbers as its coordinates.
bool writeNumbers(std::FILE* f, std::vector<double> values)
{
  nu_cp_list* list = nu_bld_cpl(nullptr, nullptr, 1, static_cast<int>(values.size()));
  for (std::size_t k = 0; k < values.size(); ++k) list->cp1->P[k] = values[k];
  nu_ob* ob = O(list);
  const bool ok = nu_write(ob, f) == 0;
  nu_delete(&ob);
  return ok;
}

// A null object fails the write, so a required object that is missing makes the whole dump fail.
bool writeObject(std::FILE* f, nu_ob* ob) { return ob && nu_write(ob, f) == 0; }

// An integer stored with 0.001 added.
double stored(int value) { return value + 0.001; }

// The number point ob as its coordinates when it is a one-point list of
// one of the given dimensions; false otherwise.
bool numbersOf(nu_ob* ob, int dim_a, int dim_b, std::vector<double>& out)
{
  if (!ob || ob->id != NU_CP_LIST_ID) return false;
  auto* list = reinterpret_cast<nu_cp_list*>(ob);
  if (list->n != 1 || !list->cp1 || !list->cp1->P || (list->dim != dim_a && list->dim != dim_b)) return false;
  out.assign(list->cp1->P, list->cp1->P + list->dim);
  // Infinite or NaN coordinates make the point unusable, so a damaged number stops the read here.
  for (double v : out)
    if (!std::isfinite(v)) return false;
  return true;
}

// The truncated value as an integer in [lo, hi]; false outside (no cast of
// an out-of-range double).
bool integerOf(double v, int lo, int hi, int* out)
{
  // Truncating removes the 0.001 added on writing: 3.001 gives 3, and a small rounding error on
  // the way cannot turn it into 2.
  const double t = std::trunc(v);
  // The test is written as a negation so that NaN, for which both comparisons are false, is
  // refused as well.
  if (!(t >= lo && t <= hi)) return false;
  *out = static_cast<int>(t);
  return true;
}

bool isSideObject(const nu_ob* ob) { return ob && (ob->id == NU_FACE_ID || ob->id == NU_SURFACE_ID); }

// ---- fillet input -----------------------------------------------------------------

struct Slot {
  int segment, slot;
};

// The first occurrence of obj in the list, segment by segment from the
// head, obj A before obj B.
Slot firstOccurrence(const std::vector<wq_vfi_ve*>& segments, nu_ob* obj)
{
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (segments[i]->obj_a == obj) return {static_cast<int>(i), 0};
    if (segments[i]->obj_b == obj) return {static_cast<int>(i), 1};
  }
  return {-1, -1};
}

bool writeSideObject(std::FILE* f, const std::vector<wq_vfi_ve*>& segments, int index, int slot, nu_ob* obj)
{
  // Objects are compared by address. If segments 0 and 1 share obj A, segment 0 writes it whole
  // and segment 1 writes the pair 0.001, 0.001, which reads back as segment 0, slot 0.
  const Slot first = firstOccurrence(segments, obj);
  nu_printf("from ve_obj_index: venum = %d aorb = %d\n", first.segment, first.slot);
  if (first.segment == index && first.slot == slot) return writeObject(f, obj);
  return writeNumbers(f, {stored(first.segment), stored(first.slot)});
}

// Reads one segment list; everything read stays owned here until it is
// handed out, so every failure frees it.
class FilletReader {
public:
  explicit FilletReader(std::FILE* f) : f_(f) {}
  // Flag 1 also frees the side objects, which belong to the reader until takeHead. After the take
  // calls both members are null and nothing is left to free.
  ~FilletReader()
  {
    wq_vfi_db_ve_loop(&head_, 1);
    nu_delete(&law_);
  }
  FilletReader(const FilletReader&) = delete;
  FilletReader& operator=(const FilletReader&) = delete;

  // Has to come first: it sets the count that readSegments loops over and leaves the file at the
  // first segment. The other five numbers are left in header for the caller to check.
  bool readHeader(std::vector<double>& header)
  {
    nu_ob* first = nu_read(f_);
    const bool ok = numbersOf(first, 6, 6, header) && integerOf(header[0], 0, 1 << 30, &count_);
    nu_delete(&first);
    if (!ok) return false;
    law_ = nu_read(f_);
    return law_ != nullptr;
  }

  // Stops at the first bad segment; those built before it stay in head_ for the destructor. A
  // count of 0 succeeds and leaves head_ null.
  bool readSegments()
  {
    for (int i = 0; i < count_; ++i)
      if (!readSegment()) return false;
    return true;
  }

  // Hands ownership to the caller and clears the member, so the destructor no longer frees the
  // list.
  wq_vfi_ve* takeHead() { return std::exchange(head_, nullptr); }
  nu_ob* takeLaw() { return std::exchange(law_, nullptr); }

private:
  // A side object written whole, or the object of an earlier slot: a
  // segment already read, or obj A of this segment (read_a) when reading
  // obj B. Whole objects read here are owned by *owned until the segment is
  // built.
  bool readSideObject(nu_ob* read_a, nu_ob** out, nu_ob** owned)
  {
    nu_ob* ob = nu_read(f_);
    std::vector<double> ref;
    if (isSideObject(ob)) {
      *out = *owned = ob;
      return true;
    }
    int index = -1, slot = -1;
    const bool isRef = numbersOf(ob, 2, 2, ref) && integerOf(ref[0], 0, 1 << 30, &index) &&
                       integerOf(ref[1], 0, 1, &slot);
    // The numbers have been copied into ref, so the point can go before the outcome is looked at.
    nu_delete(&ob);
    if (!isRef) return false;
    // A reference may point only backwards. An index below the number of finished segments is
    // looked up there.
    if (index < static_cast<int>(segments_.size())) {
      *out = slot == 0 ? segments_[static_cast<std::size_t>(index)]->obj_a
                       : segments_[static_cast<std::size_t>(index)]->obj_b;
      return *out != nullptr;
    }
    // Obj B may equal obj A of the same segment, which is not in segments_ yet, so it is passed in
    // as read_a. While obj A itself is being read, read_a is null and a reference to the current
    // segment is refused.
    if (index == static_cast<int>(segments_.size()) && slot == 0 && read_a) {
      *out = read_a;
      return true;
    }
    return false;
  }

  nu_curve* readCurve()
  {
    nu_ob* ob = nu_read(f_);
    // An object of another type is freed, and the null left in ob tells the caller that no curve
    // was read.
    if (ob && ob->id != NU_CURVE_ID) nu_delete(&ob);
    return reinterpret_cast<nu_curve*>(ob);
  }

  bool readSegment()
  {
    nu_ob* header = nu_read(f_);
    std::vector<double> h;
    int sideA = 0, sideB = 0, hasA = 0, hasB = 0;
    // Sides are stored shifted up by one, hence the range 0 to 2 here and the - 1 when the segment
    // is built.
    const bool ok = numbersOf(header, 4, 4, h) && integerOf(h[0], 0, 2, &sideA) && integerOf(h[1], 0, 2, &sideB) &&
                    integerOf(h[2], 0, 1, &hasA) && integerOf(h[3], 0, 1, &hasB);
    nu_delete(&header);
    if (!ok) return false;
    nu_ob *objA = nullptr, *objB = nullptr, *ownA = nullptr, *ownB = nullptr;
    nu_curve *spine = nullptr, *pcA = nullptr, *pcB = nullptr;
    // The chain follows the file order and stops at the first failure. pcB is read last, so a
    // failure cannot leave one behind, and the cleanup does not mention it.
    bool good = readSideObject(nullptr, &objA, &ownA) && readSideObject(objA, &objB, &ownB) &&
                (spine = readCurve()) != nullptr && (!hasA || (pcA = readCurve()) != nullptr) &&
                (!hasB || (pcB = readCurve()) != nullptr);
    if (!good) {
      if (ownB == ownA) ownB = nullptr;
      nu_delete(&ownA);
      nu_delete(&ownB);
      nu_db_crv(&spine);
      nu_db_crv(&pcA);
      return false;
    }
    // From here the segment holds the objects and curves just read, and they are freed through
    // head_ instead of one by one.
    wq_vfi_ve* ve = wq_vfi_ve_bld(segments_.empty() ? nullptr : segments_.back(), objA, objB, sideA - 1, sideB - 1,
                                  spine, pcA, pcB);
    if (!head_) head_ = ve;
    segments_.push_back(ve);
    return true;
  }

  // Borrowed: the caller's file handle must outlive the reader.
  std::FILE* f_;
  int count_ = 0;
  nu_ob* law_ = nullptr;
  wq_vfi_ve* head_ = nullptr;
  // The segments in file order, for looking up references by index; head_ is what owns them.
  std::vector<wq_vfi_ve*> segments_;
};

// ---- true-up input ----------------------------------------------------------------

// Objects read from a true-up file, freed unless handed out.
struct TrueUpObjects {
  nu_ob* base = nullptr;
  nu_ob* fillet[2] = {};
  nu_ob* pcurve[2] = {};
  nu_ob* rail[2] = {};
  ~TrueUpObjects()
  {
    nu_delete(&base);
    for (int k = 0; k < 2; ++k) {
      nu_delete(&fillet[k]);
      nu_delete(&pcurve[k]);
      nu_delete(&rail[k]);
    }
  }

  // One group: fillet, pcurve, rail.
  bool readGroup(std::FILE* f, int k)
  {
    // Each object is stored in its field before it is checked, so a rejected one is still freed by
    // the destructor.
    fillet[k] = nu_read(f);
    if (!isSideObject(fillet[k])) return false;
    pcurve[k] = nu_read(f);
    rail[k] = nu_read(f);
    return pcurve[k] && pcurve[k]->id == NU_CURVE_ID && rail[k] && rail[k]->id == NU_CURVE_ID;
  }
};

// Clears the field so that the destructor leaves the curve alone. A field that was not filled
// gives null.
nu_curve* takeCurve(nu_ob*& ob) { return reinterpret_cast<nu_curve*>(std::exchange(ob, nullptr)); }

}  // namespace

int wq_vfi_write_input_to_file(const char* path, wq_vfi_ve* ve_head, nu_ob* law, int extend_start, int extend_end,
                               double tol, double angle_tol, double spare)
{
  if (!ve_head || !law) return -1;
  File f = openFile(path, "wb");
  if (!f) return -1;
  const std::vector<wq_vfi_ve*> segments = nu_ring::members(ve_head);
  // Fixed order: six numbers, the law, then for each segment four numbers, obj A, obj B, the spine
  // and the pcurves that exist. The last two of the four numbers tell the reader which pcurves
  // follow.
  bool ok = writeNumbers(f.get(), {stored(static_cast<int>(segments.size())), stored(extend_start),
                                   stored(extend_end), tol, angle_tol, spare}) &&
            writeObject(f.get(), law);
  for (std::size_t i = 0; i < segments.size() && ok; ++i) {
    wq_vfi_ve* ve = segments[i];
    const int index = static_cast<int>(i);
    // A side of -1 is written as 0.001, truncates to 0 and becomes -1 again after the reader
    // subtracts one.
    ok = writeNumbers(f.get(), {ve->side_a + 1.001, ve->side_b + 1.001, ve->pcrv_a ? 1.001 : 0.001,
                                ve->pcrv_b ? 1.001 : 0.001}) &&
         writeSideObject(f.get(), segments, index, 0, ve->obj_a) &&
         writeSideObject(f.get(), segments, index, 1, ve->obj_b) && writeObject(f.get(), O(ve->spine)) &&
         (!ve->pcrv_a || writeObject(f.get(), O(ve->pcrv_a))) &&
         (!ve->pcrv_b || writeObject(f.get(), O(ve->pcrv_b)));
  }
  return closeWritten(f, ok) ? 0 : -1;
}

int wq_vfi_read_input_from_file(const char* path, wq_vfi_ve** ve_head, nu_ob** law, int* extend_start,
                                int* extend_end, double* tol, double* angle_tol, double* spare)
{
  // On failure *ve_head is null while the other outputs keep their old values; they are set only
  // after the last segment has been read.
  if (ve_head) *ve_head = nullptr;
  if (!ve_head || !law || !extend_start || !extend_end || !tol || !angle_tol || !spare) return -1;
  File f = openFile(path, "rb");
  if (!f) return -1;
  // Declared after f, so it is destroyed first, while the file is still open.
  FilletReader reader(f.get());
  std::vector<double> header;
  int start = 0, end = 0;
  if (!reader.readHeader(header) || !integerOf(header[1], -1000, 1000, &start) ||
      !integerOf(header[2], -1000, 1000, &end) || !reader.readSegments())
    return -1;
  *ve_head = reader.takeHead();
  *law = reader.takeLaw();
  *extend_start = start;
  *extend_end = end;
  *tol = header[3];
  *angle_tol = header[4];
  *spare = header[5];
  return 0;
}

int wq_vfi_true_up_write_input(const char* path, nu_ob* fillet_0, nu_ob* fillet_1, nu_ob* base, nu_curve* pcurve_0,
                               nu_curve* pcurve_1, nu_curve* rail_0, nu_curve* rail_1, double t0, double t1)
{
  if (!fillet_0 || !base || !pcurve_0 || !rail_0) return -1;
  File f = openFile(path, "wb");
  if (!f) return -1;
  bool ok = writeObject(f.get(), base) && writeObject(f.get(), fillet_0) && writeObject(f.get(), O(pcurve_0)) &&
            writeObject(f.get(), O(rail_0));
  // The size of this number point tells the reader what follows: two numbers announce a second
  // group, one number ends the file.
  if (fillet_1)
    ok = ok && writeNumbers(f.get(), {t0, t1}) && writeObject(f.get(), fillet_1) &&
         writeObject(f.get(), O(pcurve_1)) && writeObject(f.get(), O(rail_1));
  else
    ok = ok && writeNumbers(f.get(), {t0});
  return closeWritten(f, ok) ? 0 : -1;
}

int wq_vfi_true_up_read_input(const char* path, nu_ob** fillet_0, nu_ob** fillet_1, nu_ob** base,
                              nu_curve** pcurve_0, nu_curve** pcurve_1, nu_curve** rail_0, nu_curve** rail_1,
                              double* t0, double* t1)
{
  // Clears whichever outputs were given before checking that none is missing, so a failed read
  // leaves nulls and zeros.
  nu_ob** objects[] = {fillet_0, fillet_1, base};
  for (nu_ob** p : objects)
    if (p) *p = nullptr;
  nu_curve** curves[] = {pcurve_0, pcurve_1, rail_0, rail_1};
  for (nu_curve** p : curves)
    if (p) *p = nullptr;
  if (t0) *t0 = 0;
  if (t1) *t1 = 0;
  if (!fillet_0 || !fillet_1 || !base || !pcurve_0 || !pcurve_1 || !rail_0 || !rail_1 || !t0 || !t1) return -1;
  File f = openFile(path, "rb");
  if (!f) return -1;
  TrueUpObjects read;
  read.base = nu_read(f.get());
  if (!isSideObject(read.base) || !read.readGroup(f.get(), 0)) return -1;
  // One coordinate means a single fillet, two mean that a second group comes next; any other size
  // is an error.
  nu_ob* params = nu_read(f.get());
  std::vector<double> t;
  const bool ok = numbersOf(params, 1, 2, t);
  nu_delete(&params);
  if (!ok || (t.size() == 2 && !read.readGroup(f.get(), 1))) return -1;
  *base = std::exchange(read.base, nullptr);
  // With a single group the second fields of read are still null, so the second fillet, pcurve and
  // rail come out null.
  for (int k = 0; k < 2; ++k) {
    *(k == 0 ? fillet_0 : fillet_1) = std::exchange(read.fillet[k], nullptr);
    *(k == 0 ? pcurve_0 : pcurve_1) = takeCurve(read.pcurve[k]);
    *(k == 0 ? rail_0 : rail_1) = takeCurve(read.rail[k]);
  }
  *t0 = t[0];
  // With one parameter *t1 keeps the 0 set at the start.
  if (t.size() == 2) *t1 = t[1];
  return 0;
}
