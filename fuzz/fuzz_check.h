#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace zelko::fuzz {

// A broken property is a finding like a crash: say what differed and abort, which libFuzzer
// records with the input and the corpus run reports as a failed test. `detail` gives the text that
// shows the difference; it runs only when the property is broken, so passing inputs pay nothing.
template <typename Detail> void require(bool holds, const char *property, Detail detail)
{
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %s\n%s\n", property, detail().toUtf8().constData());
    std::abort();
}

inline void require(bool holds, const char *property)
{
    require(holds, property, [] { return QString(); });
}

} // namespace zelko::fuzz
