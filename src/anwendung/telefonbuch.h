// The phone book as the windows see it: its entries with their own tariffs, which the
// application keeps, checks and writes.
#pragma once
#include "phonebook/telefonbuch.h"
