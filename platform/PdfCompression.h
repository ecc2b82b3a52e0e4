#pragma once

// While one is alive on a thread, the PDF and print streams Qt opens on
// that thread are compressed at TFastPdfCompression::Level instead of
// zlib's default. Scopes nest; other threads keep the default.
class TFastPdfCompression {
public:
    // Measured on a page of a thousand objects: a fifth of the default
    // level's time, for a file about a tenth larger.
    static constexpr int Level = 2;

    TFastPdfCompression();
    ~TFastPdfCompression();
    TFastPdfCompression(const TFastPdfCompression &) = delete;
    TFastPdfCompression &operator=(const TFastPdfCompression &) = delete;
};
