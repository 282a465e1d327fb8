// A paint device for tests that records what a QPainter draws on it: lines, ellipses, rectangles,
// polygons, texts and pictures, each with the pen's colour and width, the brush's colour and style and the
// painter's transform at the time.
// Nothing is rasterised; tests compare the recorded calls. Used by the HMI's and the toolkit's drawing tests.
#pragma once

#include <QColor>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <memory>
#include <vector>

namespace paint_test {

enum class Shape { Line, Ellipse, Rect, Polygon, Text, Image };

struct PaintCall {
    Shape shape = Shape::Line;
    QLineF line;     // Line
    QRectF rect;     // Ellipse, Rect, Polygon (its bounding box), Image (its target)
    QPointF at;      // Text: the baseline start QPainter computed from the alignment
    QString text;    // Text
    QColor colour;   // the pen's colour
    qreal width = 0; // the pen's width (0: cosmetic)
    Qt::PenStyle style = Qt::SolidLine;
    QColor fill;                            // the brush's colour
    Qt::BrushStyle fillStyle = Qt::NoBrush; // the brush's style (a rectangle filled by fillRect: solid)
    QTransform transform;                   // logical to device
    unsigned rgb() const { return colour.rgb() & 0xffffffu; }
    // The colour as a Windows colour value (0x00bbggrr).
    unsigned colorRef() const {
        return static_cast<unsigned>(colour.red()) | static_cast<unsigned>(colour.green()) << 8 |
               static_cast<unsigned>(colour.blue()) << 16;
    }
};

class PaintRecorder : public QPaintDevice {
public:
    explicit PaintRecorder(int width = 2000, int height = 2000, int dpi = 96);
    ~PaintRecorder() override;
    PaintRecorder(const PaintRecorder&) = delete;
    PaintRecorder& operator=(const PaintRecorder&) = delete;

    QPaintEngine* paintEngine() const override;
    const std::vector<PaintCall>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

    // Filters of the recorded calls.
    std::vector<PaintCall> of(Shape s) const;
    std::vector<PaintCall> texts(const QString& text) const;
    bool hasText(const QString& text) const { return !texts(text).empty(); }

protected:
    int metric(PaintDeviceMetric m) const override;

private:
    friend class RecordingEngine;
    int width_, height_, dpi_;
    std::unique_ptr<QPaintEngine> engine_;
    std::vector<PaintCall> calls_;
};

} // namespace paint_test
