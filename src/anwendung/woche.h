// "Wann ist es billig?" as the windows see it: the week map of what a call costs at every
// half hour, the cheapest starts and the ranking of destinations, over the application's
// zones, phone book entries and providers.
#pragma once
#include "anwendung/anwendung.h"
#include "woche/wochenkarte.h"
