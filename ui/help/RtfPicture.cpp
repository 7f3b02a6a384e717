/*
 * Gathers the bytes of a picture group, decodes them and works out the size on screen. Hex digits
 * and \bin data both end in append(), which enforces the byte limit. image() then asks the budget
 * shared by the document's pictures before it decodes, and displaySize() applies goal size, scale
 * and upper bound.
 */
#include "ui/help/RtfPicture.h"

#include "ui/help/RtfControlWords.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace kolvanto::ui::rtf {

namespace {

// Pictures larger than this on screen are shown at this size.
constexpr double kMaxDisplayPixels = 4000;

} // namespace

void RtfPicture::controlWord(std::string_view name, int param)
{
    if (name == "pngblip")
        m_format = "PNG";
    else if (name == "jpegblip")
        m_format = "JPEG";
    else if (name == "picwgoal")
        m_goalWidth = std::max(0, param);
    else if (name == "pichgoal")
        m_goalHeight = std::max(0, param);
    else if (name == "picscalex")
        m_scaleX = std::clamp(param, 1, 1000);
    else if (name == "picscaley")
        m_scaleY = std::clamp(param, 1, 1000);
}

void RtfPicture::hexDigit(unsigned char c)
{
    const int value = hexValue(c);
    if (value < 0)
        return; // blanks and line breaks between the digits
    // A first digit waits here across blanks for its partner: 8 then 9 gives 8 * 16 + 9 = 137.
    if (m_pendingNibble < 0) {
        m_pendingNibble = value;
        return;
    }
    append(static_cast<char>(m_pendingNibble * 16 + value));
    m_pendingNibble = -1;
}

void RtfPicture::binaryBytes(QByteArrayView bytes)
{
    for (const char byte : bytes)
        append(byte);
}

void RtfPicture::append(char byte)
{
    if (m_data.size() >= kMaxBytes) {
        // Marks the whole picture as unusable, so image() does not try a truncated one.
        m_tooLarge = true;
        return;
    }
    m_data.append(byte);
}

bool RtfPictureBudget::admit(QSize size)
{
    if (!size.isValid() || size.isEmpty())
        return false;
    const qint64 pixels = static_cast<qint64>(size.width()) * size.height();
    // One 4096 x 4096 picture fits with 16,777,216 pixels; a second would bring the total to
    // 33,554,432, past 24,000,000.
    if (m_pictures >= kMaxPictures || pixels > kMaxPixels || m_pixels + pixels > kMaxTotalPixels)
        return false;
    ++m_pictures;
    m_pixels += pixels;
    return true;
}

QImage RtfPicture::image(RtfPictureBudget& budget) const
{
    if (!m_format || m_tooLarge || m_data.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(m_data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, m_format);
    reader.setDecideFormatFromContent(false);
    if (!budget.admit(reader.size()))
        return {};
    return reader.read();
}

QSizeF RtfPicture::displaySize(const QImage& image) const
{
    // A goal counts when both sides are given; 300 pixels at a scale of 50 become 150.
    QSizeF size(image.width(), image.height());
    if (m_goalWidth > 0 && m_goalHeight > 0)
        size = QSizeF(twipsToPixels(m_goalWidth), twipsToPixels(m_goalHeight));
    size = QSizeF(size.width() * m_scaleX / 100.0, size.height() * m_scaleY / 100.0);
    return size.boundedTo(QSizeF(kMaxDisplayPixels, kMaxDisplayPixels));
}

} // namespace kolvanto::ui::rtf
