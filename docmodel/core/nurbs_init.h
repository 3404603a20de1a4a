#pragma once
// nu_init(): initialises the NURBS kernel (tolerances, tables, its object
// classes, file and print hooks). Guarded inside: only the first call does
// anything. No result, no failure.
//
// A stand-in until the NURBS kernel exists, which then defines nu_init
// itself: there is nothing to initialise yet.

void nu_init();
