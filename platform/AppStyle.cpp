#include "platform/AppStyle.h"

#include "platform/ToolIcons.h"

#include <QGuiApplication>
#include <QStyleOption>
#include <QWidget>

TAppStyle::TAppStyle(int hintPauseMs) : m_hintPauseMs(hintPauseMs) {}

int TAppStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                         QStyleHintReturn *ret) const
{
    if (hint == QStyle::SH_ToolTip_WakeUpDelay)
        return m_hintPauseMs;
    return QProxyStyle::styleHint(hint, option, widget, ret);
}

QIcon TAppStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    const bool rightToLeft = option ? option->direction == Qt::RightToLeft
                             : widget ? widget->isRightToLeft()
                                      : QGuiApplication::isRightToLeft();
    // Every menu bar and toolbar asks for its overflow arrow as it is made:
    // a drawn one spares the start reading a picture.
    if (icon == SP_ToolBarHorizontalExtensionButton && !rightToLeft)
        return ToolIcon(TToolIcon::OverflowRight);
    if (icon == SP_ToolBarVerticalExtensionButton)
        return ToolIcon(TToolIcon::OverflowDown);
    // An option may ask for a look of its own.
    if (option)
        return QProxyStyle::standardIcon(icon, option, widget);
    const int key = int(icon) * 2 + (rightToLeft ? 1 : 0);
    if (const auto found = m_icons.constFind(key); found != m_icons.cend())
        return *found;
    const QIcon made = QProxyStyle::standardIcon(icon, nullptr, widget);
    m_icons.insert(key, made);
    return made;
}
