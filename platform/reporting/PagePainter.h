#pragma once

#include "platform/reporting/Page.h"

#include <QPointF>

class QPainter;

namespace korva::reporting {

// Paints a page's commands on any device (screen, printer, PDF) at a scale given in
// device pixels per millimetre; fonts keep their point sizes relative to the page.
class PagePainter {
public:
    // `origin` is where the page's top-left corner lands, in device pixels.
    static void paint(QPainter& painter, const Page& page, QPointF origin, double pixelsPerMm);
};

}  // namespace korva::reporting
