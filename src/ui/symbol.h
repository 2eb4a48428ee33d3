// The meter's icons, drawn at build time into pictures of the sizes the windows use.
#pragma once
#include <QIcon>

// The icon of the name (data/icons/<name>.svg): each size read when first painted; a
// size between two is the next larger one scaled down. A name without pictures gives
// the null icon.
QIcon symbol(const char* name);
