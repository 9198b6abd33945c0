#pragma once

#include "core/storage/secure_store.h"

#include <QHash>
#include <QString>

#include <coroutine>
#include <memory>
#include <vector>

namespace zelko::testing {

// A secure store under the test's control: values in memory, and operations that succeed, fail,
// report that no store exists, or hang until released.
class ScriptedSecureStore : public SecureStore
{
public:
    enum class Mode
    {
        normal,
        fail,
        unavailable,
        hang
    };

    ScriptedSecureStore();

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;

    void setMode(Mode mode) { _state->mode = mode; }
    // What the store holds under `key`, looked at directly.
    std::optional<QString> stored(const QString &key) const;
    void put(const QString &key, const QString &value) { _state->values.insert(key, value); }
    // Operations begun, whatever their outcome.
    int reads() const { return _state->reads; }
    int writes() const { return _state->writes; }
    int removes() const { return _state->removes; }
    // Lets every hanging operation go on (as if the store answered late, normally).
    void releaseHung();

    struct State
    {
        Mode mode = Mode::normal;
        QHash<QString, QString> values;
        std::vector<std::coroutine_handle<>> hung;
        int reads = 0;
        int writes = 0;
        int removes = 0;
    };

private:
    std::shared_ptr<State> _state;
};

} // namespace zelko::testing
