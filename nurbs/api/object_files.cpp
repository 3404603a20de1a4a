#include "nurbs/api/object_files.h"

#include "nurbs/brep/face_copy.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/ring_walk.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

enum WriteStatus { kWritten = 0, kNotOpened = -3, kNotWritten = -4 };

// Opens the file, writes the objects through nu_write and closes it; a
// failed close (data not reaching the file) counts as a failed write.
int writeFile(const std::string& path, const std::vector<nu_ob*>& objects)
{
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return kNotOpened;
  bool ok = true;
  for (nu_ob* ob : objects) ok = ok && nu_write(ob, file) == 0;
  ok = std::fflush(file) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  return ok ? kWritten : kNotWritten;
}

// Each face of the ring as a stand-alone copy in a file of its own.
int writeFaceRing(nu_face* first, const std::string& base)
{
  std::vector<nu_face*> faces;
  nu_ring::ringMembers(first, faces);
  int status = kWritten;
  for (std::size_t k = 0; k < faces.size(); ++k) {
    nu_ob* copy = O(nu_face_copy(faces[k], 1));
    int written = kNotWritten;
    if (copy) {
      nu_box(copy);
      written = writeFile(base + std::to_string(k) + ".nu", {copy});
      nu_delete(&copy);
    }
    if (status == kWritten) status = written;
  }
  return status;
}

}  // namespace

int NUI_writeToNuFile(nu_ob* ob, const char* base)
{
  if (!ob) return -1;
  if (!base) return -2;
  if (ob->id == NU_FACE_ID) return writeFaceRing(reinterpret_cast<nu_face*>(ob), base);
  nu_box(ob);
  return writeFile(std::string(base) + ".nu", {ob});
}

int NUI_writeObjectsToNuFile(nu_ob* list, const char* path)
{
  if (!list || !path) return -1;
  const int n = nu_count(list);
  if (n <= 0) return -2;
  std::vector<nu_ob*> members;
  for (int i = 0; i < n; ++i) members.push_back(nu_index(list, i));
  return writeFile(path, members);
}

int NUI_readNuFile(const char* path, nu_ob** out)
{
  if (!out) return -1;
  *out = nullptr;
  std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
  if (!file) return 1;
  auto* list = reinterpret_cast<nu_list*>(nu_create(NU_LIST_ID));
  if (!list) {
    std::fclose(file);
    return 2;
  }
  *out = O(list);
  int status = 0;
  for (;;) {
    // A clean end lies between records; anything else that does not read
    // as a record is reported.
    const int c = std::fgetc(file);
    if (c == EOF) break;
    std::ungetc(c, file);
    nu_ob* ob = nu_read(file);
    if (!ob) {
      status = 2;
      break;
    }
    nu_add_link(list, ob, 0);
  }
  if (std::ferror(file)) status = 2;
  std::fclose(file);
  return status;
}
