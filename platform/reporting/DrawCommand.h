#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <type_traits>
#include <variant>

namespace korva::reporting {

// What a page is made of. Every position is in millimetres from the top-left corner
// of the page (or, while a band is being laid out, of the band); `element` names the
// report element that printed it.

// A QFont that moves without throwing. QFont's own move is not declared noexcept,
// which would make every growing vector of commands copy all of them.
class CommandFont : public QFont {
public:
    CommandFont() = default;
    CommandFont(const QFont& font) : QFont(font) {}  // NOLINT: converts like a QFont
    CommandFont(const CommandFont&) = default;
    CommandFont(CommandFont&& other) noexcept : QFont(static_cast<const QFont&>(other)) {}  // shares, never allocates
    CommandFont& operator=(const CommandFont&) = default;
    CommandFont& operator=(CommandFont&& other) noexcept {
        swap(other);
        return *this;
    }
};

struct TextCommand {
    QRectF box;  // one line of text, aligned horizontally inside the box
    QString text;
    CommandFont font;
    QColor color;
    Qt::Alignment alignment = Qt::AlignLeft;
    QString element;
};

struct LineCommand {
    QLineF line;
    double widthPt = 0.75;
    QColor color;
    QString element;
};

// A rectangle: framed when frameWidthPt > 0, filled when fill is valid.
struct BoxCommand {
    QRectF rect;
    double frameWidthPt = 0;
    QColor frameColor;
    QColor fill;
    QString element;
};

struct PictureCommand {
    QRectF rect;  // the picture is stretched to it
    QImage picture;
    QString element;
};

// A small black box, ticked when checked.
struct CheckMarkCommand {
    QRectF rect;
    bool checked = false;
    QString element;
};

using DrawCommand = std::variant<TextCommand, LineCommand, BoxCommand, PictureCommand, CheckMarkCommand>;
static_assert(std::is_nothrow_move_constructible_v<DrawCommand>, "command vectors must grow by moving");

// Top edge of what the command draws (where a page break decides its page).
double commandTop(const DrawCommand& command);
void translate(DrawCommand& command, double dx, double dy);

}  // namespace korva::reporting
