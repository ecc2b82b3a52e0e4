#include "platform/FontFallback.h"

#include <QFontMetricsF>
#include <QHash>
#include <fontconfig/fontconfig.h>
#include <map>
#include <memory>

namespace {

// The installed fonts in the order fontconfig ranks them for one face
// (the face itself or its substitutes first, then the fonts most like
// it), each with the letters it covers.
class TRankedFonts {
public:
    explicit TRankedFonts(const QString &face)
    {
        FcPattern *pattern = FcPatternCreate();
        const QByteArray name = face.toUtf8();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        m_set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
        FcPatternDestroy(pattern);
        for (int i = 0; m_set && i < m_set->nfont; ++i) {
            FcChar8 *family = nullptr;
            FcCharSet *letters = nullptr;
            FcBool scalable = FcTrue;
            const FcPattern *font = m_set->fonts[i];
            if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch ||
                FcPatternGetCharSet(font, FC_CHARSET, 0, &letters) != FcResultMatch)
                continue;
            FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
            if (scalable)
                m_fonts.push_back({QString::fromUtf8(reinterpret_cast<const char *>(family)), letters});
        }
    }
    ~TRankedFonts()
    {
        if (m_set)
            FcFontSetDestroy(m_set);
    }
    TRankedFonts(const TRankedFonts &) = delete;
    TRankedFonts &operator=(const TRankedFonts &) = delete;

    // The first family that covers the letter; empty when none does.
    QString FamilyWith(char32_t letter) const
    {
        for (const Font &f : m_fonts)
            if (FcCharSetHasChar(f.letters, letter))
                return f.family;
        return {};
    }
    bool Covers(const QString &family, char32_t letter) const
    {
        for (const Font &f : m_fonts)
            if (f.family == family && FcCharSetHasChar(f.letters, letter))
                return true;
        return false;
    }

private:
    struct Font {
        QString family;
        FcCharSet *letters;  // owned by m_set
    };
    FcFontSet *m_set = nullptr;
    std::vector<Font> m_fonts;
};

// Ranked fonts by face, and the family chosen for each face and script.
// Few faces occur; the lists are made again should many come by.
struct TFallbackChoices {
    static constexpr size_t kMaxFaces = 64;
    std::map<QString, std::unique_ptr<TRankedFonts>> ranked;
    QHash<QPair<QString, int>, QString> byScript;

    const TRankedFonts &RankedFor(const QString &face)
    {
        auto it = ranked.find(face);
        if (it == ranked.end()) {
            if (ranked.size() >= kMaxFaces) {
                ranked.clear();
                byScript.clear();
            }
            it = ranked.emplace(face, std::make_unique<TRankedFonts>(face)).first;
        }
        return *it->second;
    }

    // The family for a letter `face` lacks: the one chosen before for the
    // letter's script when it covers the letter, else the first that does.
    QString FamilyFor(const QString &face, char32_t letter)
    {
        const TRankedFonts &fonts = RankedFor(face);
        const QPair<QString, int> key(face, int(QChar::script(letter)));
        const auto chosen = byScript.constFind(key);
        if (chosen != byScript.constEnd() && fonts.Covers(*chosen, letter))
            return *chosen;
        const QString family = fonts.FamilyWith(letter);
        if (!family.isEmpty() && chosen == byScript.constEnd())
            byScript.insert(key, family);
        return family;
    }
};

TFallbackChoices &choices()
{
    static TFallbackChoices c;
    return c;
}

}  // namespace

QFont WithoutFontMerging(QFont font)
{
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoFontMerging));
    return font;
}

std::vector<TFontRun> SplitIntoFontRuns(const QFont &font, const QString &text)
{
    const QFont own = WithoutFontMerging(font);
    const QFontMetricsF metrics(own);
    std::vector<TFontRun> runs;
    QString runFamily;  // empty: the font's own
    for (qsizetype i = 0; i < text.size();) {
        char32_t letter = text[i].unicode();
        qsizetype units = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            letter = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        const QString family = metrics.inFontUcs4(letter) ? QString() : choices().FamilyFor(font.family(), letter);
        if (runs.empty() || family != runFamily) {
            QFont runFont = own;
            if (!family.isEmpty())
                runFont.setFamilies({family});
            runs.push_back({i, 0, runFont});
            runFamily = family;
        }
        runs.back().length += units;
        i += units;
    }
    return runs;
}
