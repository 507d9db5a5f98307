/*
 * Declares image() and brings in the platform seam for includers.
 */
#pragma once
#include "platform/Seam.h"
int image();
