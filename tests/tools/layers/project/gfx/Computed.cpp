// Planted: an include whose name a macro makes, of a layer above.
#define UPPER(name) <engine/name.h>
#include UPPER(Scene)
int computed() { return 5; }
