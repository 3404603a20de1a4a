#pragma once
// The conversions of single IGES entities into kernel objects, and the
// test every converted object passes before it is kept.

#include "nurbs/api/iges_structure.h"

// Converts the entity whose parameter record reads type first (params
// positioned after it) into *out (cleared first). 0 sound, 99 kept with a
// warning; -98 or -99 rejected by the entity test; other negatives the
// type's own failures. A type without a conversion gives 0 and no object.
int nu__iges_convert(nu_iges_file& file, nu_iges_entry& entry, int type, nu_iges_params& params,
                     nu_ob** out);
