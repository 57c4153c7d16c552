#pragma once
// Images of a rich text drawn from SVG: each image of a name given here is
// drawn by QSvgRenderer as vectors, at most as wide as the text, in place of
// the bitmap the rich text would look up.
#include <QObject>
#include <QSvgRenderer>
#include <QTextObjectInterface>
#include <map>
#include <memory>
#include <string>

class CSvgTextObjects final : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

  public:
    void Add(const QString& name, const std::string& svg);

    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

  private:
    std::map<QString, std::unique_ptr<QSvgRenderer>> m_renderers;
};
