#pragma once
// The kernel's own access to the class table (start-up registers into it).

struct nu_class_record;

nu_class_record** nu__class_table();
