#include "gui/view/svg_text_objects.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextFrame>

void CSvgTextObjects::Add(const QString& name, const std::string& svg) {
    m_renderers[name] = std::make_unique<QSvgRenderer>(QByteArray::fromStdString(svg));
}

QSizeF CSvgTextObjects::intrinsicSize(QTextDocument* document, int, const QTextFormat& format) {
    const QTextImageFormat image = format.toImageFormat();
    QSizeF size(image.width(), image.height());
    QPaintDevice* device = document->documentLayout()->paintDevice();
    if (device != nullptr) {
        // The format's size is in the screen's pixels, as an image's is.
        size *= device->logicalDpiY() / 96.0;
    }
    // The width the root frame leaves the text: of the page, or before the
    // page is known (the first layout of a printout) of the device. A size
    // once given stays the object's, so it must fit from the first.
    const QTextFrameFormat frame = document->rootFrame()->frameFormat();
    const qreal page = document->textWidth() > 0 ? document->textWidth()
                       : device != nullptr       ? device->width()
                                                 : size.width();
    const qreal room =
        page - frame.leftMargin() - frame.rightMargin() - 2 * (frame.border() + frame.padding());
    if (size.width() > room && room > 0) {
        size *= room / size.width();
    }
    return size;
}

void CSvgTextObjects::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                                 const QTextFormat& format) {
    const auto found = m_renderers.find(format.toImageFormat().name());
    if (found != m_renderers.end() && found->second->isValid()) {
        found->second->render(painter, rect);
    }
}
