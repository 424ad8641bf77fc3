#pragma once
// Joins the user-interface thread's message queue to Qt's event loop. The
// queue's doorbell posts one event here; handling it drains what is due
// (sent, posted, input, then painting, then timers) and tells the host
// windows what changed. After a batch it rings again so that Qt's own input
// gets a turn. While a GetMessage of ours waits inside Qt's loop (a modal
// loop), the pump stands aside and that GetMessage takes the messages.
#include <atomic>

#include <QObject>
#include <QTimer>

#include "platform/base/Types.h"

class CUiPump : public QObject {
public:
    CUiPump();
    ~CUiPump() override;

    // From any thread.
    void Ring();
    // GetMessage found nothing due: wait in Qt's loop for a ring or the deadline.
    bool WaitForWork(LONGLONG deadlineNs);

    bool QuitSeen() const { return m_quit; }
    int QuitCode() const { return m_quitCode; }

    static constexpr int kBatch = 4000;

protected:
    bool event(QEvent* e) override;

private:
    void Drain();
    void ScheduleTimer();

    QTimer m_timer;      // the next runtime timer falls due
    QTimer m_waitTimer;  // deadline of a waiting GetMessage
    bool m_quit = false;
    int m_quitCode = 0;
};
