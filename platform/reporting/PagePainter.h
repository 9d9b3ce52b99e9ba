#pragma once

#include "platform/reporting/Page.h"

#include <QPointF>
#include <QRectF>

class QPaintDevice;
class QPainter;

namespace korva::reporting {

// Paints a page's commands on any device (screen, printer, PDF) at a scale given in
// device pixels per millimetre; fonts keep their point sizes relative to the page.
class PagePainter {
public:
    // `origin` is where the page's top-left corner lands, in device pixels.
    static void paint(QPainter& painter, const Page& page, QPointF origin, double pixelsPerMm);
    // Where `length` characters of a text from `start` land when painted so, in device
    // pixels: as wide as they are drawn, one line high.
    static QRectF textSpan(const QPaintDevice* device, const TextCommand& text, int start, int length, QPointF origin,
                           double pixelsPerMm);
};

}  // namespace korva::reporting
