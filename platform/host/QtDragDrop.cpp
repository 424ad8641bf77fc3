/*
 * Runs the program's own text drags through Qt and reads the data of Qt drags as CF_TEXT. On the
 * way out, effects become Qt actions and Qt's result becomes an effect again; the text loses its
 * NUL going out and gains one coming in.
 */
#include "platform/host/QtDragDrop.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QWidget>

#include "platform/ui/OleDataObject.h"

namespace {

Qt::DropActions ToQtActions(DROPEFFECT effects)
{
    Qt::DropActions actions;
    if (effects & DROPEFFECT_COPY)
        actions |= Qt::CopyAction;
    if (effects & DROPEFFECT_MOVE)
        actions |= Qt::MoveAction;
    return actions;
}

} // namespace

DROPEFFECT CQtDragDrop::DoDragDrop(const COleDataSource& source, DROPEFFECT allowed)
{
    const Qt::DropActions actions = ToQtActions(allowed);
    if (!actions)
        return DROPEFFECT_NONE;
    auto* mime = new QMimeData;
    // Cuts at the first NUL; without one, find gives npos and substr takes the whole string.
    if (const std::string* bytes = source.GetData(CF_TEXT))
        mime->setText(QString::fromUtf8(bytes->substr(0, bytes->find('\0'))));
    // The drag belongs to the window that has the program's focus.
    QObject* origin = QApplication::activeWindow();
    if (!origin)
        origin = QCoreApplication::instance();
    QDrag* drag = new QDrag(origin);
    // The drag owns the mime data from here on.
    drag->setMimeData(mime);
    const Qt::DropAction done =
        drag->exec(actions, (allowed & DROPEFFECT_MOVE) ? Qt::MoveAction : Qt::CopyAction);
    // Qt lets go of the drag object itself once the drag has ended.
    switch (done) {
    case Qt::CopyAction:
        // Masking keeps the result within what the caller allowed.
        return allowed & DROPEFFECT_COPY;
    case Qt::MoveAction:
    case Qt::TargetMoveAction:
        return allowed & DROPEFFECT_MOVE;
    default:
        return DROPEFFECT_NONE;
    }
}

void CQtDragDrop::ReadMimeData(const QMimeData* mime, COleDataObject& data)
{
    COleDataSource source;
    bool text = false;
    // The prefix also matches forms with a parameter, such as "text/plain;charset=utf-8".
    if (mime)
        for (const QString& format : mime->formats())
            text = text || format.startsWith(QStringLiteral("text/plain"));
    if (text) {
        std::string bytes = mime->text().toUtf8().toStdString();
        bytes.push_back('\0');
        source.CacheGlobalData(CF_TEXT, std::move(bytes));
    }
    data.Attach(source);
}
