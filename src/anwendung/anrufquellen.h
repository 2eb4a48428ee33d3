// The sources of calls as the modem settings see them: the serial devices and network
// interfaces the application can watch, and the softphone's address as it reads it.
#pragma once
#include "modem/baresip.h"
#include "modem/quellen.h"
