// A window as the check of the windows' includes must refuse it: it reaches the tariff
// rules beside the application core.
#include "ui/fenster.h"
#include "anwendung/tarife.h"
#include "platform/qtext.h"
#include "util/zeittext.h"
#include "tariff/tarif.h"
