#pragma once
// Runs Qt's loop (and with it the window layer's queue) until nothing of
// ours is left to do, for tests under the Qt host.
#include <QCoreApplication>
#include <QEventLoop>

#include "platform/base/MessageQueue.h"

inline void PumpHost()
{
    for (int i = 0; i < 200; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!CMessageQueue::Current()->HasWork() && i > 3)
            break;
    }
}
