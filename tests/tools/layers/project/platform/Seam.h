/*
 * Declares seam() and includes nothing, ending the chain of headers.
 */
#pragma once
int seam();
