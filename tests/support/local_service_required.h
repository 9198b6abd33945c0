#pragma once

#include "support/local_service.h"

#include <QTest>

// Runs a set-up against the local service. Skips the test when the build has no service; fails it
// when the service exists but did not come up or refused the set-up, so a broken service can never
// pass for a skipped test.
#define ZELKO_REQUIRE_LOCAL_SERVICE(setUp)                                                                             \
    do {                                                                                                               \
        if (zelko::testing::LocalService::executable().isEmpty())                                                      \
            QSKIP("the local service is not built");                                                                   \
        if (!(setUp))                                                                                                  \
            QFAIL("the local service did not come up or refused the set-up");                                          \
    } while (false)
