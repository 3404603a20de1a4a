#pragma once
// The data record of a pull-back start: a leading word its users keep for
// themselves, then nine pointers set together.

struct nu_pqd {
  int word;
  void* p[9];
};

// Stores the nine pointers, in order, into the record's pointer fields; the
// leading word is left alone. Nothing for a null record.
void nu_pqd_set(void* p0, void* p1, void* p2, void* p3, void* p4, void* p5, void* p6, void* p7, void* p8,
                nu_pqd* rec);
