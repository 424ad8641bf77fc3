/*
 * Carries plain text between the window layer's strings and Qt's clipboard, converting through
 * UTF-8; without a clipboard, reading gives an empty string, HasText gives FALSE and writing does
 * nothing.
 */
#include "platform/host/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

CString CQtClipboard::GetText()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? CString(clipboard->text().toUtf8().constData()) : CString();
}

void CQtClipboard::SetText(const CString& text)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromUtf8(text.GetString()));
}

BOOL CQtClipboard::HasText()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    return data && data->hasText() ? TRUE : FALSE;
}
