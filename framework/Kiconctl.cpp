/*
 * Fills a list with the icons of one file and ties its enabled state to that file. SetFileName
 * stores the name before LoadIcons fetches it through FileName(), and OnFileChange comes last,
 * after the reload. The caching flag decides whether LoadIcons reads the icons at once, under an
 * hourglass.
 */
#include "framework/Kiconctl.h"

#include "platform/Hourglass.h"

#include <QFileInfo>
#include <QFont>
#include <QStyle>

namespace {
// The system's standard (large) icon side.
constexpr int kSystemIconSide = 32;
}  // namespace

int TKIconListBox::StandardItemHeight()
{
    return kSystemIconSide + 2;
}

TKIconListBox::TKIconListBox(QWidget *parent) : TIconListBase(parent)
{
    setUniformItemSizes(true);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(StandardItemHeight());
    setFont(f);
    updateEnabled();
}

void TKIconListBox::SetFileName(const QString &fileName)
{
    // An unchanged name does nothing even if the file's content changed; LoadIcons() forces a
    // reload.
    if (fileName == FileName())
        return;
    setFileName(fileName);
    LoadIcons();
    if (OnFileChange)
        OnFileChange(this);
}

void TKIconListBox::LoadIcons()
{
    const QString name = FileName();
    clearIcons();
    // Runs before the early return, so a missing file disables the list under AutoDisable.
    updateEnabled();
    if (!QFileInfo(name).isFile())
        return;
    if (!m_caching)
        BeginHourglass();
    loadIcons(name, !m_caching);
    updateEnabled();
    if (!m_caching)
        EndHourglass();
}

void TKIconListBox::SetAutoDisable(bool on)
{
    if (on == m_autoDisable)
        return;
    m_autoDisable = on;
    updateEnabled();
}

void TKIconListBox::SetEnableCaching(bool on)
{
    if (on == m_caching)
        return;
    m_caching = on;
    if (!on)
        LoadIcons();
}

void TKIconListBox::SetOrientation(TListBoxOrientation o)
{
    if (o == m_orientation)
        return;
    m_orientation = o;
    viewport()->update();
}

void TKIconListBox::updateEnabled()
{
    setEnabled(!m_autoDisable || QFileInfo(FileName()).isFile());
}
