#pragma once
// Switches OpenMesh's three log streams (log, output, error) off for the
// lifetime of the object and back on, each only if it was on before. Bulk
// copies and file reads use it: refused faces are handled by the engine, and
// OpenMesh's own line per face would flood standard error.

#include <OpenMesh/Core/System/omstream.hh>

namespace kerfwork {

class openmesh_log_silencer {
public:
  openmesh_log_silencer()
    : log_(::omlog().is_enabled()), out_(::omout().is_enabled()),
      err_(::omerr().is_enabled())
  {
    ::omlog().disable();
    ::omout().disable();
    ::omerr().disable();
  }
  ~openmesh_log_silencer()
  {
    if (log_)
      ::omlog().enable();
    if (out_)
      ::omout().enable();
    if (err_)
      ::omerr().enable();
  }
  openmesh_log_silencer(const openmesh_log_silencer&) = delete;
  openmesh_log_silencer& operator=(const openmesh_log_silencer&) = delete;

private:
  bool log_, out_, err_;
};

}  // namespace kerfwork
