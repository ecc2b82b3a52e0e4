#pragma once

#include "framework/Graphp.h"
#include "framework/KGraphc.h"
#include "platform/TPicture.h"

class QAction;
class TKImageBrowser;

// The stream table of a picture sub-object: its one defined property
// "Data", the held graphic's class name followed by its bytes, written
// only while a graphic is held. Damaged bytes are "Invalid property value".
const TTypeInfo &TPictureTypeInfo();

// The picture page object: a bitmap or metafile that always fills the
// object's bounds. Stretch and AutoSize only decide how the bounds follow
// the picture: an auto-sized object keeps the picture's size at the page
// zoom. Flip (rows) and Reverse (columns) mirror bitmaps.
class TKImage : public TKGraphicControl {
    Q_OBJECT
public:
    explicit TKImage(QObject *owner = nullptr);
    ~TKImage() override;

    // Tag ... Unselectable, then AutoSize, BorderStyle, Picture, Stretch,
    // Reverse, Flip.
    static const TTypeInfo &StaticTypeInfo();

    // AutoSize and Stretch exclude each other: setting one sets the other
    // to the opposite. While the object is being read each only stores
    // its own value, so a stored "both off" reads back as both off.
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool value);
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool value);
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle value);
    bool Flip() const { return m_flip; }
    void SetFlip(bool value);
    bool Reverse() const { return m_reverse; }
    void SetReverse(bool value);

    const TPicture &Picture() const { return m_picture; }
    // Takes a copy of the picture.
    void SetPicture(const TPicture &picture);

    // The picture dialog on this object; the object changes only on OK
    // with a file chosen.
    void LoadImageFromDisk();
    // What OK in the picture dialog does: the preview's picture and the
    // two options become the object's (both options may be off). A
    // failure shows "Error loading file!" and leaves an empty picture.
    void TakeFromBrowser(const TKImageBrowser &browser);

    void Paint() override;
    void BoundsChanged() override;
    void UpdatePopupMenu() override;
    void PrintObject(TBaseReport &report, double xInch, double yInch) override;
    void BuildObjectMenu(QMenu *menu) override;

private:
    void HandlePictureChange();
    // The picture as the page shows it: bitmaps mirrored, white behind.
    void DrawPicture(QPainter &painter, int width, int height) const;
    bool MirrorsBitmap() const;
    // The picture drawn at the object's size (a bitmap scaled and
    // mirrored, a metafile played over a transparent ground), kept until
    // the picture, the size or the mirroring change: repainting the page
    // then copies pixels instead of scaling or playing every picture
    // again. Objects showing the same picture at the same size share it.
    // Null for a picture that is drawn each time.
    const QImage &ShownPicture(int width, int height) const;

    TPicture m_picture;
    bool m_autoSize = false;
    bool m_stretch = true;
    TBorderStyle m_borderStyle = bsNone;
    bool m_flip = false;
    bool m_reverse = false;
    QAction *m_borderItem = nullptr;
    QAction *m_stretchItem = nullptr;
    QAction *m_autoSizeItem = nullptr;
    QAction *m_flipItem = nullptr;
    QAction *m_reverseItem = nullptr;
    struct TShownKey {
        // The bitmap's cache key, or where the metafile's bytes are.
        qint64 image = 0;
        int width = 0, height = 0;
        bool flip = false, reverse = false;
        bool operator==(const TShownKey &) const = default;
    };
    mutable QImage m_shown;
    mutable TShownKey m_shownKey;
};
