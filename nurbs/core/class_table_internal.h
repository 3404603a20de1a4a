#pragma once
// The kernel's own access to the class table (start-up registers into it).

struct nu_class_record;

nu_class_record** nu__class_table();

// The records of the five abstract base classes (1 to 5), null otherwise.
nu_class_record* nu__base_class_record(int id);
