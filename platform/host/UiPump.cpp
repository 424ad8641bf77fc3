#include "platform/host/UiPump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>

#include "platform/base/Clock.h"
#include "platform/base/MessageQueue.h"
#include "platform/ui/UiThread.h"

namespace {
const QEvent::Type kRingEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

int MsUntil(LONGLONG dueNs)
{
    const LONGLONG now = RuntimeNowNs();
    if (dueNs <= now)
        return 0;
    const LONGLONG ms = (dueNs - now + 999999) / 1000000;
    return ms > 0x3FFFFFFF ? 0x3FFFFFFF : static_cast<int>(ms);
}
}  // namespace

CUiPump::CUiPump()
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Ring(); });
    m_waitTimer.setSingleShot(true);
    m_waitTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_waitTimer, &QTimer::timeout, this, [] {});
}

CUiPump::~CUiPump() = default;

void CUiPump::Ring()
{
    QCoreApplication::postEvent(this, new QEvent(kRingEvent));
}

bool CUiPump::event(QEvent* e)
{
    if (e->type() != kRingEvent)
        return QObject::event(e);
    Drain();
    return true;
}

void CUiPump::Drain()
{
    CUiThread& ui = CUiThread::Current();
    if (ui.waitDepth > 0) {
        // A GetMessage of ours waits in Qt's loop and takes the messages. Qt
        // would go back to sleep after delivering this event: wake it.
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
            d->interrupt();
        return;
    }
    const auto queue = CMessageQueue::Current();
    queue->ClearDoorbell();
    bool quit = false;
    int code = 0;
    const int n = ui.DrainQueue(kBatch, &quit, &code);
    if (quit) {
        m_quit = true;
        m_quitCode = code;
        QCoreApplication::exit(code);
        return;
    }
    // A ring that came while the pump stood aside was taken by nobody:
    // clear the doorbell and look again, so nothing waits unannounced.
    queue->ClearDoorbell();
    if (n >= kBatch || queue->HasWork() || ui.paintMaybe)
        queue->Ring();
    ScheduleTimer();
}

void CUiPump::ScheduleTimer()
{
    const LONGLONG due = CMessageQueue::Current()->NextTimerDueNs();
    if (due < 0 || GetRuntimeClock()->IsManual()) {
        // A manual clock rings the queue itself when it moves.
        m_timer.stop();
        return;
    }
    m_timer.start(MsUntil(due));
}

bool CUiPump::WaitForWork(LONGLONG deadlineNs)
{
    if (deadlineNs >= 0 && !GetRuntimeClock()->IsManual())
        m_waitTimer.start(MsUntil(deadlineNs));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    m_waitTimer.stop();
    return true;
}
