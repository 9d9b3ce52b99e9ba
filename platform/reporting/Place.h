#pragma once

namespace korva::reporting {

enum class Align { Left, Right, Center };

// Where a text goes, in millimetres: `x` is the point the alignment anchors (the
// left edge, the right edge -- "right-aligned to x" means the text ends there -- or
// the centre); a width of 0 makes the box as wide as the text, a height of 0 one
// line high.
struct Place {
    double x = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    Align align = Align::Left;

    static Place at(double left, double top, double width = 0, double height = 0) {
        return {left, top, width, height, Align::Left};
    }
    static Place rightTo(double right, double top, double width = 0, double height = 0) {
        return {right, top, width, height, Align::Right};
    }
    static Place centredOn(double centre, double top, double width = 0, double height = 0) {
        return {centre, top, width, height, Align::Center};
    }
    // A fixed box with the text aligned inside it.
    static Place box(double left, double top, double width, double height, Align align = Align::Left) {
        const double x = align == Align::Left ? left : align == Align::Right ? left + width : left + width / 2;
        return {x, top, width, height, align};
    }
    double leftEdge(double textWidth) const {
        return align == Align::Left ? x : align == Align::Right ? x - textWidth : x - textWidth / 2;
    }
};

}  // namespace korva::reporting
