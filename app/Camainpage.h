#pragma once

// The calendar page as the main window's controller sees it, and the
// recent-files list behind the File menu.

#include "app/Mainports.h"
#include "app/MRUList.h"
#include "calendar/Calpanel32.h"
#include "platform/WPRtfStorage.h"


#include <stdexcept>

using TMainPage = TCalendarPanel32;

// Raised by a page operation that this build of the page does not have yet;
// the commands that need it are disabled (see TMainPageAdapter::Has).
class EPageOperationMissing : public std::runtime_error {
public:
    explicit EPageOperationMissing(const char *what) : std::runtime_error(what) {}
};

enum class TPageOperation { ReadDocument, WriteDocument, Print, Render, CellEditing };

class TMainPageAdapter : public IMainPage {
public:
    explicit TMainPageAdapter(TMainPage &page) : m_page(page) {}

    // Whether the page offers the operation; the window disables the
    // commands that need a missing one.
    static bool Has(TPageOperation op);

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

    // The day cells the in-place editor works on.
    TWPRtfStorage *CellDocument(int cell);
    void FireNextCellEvent(int cell);
    void FirePreviousCellEvent(int cell);

private:
    TMainPage &m_page;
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
