#pragma once
// Pointer-to-id map: lets code that carries only integers refer to kernel
// objects. Identifiers start at 2^30 so they never collide with small
// integers; registrations are never removed. Unguarded: one thread at a time.

// Registers p under a new identifier and returns it.
int nu_ptr_to_int_generate_id(void* p);
// The pointer registered under id; null for an identifier never generated.
void* nu_ptr_to_int_lookup_id(int id);

// Load-time construction and exit-time destruction of the map (the library's
// load-time initialisers call these).
void nu__ptr_to_int_map_construct();
void nu__ptr_to_int_map_destroy();
