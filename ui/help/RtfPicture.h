#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>

#include <string_view>

namespace kolvanto::ui::rtf {

// What the pictures of one document may take together, so that a damaged or hostile manual
// (thousands of pictures, a small file that unpacks into a giant image) cannot hold up the window
// that lays it out: at most kMaxPictures pictures, none larger than kMaxPixels, all together no
// more than kMaxTotalPixels. A picture beyond a bound is passed over, the text goes on.
class RtfPictureBudget {
public:
    static constexpr int kMaxPictures = 64;
    static constexpr qint64 kMaxPixels = 4096LL * 4096;
    static constexpr qint64 kMaxTotalPixels = 24LL * 1000 * 1000;

    // Counts a picture of that size; false (counting nothing) when it would pass a bound.
    bool admit(QSize size);
    int pictures() const { return m_pictures; }

private:
    int m_pictures = 0;
    qint64 m_pixels = 0;
};

// One {\pict ...} group being read: a PNG or JPEG picture (\pngblip, \jpegblip) as hex digits or
// after \bin, with the size it is shown at (\picwgoal, \pichgoal in twips; \picscalex, \picscaley
// in per cent). Other picture kinds (metafiles, bitmaps) are passed over.
class RtfPicture {
public:
    // The most bytes a picture may have; a larger one is passed over.
    static constexpr qsizetype kMaxBytes = 8 * 1024 * 1024;

    void controlWord(std::string_view name, int param);
    void hexDigit(unsigned char c);
    void binaryBytes(QByteArrayView bytes);

    // The picture once its group has closed; null when it is of another kind, does not load or
    // the budget has no room for it (its size is read from its header before it is decoded).
    QImage image(RtfPictureBudget& budget) const;
    // The size to show it at, in pixels: the goal size where given, else the picture's own.
    QSizeF displaySize(const QImage& image) const;

private:
    void append(char byte);

    const char* m_format = nullptr; // "PNG", "JPEG" or none
    QByteArray m_data;
    int m_pendingNibble = -1;
    bool m_tooLarge = false;
    int m_goalWidth = 0, m_goalHeight = 0; // twips
    int m_scaleX = 100, m_scaleY = 100;
};

} // namespace kolvanto::ui::rtf
