// The measured texts of a canvas's boxes, by font and resolution. Internal to the diagram
// library.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QRect>
#include <QString>

#include <deque>

class QPaintDevice;

namespace zdm {

// Measured texts, by font and resolution: a refresh refills every box with mostly the same
// texts, and shaping each of them again would be most of its cost. The fonts in use are few
// (the title and the attribute font), so they are found by a search.
class FontMeasures {
public:
    FontMeasures(const QFont& font, int dpiX, int dpiY, const QPaintDevice* device)
        : font_(font), dpiX_(dpiX), dpiY_(dpiY), metrics_(font, device),
          height_(metrics_.height()) {}

    bool matches(const QFont& font, int dpiX, int dpiY) const {
        return dpiX_ == dpiX && dpiY_ == dpiY && font_ == font;
    }
    int lineHeight() const { return height_; }
    int width(const QString& text) {
        const auto it = widths_.constFind(text);
        if (it != widths_.constEnd()) return *it;
        if (widths_.size() >= kMostTexts) widths_.clear();
        const int w = metrics_.horizontalAdvance(text);
        widths_.insert(text, w);
        return w;
    }
    int paragraphHeight(const QString& text, int width) {
        const QString key = QString::number(width) + QLatin1Char('\n') + text;
        const auto it = paragraphs_.constFind(key);
        if (it != paragraphs_.constEnd()) return *it;
        if (paragraphs_.size() >= kMostTexts) paragraphs_.clear();
        const int h = metrics_
                          .boundingRect(QRect(0, 0, width, 100000),
                                        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text)
                          .height();
        paragraphs_.insert(key, h);
        return h;
    }

private:
    static constexpr qsizetype kMostTexts = 200000;
    QFont font_;
    int dpiX_, dpiY_;
    QFontMetrics metrics_;
    int height_;
    QHash<QString, int> widths_;
    QHash<QString, int> paragraphs_;
};

// The measures of every font the canvas's boxes use. A canvas meets a few fonts (the title
// and the attribute font, and those the user chose in the session), so they are found by a
// search and kept while the canvas lives: a reference handed out stays valid.
class TextMeasures {
public:
    FontMeasures& of(const QFont& font, const QPaintDevice* device);

private:
    std::deque<FontMeasures> fonts_;
};

} // namespace zdm
