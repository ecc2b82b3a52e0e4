#pragma once

#include "platform/DialogKit.h"
#include "platform/TFont.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

namespace Ui {
class TFlatCalendarEditor;
}
class QMenu;
class TKFlatCalendar;

// Shows a floating calendar that lives on no page, at its own size.
class TFlatCalendarPreview : public QWidget {
    Q_OBJECT
public:
    TFlatCalendarPreview(TKFlatCalendar *calendar, QWidget *parent = nullptr);
    // Takes the calendar's size and repaints.
    void Refresh();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TKFlatCalendar *m_calendar;
};

// "Floating Calendar Properties": every control acts at once on the
// preview calendar Sample, which the floating calendar copies itself into
// before the dialog runs and takes back after OK.
class TFlatCalendarEditor : public TKDialog {
    Q_OBJECT
public:
    static constexpr int HelpContextId = 40015;

    explicit TFlatCalendarEditor(QWidget *parent = nullptr);
    ~TFlatCalendarEditor() override;

    TKFlatCalendar *Sample() const { return m_sample; }
    Ui::TFlatCalendarEditor *Form() const { return m_ui.get(); }
    TFlatCalendarPreview *Preview() const { return m_preview; }
    // True from creation until the dialog is first activated: the change
    // handlers leave the preview alone while the form is built.
    bool Initialising() const { return m_initialising; }

    // Every control from Sample; runs at each activation.
    void FormActivate();
    // The typed year, unclamped (not a number counts as 1950).
    void YearSpinnerChange();
    void ShadowDepthSpinnerChange();
    void TitleFontbuttonClick();
    void HeaderFontbuttonClick();
    void CellFontbuttonClick();
    // The "What's this?" popup of the control the context menu opened on.
    void WhatsthisClick();

protected:
    void FirstActivate() override { FormActivate(); }
    void changeEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void setSample(const std::function<void(TKFlatCalendar &)> &change);
    void chooseFont(const TFont &current, void (TKFlatCalendar::*set)(const TFont *));
    void wireControls();
    void setWhatsThisTexts();

    std::unique_ptr<Ui::TFlatCalendarEditor> m_ui;
    TKFlatCalendar *m_sample;
    TFlatCalendarPreview *m_preview;
    QMenu *m_whatsThisMenu;
    QPointer<QWidget> m_menuControl;
    QPoint m_menuPos;
    bool m_initialising = true;
};
