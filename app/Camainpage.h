#pragma once

// The calendar page as the main window's controller sees it, and the
// recent-files list behind the File menu.

#include "app/Mainports.h"
#include "app/MRUList.h"
#include "calendar/Calpanel32.h"
#include "platform/WPRtfStorage.h"


using TMainPage = TCalendarPanel32;

class TMainPageAdapter : public IMainPage {
public:
    // Objects read from a document are owned by `objectOwner` (the page's
    // owner when nullptr).
    explicit TMainPageAdapter(TMainPage &page, QObject *objectOwner = nullptr)
        : m_page(page), m_objectOwner(objectOwner)
    {
    }

    bool IsShown() const override;
    void SetShown(bool shown) override;
    float Zoom() const override;
    void SetZoom(float zoom) override;
    void SetPaintSuppressed(bool on) override;
    void SetChangeNoticesMuted(bool on) override;
    void SetPrinting(bool on) override;
    void Repaint() override;
    bool HasDayCells() const override;
    bool HasSuperText() const override;
    bool HasCellContents() const;
    bool HasObjects() const;
    void ClearAllCells() override;
    void ClearObjects() override;
    void SetUserTitle(const QString &title) override;
    void ResetToDefaults() override;
    QString MonthName() const override;
    int Year() const override;
    bool Landscape() const override;
    bool A4() const override { return m_page.PaperSize() == 1; }
    TSideInches Margins() const override;
    int LayoutKind() const override;
    int Month() const override;
    bool LoadFromFile(const QString &path) override;
    void AttachObjects() override;
    void SaveToFile(const QString &path) override;
    void PrintTo(TBaseReport &report, double xInch, double yInch) override;
    QImage RenderToBitmap() override;

    // The day cells the in-place editor works on; points in page pixels.
    TWPRtfStorage *CellDocument(int cell);
    void FireNextCellEvent(int cell);
    void FirePreviousCellEvent(int cell);
    bool IsPointInCell(const QPoint &p) const;
    int CellAtPoint(const QPoint &p) const;
    void FireCellEventAt(const QPoint &p);

private:
    TMainPage &m_page;
    QObject *m_objectOwner = nullptr;
};

// The recent-files list as the document commands use it.
class TMainRecentFiles : public IRecentFiles {
public:
    explicit TMainRecentFiles(TMRUFileList &list) : m_list(list) {}
    void AddFile(const QString &path) override { m_list.AddFile(path); }
    void SaveToIni() override { m_list.SaveToIni(); }

private:
    TMRUFileList &m_list;
};
