/*
 * Keeps the tolerances as process-wide values behind setters that finish their checks before
 * storing. The fitting and object setters compare against each other's current value, so without
 * force, raise the fitting tolerance first and lower the object tolerance first.
 */
#include "nurbs/api/tolerances.h"

#include "nurbs/core/startup.h"

#include <cmath>

namespace {

double fittingTolerance = 0.01;
double objectTolerance = 0.001;
constexpr double kDistanceTolerance = 1e-6;
double knotTolerance = 1e-10;
constexpr double kAngleTolerance = 0.5;

}  // namespace

int NUI_setFittingTolerance(double tol, int force)
{
  if (!force && tol < objectTolerance) return -1;
  fittingTolerance = tol;
  return 0;
}

int NUI_getFittingTolerance(double* out)
{
  *out = fittingTolerance;
  return 0;
}

int NUI_setObjectTolerance(double tol, int force)
{
  const double d = tol * 0.001;
  // Negated so that a NaN fails the comparison and is refused here.
  if (!(d < 0.1)) return -1;
  if (!(d > std::sqrt(NU_tol_mach))) return -2;
  if (!force && tol > fittingTolerance) return -3;
  objectTolerance = tol;
  // The default 0.001 corresponds to 1e-6 here; kDistanceTolerance stays fixed whatever is set.
  NU_tol_dist = d;
  NU_tol_dist2 = d * d;
  NU_tol_dist10 = d * 10.0;
  return 0;
}

int NUI_getObjectTolerance(double* out)
{
  *out = objectTolerance;
  return 0;
}

int NUI_getDistanceTolerance(double* out)
{
  *out = kDistanceTolerance;
  return 0;
}

int NUI_setKnotTolerance(double tol)
{
  if (!(tol < objectTolerance)) return -1;
  knotTolerance = tol;
  return 0;
}

int NUI_getKnotTolerance(double* out)
{
  *out = knotTolerance;
  return 0;
}

int NUI_getAngleTolerance(double* out)
{
  *out = kAngleTolerance;
  return 0;
}
