#pragma once

#include <QSpinBox>

// The platform's spin edit: the arrows and the value stay within the
// range, but any whole number can be typed; it is brought into the range
// when editing ends. Its change event, Changed, is raised for every
// change of the text: typed, stepped or set by code.
class TSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget *parent = nullptr);

    // The number in the text as typed, not clamped; the minimum when the
    // text is no number.
    int TypedValue() const;

signals:
    void Changed();

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
};
