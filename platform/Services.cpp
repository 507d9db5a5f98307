/*
 * Creates the shared table on first use, its pointers all null.
 */
#include "platform/Services.h"

Services& services() {
    static Services table;
    return table;
}
