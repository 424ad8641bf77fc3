/*
 * Finds the documents and working folders; a documents folder that Qt names but that does not
 * exist gives the home folder instead.
 */
#include "platform/host/DocumentsFolder.h"

#include <unistd.h>

#include <QDir>
#include <QStandardPaths>

CString GetDocumentsFolder()
{
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!docs.isEmpty() && QDir(docs).exists())
        return CString(docs.toUtf8().constData());
    return CString(QDir::homePath().toUtf8().constData());
}

CString GetWorkingFolder()
{
    char buf[4096];
    return ::getcwd(buf, sizeof buf) ? CString(buf) : CString(".");
}
