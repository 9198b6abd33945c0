// Headers nearly every client file pulls in, compiled once per build tree. Only widely used, stable
// headers belong here: a header that changes often would rebuild everything.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QDateTime>
#include <QEvent>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPainter>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <qcoro/qcoroasyncgenerator.h>
#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorotask.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
