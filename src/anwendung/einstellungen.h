// The settings as the windows edit them: the record that the application keeps and writes.
#pragma once
#include "settings/einstellungen.h"
