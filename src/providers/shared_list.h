#pragma once

#include <QList>

#include <memory>

namespace zelko {

// A list the application state hands out. It is never changed once made: the state replaces it with a
// new one, so a view can tell whether anything changed by comparing the list objects.
template <typename T> using SharedList = std::shared_ptr<const QList<T>>;

template <typename T> SharedList<T> makeSharedList(QList<T> items = {})
{
    return std::make_shared<const QList<T>>(std::move(items));
}

} // namespace zelko
