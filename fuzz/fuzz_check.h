#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace zelko::fuzz {

// A broken property is a finding like a crash: say what differed and abort, which libFuzzer
// records with the input and the corpus run reports as a failed test.
inline void require(bool holds, const char *property, const QString &detail = {})
{
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %s\n%s\n", property, detail.toUtf8().constData());
    std::abort();
}

} // namespace zelko::fuzz
