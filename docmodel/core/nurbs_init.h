#pragma once
// nu_init(): initialises the NURBS kernel (tolerances, tables, its object
// classes, file and print hooks); the kernel's own start-up, guarded inside
// (only the first call does anything).

#include "nurbs/core/startup.h"
