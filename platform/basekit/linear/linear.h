#pragma once
// zeLinear: the linear-algebra values of the system (points, vectors, normals,
// lines, planes, quaternions, ranges, affine and projective matrices) and the
// global tolerance epsilonTol. Each topic has its own header; this one gathers them.

#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/linear/affine_matrix2.h"
#include "platform/basekit/linear/decompose.h"
#include "platform/basekit/linear/line.h"
#include "platform/basekit/linear/normal.h"
#include "platform/basekit/linear/plane.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/proj_matrix.h"
#include "platform/basekit/linear/quaternion.h"
#include "platform/basekit/linear/range.h"
#include "platform/basekit/linear/tolerance.h"
#include "platform/basekit/linear/transform_operation.h"
#include "platform/basekit/linear/vector.h"
