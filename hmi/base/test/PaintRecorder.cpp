/*
 * Turns the primitives a QPainter sends to its paint engine into PaintCall records and answers the
 * tests' queries on them. The engine remembers the last pen, brush and transform, copies them into
 * a fresh call, adds the geometry and appends the result to the device's list, so the order of the
 * list is the order of drawing. The device owns the engine, which holds a plain pointer back to
 * it. Calls pile up until clear().
 */
#include "PaintRecorder.h"

#include <QPaintEngineState>
#include <QPolygonF>
#include <QTextItem>

namespace paint_test {

class RecordingEngine : public QPaintEngine {
public:
    // With AllFeatures QPainter does not emulate transforms itself, so coordinates arrive
    // untransformed and the transform has to be recorded beside them.
    explicit RecordingEngine(PaintRecorder* device) : QPaintEngine(AllFeatures), device_(device) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState& state) override {
        // Qt passes changes only: a part whose dirty flag is off must keep its remembered value.
        if (state.state() & DirtyPen) pen_ = state.pen();
        if (state.state() & DirtyBrush) brush_ = state.brush();
        if (state.state() & DirtyTransform) transform_ = state.transform();
    }
    void drawLines(const QLineF* lines, int count) override {
        for (int i = 0; i < count; ++i) {
            PaintCall c = base(Shape::Line);
            c.line = lines[i];
            add(c);
        }
    }
    void drawLines(const QLine* lines, int count) override {
        for (int i = 0; i < count; ++i) {
            PaintCall c = base(Shape::Line);
            c.line = QLineF(lines[i]);
            add(c);
        }
    }
    void drawEllipse(const QRectF& r) override {
        PaintCall c = base(Shape::Ellipse);
        c.rect = r;
        add(c);
    }
    void drawEllipse(const QRect& r) override { drawEllipse(QRectF(r)); }
    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i) {
            PaintCall c = base(Shape::Rect);
            c.rect = rects[i];
            add(c);
        }
    }
    void drawRects(const QRect* rects, int count) override {
        for (int i = 0; i < count; ++i) {
            QRectF r(rects[i]);
            drawRects(&r, 1);
        }
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override {
        PaintCall c = base(Shape::Polygon);
        QPolygonF poly;
        for (int i = 0; i < count; ++i)
            poly << points[i];
        // The corners are lost: (0,0), (10,0), (5,8) is kept as the rectangle 0,0 with size 10 x
        // 8.
        c.rect = poly.boundingRect();
        add(c);
    }
    void drawPoints(const QPointF* points, int count) override {
        for (int i = 0; i < count; ++i) {
            PaintCall c = base(Shape::Line);
            // A point becomes a line of zero length, so of(Shape::Line) returns points too.
            c.line = QLineF(points[i], points[i]);
            add(c);
        }
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        PaintCall c = base(Shape::Text);
        c.at = p;
        c.text = item.text();
        add(c);
    }
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override {
        PaintCall c = base(Shape::Image);
        c.rect = r;
        add(c);
    }
    void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
        PaintCall c = base(Shape::Image);
        c.rect = r;
        add(c);
    }

private:
    PaintCall base(Shape s) const {
        PaintCall c;
        c.shape = s;
        c.colour = pen_.color();
        c.width = pen_.widthF();
        c.style = pen_.style();
        c.fill = brush_.color();
        c.fillStyle = brush_.style();
        c.transform = transform_;
        return c;
    }
    // The list is private to PaintRecorder, whose friend declaration names
    // paint_test::RecordingEngine; moved into an unnamed namespace, the engine would lose this
    // access.
    void add(const PaintCall& c) { device_->calls_.push_back(c); }

    PaintRecorder* device_;
    QPen pen_;
    QBrush brush_;
    QTransform transform_;
};

// The engine gets the device before calls_ is constructed, so its constructor may store the
// pointer but not use the list.
PaintRecorder::PaintRecorder(int width, int height, int dpi)
    : width_(width), height_(height), dpi_(dpi), engine_(std::make_unique<RecordingEngine>(this)) {}

PaintRecorder::~PaintRecorder() = default;

QPaintEngine* PaintRecorder::paintEngine() const {
    return engine_.get();
}

std::vector<PaintCall> PaintRecorder::of(Shape s) const {
    std::vector<PaintCall> out;
    for (const PaintCall& c : calls_)
        if (c.shape == s) out.push_back(c);
    return out;
}

std::vector<PaintCall> PaintRecorder::texts(const QString& text) const {
    std::vector<PaintCall> out;
    for (const PaintCall& c : calls_)
        if (c.shape == Shape::Text && c.text == text) out.push_back(c);
    return out;
}

int PaintRecorder::metric(PaintDeviceMetric m) const {
    switch (m) {
    case PdmWidth:
        return width_;
    case PdmHeight:
        return height_;
    case PdmWidthMM:
        // 25.4 mm to the inch, scaled by ten to stay in integers: 2000 * 254 / 960 gives 529,
        // rounded down.
        return width_ * 254 / (dpi_ * 10);
    case PdmHeightMM:
        return height_ * 254 / (dpi_ * 10);
    case PdmNumColors:
        return 1 << 24;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return dpi_;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
    default:
        return 0;
    }
}

} // namespace paint_test
