#include "gui/kit/program_icon.h"

#include <QPainter>
#include <QPixmap>

namespace {

QPixmap DrawIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const double unit = size / 32.0;
    // The station housing.
    painter.setPen(QPen(QColor(20, 40, 90), unit));
    painter.setBrush(QColor(40, 80, 160));
    painter.drawRoundedRect(QRectF(1.5 * unit, 1.5 * unit, 29 * unit, 29 * unit), 4 * unit,
                            4 * unit);
    // Its event list: one line per event, a status dot before each.
    const QColor dots[] = {QColor(230, 60, 40), QColor(250, 200, 40), QColor(0, 160, 16)};
    for (int row = 0; row < 3; ++row) {
        const double y = (8 + row * 8) * unit;
        painter.setPen(Qt::NoPen);
        painter.setBrush(dots[row]);
        painter.drawEllipse(QPointF(8 * unit, y), 2.5 * unit, 2.5 * unit);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(13 * unit, y - 1.5 * unit, 13 * unit, 3 * unit));
    }
    return pixmap;
}

}  // namespace

QIcon ProgramIcon() {
    static const QIcon kIcon = [] {
        QIcon icon;
        for (const int size : {16, 24, 32, 48, 64}) {
            icon.addPixmap(DrawIcon(size));
        }
        return icon;
    }();
    return kIcon;
}
