// The display's texts as the windows see them: a duration read as the meter reads it, the
// display record of the grid and the window's title, made by the application's rules.
#pragma once
#include "session/anzeige.h"
#include "session/titel.h"
