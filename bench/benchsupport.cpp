#include "benchsupport.h"

#include "calendar/Calpanel32.h"
#include "objects/Imager.h"
#include "objects/Kimage.h"
#include "objects/Kplabel.h"
#include "objects/Kprichl.h"
#include "objects/PageObjects.h"
#include "objects/kcalflat.h"
#include "objects/ksstext.h"
#include "platform/AppDir.h"
#include "platform/ScreenInfo.h"
#include "platform/TPicture.h"
#include "platform/WPRichText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <stdexcept>
#include <vector>

int RunBenchmarks(int argc, char **argv, const std::function<void()> &setUp)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetScreenPixelsPerInch(96);
    if (setUp)
        setUp();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// --- a shown page ---------------------------------------------------------------

TShownPage::TShownPage()
{
    RegisterPageObjects();
    SetAppDir(m_folder.path());
    m_master = new TWPRichText(&m_window);
    m_master->setObjectName(MasterRichTextName);
    m_master->hide();
    m_page = new TCalendarPanel32(&m_window);
    m_page->SetCalendarLayout(loFullCalendar);
    m_page->SetMainCalYear(2027);
    m_page->SetMainCalMonth(3);
    m_page->SetZoom(1.0f);
    m_window.resize(m_page->size());
    m_window.show();
    QCoreApplication::processEvents();
}

TShownPage::~TShownPage() = default;

// --- a mixed page -----------------------------------------------------------------

bool WriteBenchPhoto(const QString &file)
{
    QImage photo(200, 200, QImage::Format_RGB32);
    QPainter p(&photo);
    QLinearGradient sky(0, 0, 200, 200);
    sky.setColorAt(0, QColor(30, 90, 200));
    sky.setColorAt(1, QColor(250, 200, 80));
    p.fillRect(photo.rect(), sky);
    for (int i = 0; i < 40; ++i)
        p.fillRect(QRect((i * 37) % 190, (i * 53) % 190, 10, 10), QColor::fromHsv((i * 9) % 360, 200, 220));
    p.end();
    return photo.save(file, "JPG", 90);
}

namespace {

enum TMixedKind { mkLabel, mkCalendar, mkSuperText, mkJpg, mkEmf, mkRichLabel, mkKinds };

// The picture files: a 200 x 200 photo-like JPG made once, and a clip-art
// drawing of the shipped set (which holds enhanced metafiles), of middle
// size among them.
struct TMixedPictures {
    QTemporaryDir folder;
    QString jpg = folder.filePath(QStringLiteral("photo.jpg"));
    QString emf = QStringLiteral(DW_SOURCE_DIR "/data/ClipArt/Snowman.wmf");

    TMixedPictures()
    {
        if (!WriteBenchPhoto(jpg))
            throw std::runtime_error("cannot write the JPG");
    }
};

const TMixedPictures &mixedPictures()
{
    static const TMixedPictures pictures;
    return pictures;
}

TLPanelState toolOf(TMixedKind kind)
{
    switch (kind) {
    case mkLabel: return psLabel;
    case mkCalendar: return psFlatCalendar;
    case mkSuperText: return psSuperText;
    case mkJpg:
    case mkEmf: return psImage;
    default: return psRichLabel;
    }
}

// While it lives, the drawing tools make their objects without opening
// the first edit dialog.
class TFirstEditsOff {
public:
    TFirstEditsOff()
    {
        for (TLPanelState tool : {psLabel, psImage, psRichLabel, psSuperText, psFlatCalendar}) {
            const TPageObjectKind *kind = FindPageObjectKind(tool);
            if (!kind)
                continue;
            m_saved.push_back({tool, *kind});
            TPageObjectKind quiet = *kind;
            quiet.FirstEdit = {};
            RegisterPageObjectKind(tool, quiet);
        }
    }
    ~TFirstEditsOff()
    {
        for (const auto &[tool, kind] : m_saved)
            RegisterPageObjectKind(tool, kind);
    }
    TFirstEditsOff(const TFirstEditsOff &) = delete;
    TFirstEditsOff &operator=(const TFirstEditsOff &) = delete;

private:
    std::vector<std::pair<TLPanelState, TPageObjectKind>> m_saved;
};

TPicture pictureFromFile(const QString &file)
{
    TSmartImage decoder;
    decoder.LoadFromFile(file);
    return decoder.Picture();
}

QByteArray richText(int index)
{
    return QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
                          "{\\colortbl;\\red0\\green0\\blue0;\\red200\\green0\\blue0;}"
                          "\\f0\\fs20 %1\\par \\b\\cf2 Lunch with Ann\\b0\\cf1\\par "
                          "\\f1\\i Gym and swim\\i0\\par}")
        .arg(MixedPageText(index))
        .toLatin1();
}

void giveLook(TKGraphicControl *object, TMixedKind kind, int index)
{
    switch (kind) {
    case mkLabel: {
        auto *label = static_cast<TKPLabel *>(object);
        label->SetCaption(MixedPageText(index));
        label->SetDepthShadow(2);
        label->SetDepthHighlight(1);
        label->SetAngle((index / mkKinds) % 4 * 90);
        break;
    }
    case mkCalendar: {
        auto *calendar = static_cast<TKFlatCalendar *>(object);
        calendar->SetMonth(1 + index % 12);
        calendar->SetYear(2027);
        calendar->SetShadowDepth(index % 2 ? 4 : 0);
        break;
    }
    case mkSuperText: {
        auto *t = static_cast<TKSuperText *>(object);
        // Small enough for the whole caption ("Super 4998" too) to fit.
        t->ApplyFont(TFont(QStringLiteral("Arial"), 16, fsBold, clBlack));
        t->SetCaption(MixedPageText(index));
        t->SetSurfaceType(stGradientFill);
        t->SetShadowDepth(3);
        t->SetOutlineWidth(1);
        break;
    }
    case mkJpg: static_cast<TKImage *>(object)->SetPicture(pictureFromFile(mixedPictures().jpg)); break;
    case mkEmf: static_cast<TKImage *>(object)->SetPicture(pictureFromFile(mixedPictures().emf)); break;
    default: static_cast<TKPRichBaseLabel *>(object)->SetRTFText(TWPRTFTextIo(richText(index))); break;
    }
}

} // namespace

QString MixedPageText(int index)
{
    switch (TMixedKind(index % mkKinds)) {
    case mkLabel: return QStringLiteral("Label %1").arg(index);
    case mkSuperText: return QStringLiteral("Super %1").arg(index);
    case mkRichLabel: return QStringLiteral("Rich %1").arg(index);
    default: return {};
    }
}

void BuildMixedPage(TCalendarPanel32 &page, int count)
{
    RegisterPageObjects();
    mixedPictures();
    const TFirstEditsOff quiet;
    // A grid of 5 x 9 places over the page, each round a little lower and
    // to the right of the one before.
    constexpr int columns = 5, rows = 9, places = columns * rows;
    for (int i = 0; i < count; ++i) {
        const auto kind = TMixedKind(i % mkKinds);
        const int place = i % places, round = i / places;
        const int x = 40 + place % columns * 150 + round % 10 * 2;
        const int y = 60 + place / columns * 105 + round % 10 * 2;
        const int before = page.ObjectCount();
        page.SetPanelState(toolOf(kind));
        page.CreateObjectInRect({x, y, x + 140, y + 95});
        if (page.ObjectCount() != before + 1)
            throw std::runtime_error("the page made no object");
        giveLook(page.Object(before), kind, i);
    }
    page.SetPanelState(psPointing);
}
