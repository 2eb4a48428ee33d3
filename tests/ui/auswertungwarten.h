// The analysis reads its months on a thread of its own: the event loop runs until the
// year is shown (a guard of a minute ends a reading that never reports).
#pragma once
#include <QTest>
#include <gtest/gtest.h>

#include "ui/auswertungsdialog.h"

inline void gelesenabwarten(const Tauswertungsdialog& fenster)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fenster.liest(); }, 60000)) << "the year was never read";
}
