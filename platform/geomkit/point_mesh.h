#pragma once
// zeGeom::PointMesh: the per-vertex arrays of a mesh, kept as plain arrays so
// they can be drawn, written and read back as they are. Positions (three
// floats a vertex) are always there; normals (three floats), UVs and STs (the
// first and second texture coordinates, two floats each), RGBA colours
// (four floats) and named UV attributes (two floats each, found by their
// name) exist only once allocated. Allocating an absent array
// zero-fills it; allocating a present one keeps its contents. The vertex
// count is set at construction and changed only by resizeVertexArray, which
// resizes every present array with it (new entries zero, old ones kept).
//
// Reference counted (held by ze::Reference). Copying and assignment copy every
// array (never the count); swap exchanges the arrays in O(1). numBytesUsed is
// the memory the mesh holds, for undo accounting. Getters of absent arrays
// return null. Indexes are not checked: callers keep them below numVertices().

#include "platform/basekit/containers.h"
#include "platform/basekit/cstring.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/range.h"
#include "platform/basekit/linear/vector.h"
#include "platform/basekit/reference.h"

#include <cstddef>
#include <map>

namespace zeGeom {

// A vertex normal as stored: three floats.
struct NormalFlt {
  float x = 0, y = 0, z = 0;

  constexpr NormalFlt() = default;
  constexpr NormalFlt(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr explicit NormalFlt(const zeLinear::Vector& v)
      : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)), z(static_cast<float>(v.z))
  {
  }
  constexpr zeLinear::Vector toVector() const { return {x, y, z}; }

  friend constexpr bool operator==(const NormalFlt&, const NormalFlt&) = default;
};

// A vertex colour: red, green, blue, alpha, each 0 to 1.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;

  friend constexpr bool operator==(const Rgba&, const Rgba&) = default;
};

class PointMesh : public ze::ReferenceCount {
public:
  explicit PointMesh(int numVertices = 0) : vertices_(static_cast<std::size_t>(numVertices)) {}

  int numVertices() const noexcept { return static_cast<int>(vertices_.size()); }
  // Grows or shrinks the vertex array and every present per-vertex array to n
  // (n >= 0) entries; entries kept keep their values, new ones are zero.
  void resizeVertexArray(int n);
  zeLinear::PointFlt* getVertices() noexcept { return vertices_.data(); }
  const zeLinear::PointFlt* getVertices() const noexcept { return vertices_.data(); }

  bool hasNormals() const noexcept { return normals_.present; }
  NormalFlt* allocNormals() { return normals_.alloc(vertices_.size()); }
  NormalFlt* getNormals() noexcept { return normals_.get(); }
  const NormalFlt* getNormals() const noexcept { return normals_.get(); }

  bool hasUVs() const noexcept { return uvs_.present; }
  zeLinear::Point2Flt* allocUVs() { return uvs_.alloc(vertices_.size()); }
  zeLinear::Point2Flt* getUVs() noexcept { return uvs_.get(); }
  const zeLinear::Point2Flt* getUVs() const noexcept { return uvs_.get(); }
  void deleteUVs() noexcept { uvs_.remove(); }
  // The box of the UVs; empty without UVs or vertices.
  zeLinear::Range2d getUVRange() const noexcept;

  bool hasSTs() const noexcept { return sts_.present; }
  zeLinear::Point2Flt* allocSTs() { return sts_.alloc(vertices_.size()); }
  zeLinear::Point2Flt* getSTs() noexcept { return sts_.get(); }
  const zeLinear::Point2Flt* getSTs() const noexcept { return sts_.get(); }

  // The (u, v) array stored under name, allocated (zero-filled) when absent;
  // getUVAttribute answers null for an absent name.
  zeLinear::Point2Flt* allocUVAttribute(const zeString::CString& name);
  zeLinear::Point2Flt* getUVAttribute(const zeString::CString& name) noexcept;
  const zeLinear::Point2Flt* getUVAttribute(const zeString::CString& name) const noexcept;

  bool hasColours() const noexcept { return colours_.present; }
  Rgba* allocColours() { return colours_.alloc(vertices_.size()); }
  Rgba* getColours() noexcept { return colours_.get(); }
  const Rgba* getColours() const noexcept { return colours_.get(); }

  virtual std::size_t numBytesUsed() const noexcept;

  void swap(PointMesh& other) noexcept;

private:
  std::size_t uvAttributeBytes() const noexcept;

  // An optional per-vertex array; presence is kept apart from size so that
  // an allocated array of a mesh without vertices still counts as present.
  template <class T>
  struct OptionalArray {
    ze::vector<T> values;
    bool present = false;

    T* alloc(std::size_t n)
    {
      if (!present) values.assign(n, T{});
      present = true;
      return values.data();
    }
    T* get() noexcept { return present ? values.data() : nullptr; }
    const T* get() const noexcept { return present ? values.data() : nullptr; }
    void resize(std::size_t n)
    {
      if (present) values.resize(n, T{});
    }
    void remove() noexcept
    {
      ze::vector<T>().swap(values);
      present = false;
    }
    std::size_t bytes() const noexcept { return values.capacity() * sizeof(T); }
  };

  ze::vector<zeLinear::PointFlt> vertices_;
  OptionalArray<NormalFlt> normals_;
  OptionalArray<zeLinear::Point2Flt> uvs_;
  OptionalArray<zeLinear::Point2Flt> sts_;
  OptionalArray<Rgba> colours_;
  std::map<zeString::CString, ze::vector<zeLinear::Point2Flt>, zeString::less> uvAttributes_;
};

}  // namespace zeGeom
