// SPDX-License-Identifier: MIT
#pragma once
// What the window's tests share: answering the modal boxes and dialogs the
// window shows, and reading and writing the files it works on.

#include "picture_files.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace strview::window_test {

// Answers the next modal widget of type T as soon as it shows.
template <typename T>
void whenModal(std::function<void(T*)> answer)
{
    auto* timer = new QTimer;
    auto* waited = new int(0);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, answer] {
        if (auto* widget = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            delete waited;
            answer(widget);
        } else if (++*waited > 3000) {  // 30 s: the sanitizers and a busy machine are slow
            timer->stop();
            timer->deleteLater();
            delete waited;
            qWarning("no modal widget showed up");
        }
    });
    timer->start(10);
}

// Once before a window test program's tests: the dialogs are answered by
// typing into them, so they are Qt's own, also where the window shows the
// system's (Windows); settings go to `settings`, not the person's own.
inline void startWindowTests(const QTemporaryDir& settings)
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QVERIFY(settings.isValid());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(bytes), bytes.size());
}

inline QByteArray fileBytes(const QString& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

inline QByteArray asByteArray(const fixture::Bytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// Where a WAD of one table entry, as the tests make it, holds its block,
// and the bytes of one texture page in it.
constexpr qsizetype kBlockAt = 20;
constexpr qsizetype kPageBytes = 256 * 256 * 3;

}  // namespace strview::window_test
