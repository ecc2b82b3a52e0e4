#pragma once

#include "framework/Derived.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <functional>
#include <optional>

class QPainter;

// An object's drawing kept as pixels. Filling glyphs and laying out text
// is the dear part of painting a page: on a pixel surface an object draws
// itself once into a picture of its own and copies it until something it
// is drawn from changes (the object keys the look by those inputs).

// A painter the kept drawing can stand in for: raster pixels, shifted by
// whole pixels only, drawing plainly (full opacity, source over), and an
// object of at most 4096 x 4096 pixels. Paper, vector pictures and scaled
// or turned painters get the drawing itself.
bool IsPixelSurface(const QPainter *painter, QSize size);

// A drawing cut to its ink, and where that stands in the object.
struct TDrawnLook {
    QImage image;
    QPoint at;
    // Copies the look onto `painter`, in the object's coordinates.
    void DrawOn(QPainter &painter) const;
};

// Runs `draw` on a transparent surface of `size` with `hints`, its origin
// `origin` pixels in from the top left corner (room for marks that reach
// past the object), and keeps what it drew, cut to its ink.
TDrawnLook DrawLook(QSize size, QPoint origin, int hints, const std::function<void(QPainter &)> &draw);

// A kept look an object draws from `key`, and makes with `make` when its
// look was made from other inputs.
template <class Key> using TKeptLook = TDerived<Key, TDrawnLook>;

// The making of `look` from `key` (by `make(key)`) as work that may run
// on another thread (see TKGraphicControl::LookWork); empty when there
// is no key, the look not being kept, or it is made from `key` already.
// `make` must draw from the object's own state only.
template <class Key, class Make>
std::function<void()> LookWork(TKeptLook<Key> &look, const std::optional<Key> &key, Make make)
{
    if (!key || look.IsMadeFrom(*key))
        return {};
    return [&look, key = *key, make] { look.Get(key, [&] { return make(key); }); };
}
