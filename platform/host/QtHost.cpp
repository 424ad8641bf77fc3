#include "platform/host/QtHost.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QScreen>

#include "platform/base/File.h"
#include "platform/base/Locale.h"
#include "platform/host/HostWidget.h"
#include "platform/host/QtClipboard.h"
#include "platform/host/QtDragDrop.h"
#include "platform/host/QtPrintChooser.h"
#include "platform/host/UiPump.h"
#include "platform/gdi/SysColors.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/ProgramEnd.h"
#include "platform/ui/UiApi.h"
#include "platform/ui/Wnd.h"

namespace {
CQtHost* g_instance = nullptr;
CQtPrintChooser g_printChooser;
CQtClipboard g_clipboard;
CQtDragDrop g_dragDrop;

bool IsModalDialog(QObject* o)
{
    auto* dialog = qobject_cast<QDialog*>(o);
    return dialog && dialog->isModal();
}

// While the program ends, Qt's modal dialogs (a file dialog, the question
// it asks), those shown later too, are cancelled whenever Qt's loop is
// about to wait: by then the loop of each dialog up runs (a dialog cancelled
// while it is still being shown would leave its loop waiting, hidden). A
// dialog that goes lets a held close request go on.
class CDialogEnder : public QObject {
public:
    CDialogEnder()
    {
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
            QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, this, [] { CancelModalDialogs(); });
    }

    static void CancelModalDialogs()
    {
        if (!UiEndRequested())
            return;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && IsModalDialog(w))
                static_cast<QDialog*>(w)->reject();
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && watched->isWidgetType() && IsModalDialog(watched))
            UiResumeHeldClose();
        return QObject::eventFilter(watched, event);
    }
};
}

void CQtHost::PrepareApplication()
{
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

CQtHost::CQtHost() : m_pump(std::make_unique<CUiPump>()) {}

CQtHost::~CQtHost() = default;

CQtHost& CQtHost::Install()
{
    if (!g_instance) {
        PinNumericLocale();
        g_instance = new CQtHost;
        if (QScreen* screen = QGuiApplication::primaryScreen())
        {
            SetSystemScreenSize(screen->geometry().width(), screen->geometry().height());
            const QRect a = screen->availableGeometry();
            SetDesktopWorkArea(RECT{a.left(), a.top(), a.left() + a.width(), a.top() + a.height()});
        }
        // Wayland lets no client move the pointer; offscreen has none to move.
        const QString platform = QGuiApplication::platformName();
        if (platform != "offscreen" && !platform.startsWith("wayland"))
            SetCursorMover([](int x, int y) {
                QCursor::setPos(x, y);
                return TRUE;
            });
        SetUiHost(g_instance);
        // Saved files' flushes go beside the window too.
        SetDiskStepRunner(&UiRunDiskStep);
        SetDefaultPrintChooser(&g_printChooser);
        SetUiClipboard(&g_clipboard);
        SetDragDropHost(&g_dragDrop);
    }
    return *g_instance;
}

void CQtHost::Uninstall()
{
    if (!g_instance)
        return;
    SetUiHost(nullptr);
    SetDiskStepRunner(nullptr);
    SetDefaultPrintChooser(nullptr);
    SetUiClipboard(nullptr);
    SetDragDropHost(nullptr);
    SetCursorMover(nullptr);
    delete g_instance;
    g_instance = nullptr;
}

CQtHost* CQtHost::Instance()
{
    return g_instance;
}

int CQtHost::Run()
{
    Ring();
    const int code = QApplication::exec();
    return m_pump->QuitSeen() ? m_pump->QuitCode() : code;
}

IHostWindow* CQtHost::CreateHostWindow(CWnd* pWnd, CSurface& surface, IHostWindow* ownerHost)
{
    auto* owner = dynamic_cast<CHostWidget*>(ownerHost);
    auto* host = new CHostWidget(pWnd->m_hWnd, surface, owner);
    if (pWnd->GetExStyle() & WS_EX_NOACTIVATE) {
        // The desktop gives such a window neither the activation nor the keys.
        host->setWindowFlag(Qt::WindowDoesNotAcceptFocus, true);
        host->setFocusPolicy(Qt::NoFocus);
    }
    return host;
}

void CQtHost::Ring()
{
    m_pump->Ring();
}

bool CQtHost::WaitForWork(LONGLONG deadlineNs)
{
    return m_pump->WaitForWork(deadlineNs);
}

void CQtHost::ProcessEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void CQtHost::EndModalDialogs()
{
    if (m_dialogEnder || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    m_dialogEnder = std::make_unique<CDialogEnder>();
    QCoreApplication::instance()->installEventFilter(m_dialogEnder.get());
}

bool CQtHost::ModalDialogUp() const
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) && QApplication::activeModalWidget();
}
