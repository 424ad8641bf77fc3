#pragma once
// Classes a document template creates by name: documents, frames and views.
// DECLARE_DYNCREATE in the class, IMPLEMENT_DYNCREATE in its source, and
// RUNTIME_CLASS(CMyView) where a template or a creation context names it.
class CCmdTarget;
class CDocTemplate;
class CDocument;
class CFrameWnd;
class CView;

struct CRuntimeClass {
    const char* m_lpszClassName;
    CCmdTarget* (*m_pfnCreateObject)();
    CCmdTarget* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
};

#define DECLARE_DYNCREATE(theClass)               \
public:                                           \
    static const CRuntimeClass class##theClass;   \
    static CCmdTarget* CreateObject();

#define IMPLEMENT_DYNCREATE(theClass, baseClass)                          \
    CCmdTarget* theClass::CreateObject() { return new theClass; }         \
    const CRuntimeClass theClass::class##theClass = {#theClass, &theClass::CreateObject};

#define RUNTIME_CLASS(theClass) (&theClass::class##theClass)

// What a frame's creation passes down to the view it makes.
struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

// Ids and styles of the frame and view layer.
constexpr unsigned AFX_IDW_PANE_FIRST = 0xE900;
constexpr unsigned long FWS_ADDTOTITLE = 0x00008000;
constexpr unsigned long FWS_PREFIXTITLE = 0x00004000;
constexpr unsigned long FWS_SNAPTOBARS = 0x00002000;
constexpr unsigned WM_INITIALUPDATE = 0x0364;
// Framework commands.
constexpr unsigned ID_FILE_NEW = 57600;
constexpr unsigned ID_FILE_OPEN = 57601;
constexpr unsigned ID_FILE_CLOSE = 57602;
constexpr unsigned ID_FILE_PRINT_SETUP = 57606;
constexpr unsigned ID_EDIT_COPY = 57634;
constexpr unsigned ID_EDIT_CUT = 57635;
constexpr unsigned ID_EDIT_PASTE = 57637;
constexpr unsigned ID_EDIT_SELECT_ALL = 57642;
constexpr unsigned ID_APP_ABOUT = 57664;
constexpr unsigned ID_APP_EXIT = 57665;
constexpr unsigned AFX_IDS_APP_TITLE = 57344;
