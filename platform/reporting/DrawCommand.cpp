#include "platform/reporting/DrawCommand.h"

#include <algorithm>

namespace korva::reporting {

double commandTop(const DrawCommand& command) {
    struct {
        double operator()(const TextCommand& c) const { return c.box.top(); }
        double operator()(const LineCommand& c) const { return std::min(c.line.y1(), c.line.y2()); }
        double operator()(const BoxCommand& c) const { return c.rect.top(); }
        double operator()(const PictureCommand& c) const { return c.rect.top(); }
        double operator()(const CheckMarkCommand& c) const { return c.rect.top(); }
    } top;
    return std::visit(top, command);
}

void translate(DrawCommand& command, double dx, double dy) {
    struct {
        double dx, dy;
        void operator()(TextCommand& c) const { c.box.translate(dx, dy); }
        void operator()(LineCommand& c) const { c.line.translate(dx, dy); }
        void operator()(BoxCommand& c) const { c.rect.translate(dx, dy); }
        void operator()(PictureCommand& c) const { c.rect.translate(dx, dy); }
        void operator()(CheckMarkCommand& c) const { c.rect.translate(dx, dy); }
    } move{dx, dy};
    std::visit(move, command);
}

}  // namespace korva::reporting
