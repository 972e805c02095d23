/*
 * Ends the handler search with false when no table answered.
 */
#include "hostapi/owl/TEventHandler.h"

bool TEventHandler::Find(TEventInfo&) {
    return false;
}
