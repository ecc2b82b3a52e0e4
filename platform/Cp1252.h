#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, the code page of every byte string the program stores.
// Unlike Latin-1, bytes 0x80-0x9F carry the euro sign, curly quotes, etc.
QString DecodeCp1252(QByteArrayView bytes);
// The character of one byte.
char16_t Cp1252Char(unsigned char byte);
// Characters that have no 1252 byte become '?'; one byte a UTF-16 unit.
QByteArray EncodeCp1252(QStringView text);
// The same into `out`, which has room for text.size() bytes.
void EncodeCp1252(QStringView text, char *out);
// The byte for one character, or -1 when 1252 has none.
int Cp1252Byte(char16_t ch);
