#pragma once

#include <QString>
#include <stdexcept>

// A file the program could not read or write. what() names the file (the
// message alone when it already does); the application's error box shows
// it to the user.
class EFileError : public std::runtime_error
{
public:
    EFileError(const QString &fileName, const QString &message)
        : std::runtime_error(
              (message.contains(fileName) ? message : message + QStringLiteral(": ") + fileName)
                  .toStdString()),
          m_fileName(fileName), m_message(message)
    {
    }
    QString FileName() const { return m_fileName; }
    QString Message() const { return m_message; }

private:
    QString m_fileName;
    QString m_message;
};
