#pragma once

#include "platform/IconListBox.h"

#include <functional>

enum TListBoxOrientation { lbHorizontal, lbVertical };

// The maker's owner-drawn list of the icons stored in one file: one row
// per icon, the icon centred in it. With caching on (the default) each
// icon is read from the file the first time it is drawn and kept; with
// caching off every icon is read when the file is loaded.
class TKIconListBox : public TIconListBase {
    Q_OBJECT
public:
    explicit TKIconListBox(QWidget *parent = nullptr);

    // A different name (compared exactly) reloads the list and raises
    // OnFileChange.
    void SetFileName(const QString &fileName);
    bool AutoDisable() const { return m_autoDisable; }
    // With AutoDisable the list is enabled exactly when its file exists.
    void SetAutoDisable(bool on);
    bool EnableCaching() const { return m_caching; }
    // Switching caching off reloads the list at once with every icon read.
    void SetEnableCaching(bool on);
    TListBoxOrientation Orientation() const { return m_orientation; }
    void SetOrientation(TListBoxOrientation o);

    // Reloads the list from FileName.
    void LoadIcons();

    std::function<void(TKIconListBox *)> OnFileChange;

    // The system's icon height plus 2.
    static int StandardItemHeight();

protected:
    QSize ItemExtent() const override { return QSize(std::max(1, viewport()->width()), StandardItemHeight()); }

private:
    void updateEnabled();

    bool m_autoDisable = true;
    bool m_caching = true;
    TListBoxOrientation m_orientation = lbVertical;
};
