#include "testsupport.h"

#include <QDir>

void dwPrepareTestEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString dwTestData(const QString &name)
{
    return QDir(QStringLiteral(DW_TEST_DATA)).filePath(name);
}
