/*
 * Holds the throw behind Abort(), which unwinds the caller's stack.
 */
#include "platform/eabort.h"

void Abort() { throw EAbort(); }
