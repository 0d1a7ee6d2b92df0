/*
 * Defines the shared record G and resets it by assigning a fresh one.
 */
#include "core/Globals.h"

namespace tavrin {

Globals G;

void resetGlobals() { G = Globals{}; }

} // namespace tavrin
