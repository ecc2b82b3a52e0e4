#include "platform/SpinEdit.h"

#include <QLineEdit>
#include <algorithm>

TSpinEdit::TSpinEdit(QWidget *parent) : QSpinBox(parent)
{
    // QSpinBox reports only texts that make a value in the range, and
    // its edit field says nothing when the value is set by code.
    connect(this, &QSpinBox::textChanged, this, &TSpinEdit::Changed);
    connect(lineEdit(), &QLineEdit::textEdited, this, &TSpinEdit::Changed);
}

int TSpinEdit::TypedValue() const
{
    bool ok = false;
    const int v = lineEdit()->text().trimmed().toInt(&ok);
    return ok ? v : minimum();
}

QValidator::State TSpinEdit::validate(QString &input, int &pos) const
{
    const QValidator::State state = QSpinBox::validate(input, pos);
    if (state != QValidator::Invalid)
        return state;
    // A number outside the range (or a lone sign) may be typed; editing
    // ends it in the range.
    const QString t = input.trimmed();
    bool ok = false;
    (void)t.toInt(&ok);
    return ok || t.isEmpty() || t == QLatin1String("-") ? QValidator::Intermediate
                                                        : QValidator::Invalid;
}

void TSpinEdit::fixup(QString &input) const
{
    bool ok = false;
    const int v = input.trimmed().toInt(&ok);
    input = QString::number(ok ? std::clamp(v, minimum(), maximum()) : minimum());
}
